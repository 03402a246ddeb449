/*
 * Holds back Qt's messages while the application object is constructed, then either replays them
 * or ends the process on a fatal one. The constructor fills a global state and installs the
 * handler, which queues each message, and finish() restores the previous handler and replays the
 * queue in order.
 */
#include "app/windowsystemstart.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <QList>
#include <QStringList>
#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A message handler is a plain function, so the start under way is kept here.
struct Watch
{
    QtMessageHandler previous = nullptr;
    QString platform;
    QList<HeldMessage> held;
};
std::optional<Watch> watch;

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt aborts once a handler returns from a fatal message, so this branch must not return.
    if (type == QtFatalMsg) {
        const QString line =
            noDisplayMessage(watch->platform, qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The category is copied because the context's pointer may not outlive this call.
    watch->held.append({type, QByteArray(context.category), text});
}

} // namespace

WindowSystemStart::WindowSystemStart(const QString &platform)
{
    Q_ASSERT(!watch);
    watch.emplace();
    watch->platform = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    // Installed last, since the handler dereferences the watch.
    watch->previous = qInstallMessageHandler(holdOrEnd);
}

WindowSystemStart::~WindowSystemStart()
{
    finish();
}

void WindowSystemStart::finish()
{
    // Makes a second call harmless, as when the destructor follows an explicit finish().
    if (!watch)
        return;
    // Restored before the replay, so new messages are not added to the list being walked.
    qInstallMessageHandler(watch->previous);
    for (const HeldMessage &message : std::as_const(watch->held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        watch->previous(message.type, context, message.text);
    }
    watch.reset();
}

QString noDisplayMessage(const QString &platform, const QByteArray &display, const QByteArray &waylandDisplay)
{
    QStringList details;
    if (!platform.isEmpty())
        details << u"表示方式 "_s + platform;
    if (display.isEmpty() && waylandDisplay.isEmpty())
        details << u"DISPLAY も WAYLAND_DISPLAY も設定されていません"_s;
    if (!display.isEmpty())
        details << u"DISPLAY="_s + QString::fromLocal8Bit(display);
    if (!waylandDisplay.isEmpty())
        details << u"WAYLAND_DISPLAY="_s + QString::fromLocal8Bit(waylandDisplay);
    return u"lanvoro: 画面 (ディスプレイ) に接続できないため起動できません ("_s + details.join(u"、"_s) +
           u')';
}
