#pragma once

// A full disk without root: in a child process whose files cannot grow past a limit (RLIMIT_FSIZE, with
// SIGXFSZ ignored), every write beyond it fails with EFBIG.

#include <csignal>
#include <functional>
#include <QByteArray>
#include <QString>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testfiles {

using namespace Qt::Literals::StringLiterals;

// How a reason names EFBIG, the cause of a write past the limit.
inline const QString FileTooLargeCause = u"ファイルが大きすぎます（ファイルの大きさの上限を超えます）。"_s;

// Lowers this process's limit until lift() or the end of the scope; files it writes meanwhile cannot
// grow past `limit` bytes. Child processes started meanwhile inherit the limit.
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit(rlim_t limit)
    {
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~ScopedFileSizeLimit() { lift(); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

    bool active() const { return m_active; }
    void lift()
    {
        if (!m_active)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
        m_active = false;
    }

private:
    rlimit m_saved = {};
    void (*m_previous)(int) = SIG_DFL;
    bool m_active = false;
};

// Runs `work` in a child process whose files cannot grow past `limit` bytes and returns the text it
// returned, or a text starting with "child:" that says how the child failed.
inline QString withFileSizeLimit(rlim_t limit, const std::function<QString()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return u"child: no pipe"_s;
    const pid_t child = ::fork();
    if (child < 0)
        return u"child: no fork"_s;
    if (child == 0) {
        ::close(channel[0]);
        const ScopedFileSizeLimit limited(limit);
        if (!limited.active())
            ::_exit(2);
        const QByteArray said = work().toUtf8();
        const bool sent = ::write(channel[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray said;
    char chunk[4096];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0)
            said.append(chunk, got);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return u"child: ended with status %1"_s.arg(status);
    return QString::fromUtf8(said);
}

} // namespace testfiles
