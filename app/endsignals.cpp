/*
 * Carries a signal from its handler to the Qt event loop through a pipe. The handler writes the
 * signal number as one byte, the notifier sees the read end become readable, and the slot reads
 * the byte and runs the callback. The descriptors are globals because a handler gets no context
 * pointer.
 */
#include "app/endsignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <QSocketNotifier>
#include <unistd.h>

namespace {

constexpr std::array EndingSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe from the signal handler to the event loop; one EndSignals at a time owns it.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onEndingSignal(int signal)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    errno = savedErrno;
}

void handleEndingSignals(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndingSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(std::function<void()> end, QObject *parent) : QObject(parent), m_end(std::move(end))
{
    Q_ASSERT(wakeRead < 0);
    int ends[2];
    // Non-blocking, so a full pipe cannot stall the handler.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default effect
    wakeRead = ends[0];
    wakeWrite = ends[1];
    m_notifier = new QSocketNotifier(wakeRead, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::onSignal);
    handleEndingSignals(onEndingSignal);
}

EndSignals::~EndSignals()
{
    if (wakeRead < 0)
        return;
    // Handlers go first, so no late signal writes to a closed descriptor.
    handleEndingSignals(SIG_DFL);
    delete m_notifier;
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

void EndSignals::onSignal()
{
    unsigned char byte = 0;
    // Only the first signal runs the callback.
    if (::read(wakeRead, &byte, 1) != 1 || m_received != 0)
        return;
    handleEndingSignals(SIG_DFL);
    m_received = byte;
    m_end();
}
