#pragma once

#include <functional>
#include <QObject>

class QSocketNotifier;

// Ends the program the way its close box does when the session, the terminal or a user asks it to stop
// (SIGTERM at logout, SIGHUP when the terminal goes, SIGINT for Ctrl+C), so that the window saves its
// settings and the working folder is given back. The signal only wakes the event loop; `end` runs
// there, never inside the signal handler. From then on these signals have their default effect again,
// so a second one ends a program that hangs on its way out at once.
class EndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(std::function<void()> end, QObject *parent = nullptr);
    ~EndSignals() override;

    // The signal that asked the program to end; 0 while none has.
    int received() const { return m_received; }

private:
    void onSignal();

    std::function<void()> m_end;
    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
