#pragma once

#include <QByteArray>
#include <QString>

// Watches the construction of the application object, which connects to the window system. Without a
// display (or with no platform plugin that can start) Qt would print a page of plugin notes and abort
// with a core dump; while a WindowSystemStart lives, that ends the program instead with one line on
// stderr and exit status 1. The notes Qt prints on a start that succeeds are passed on by finish().
class WindowSystemStart final
{
public:
    // `platform`: the -platform value of the command line, empty when none was given.
    explicit WindowSystemStart(const QString &platform);
    ~WindowSystemStart();

    WindowSystemStart(const WindowSystemStart &) = delete;
    WindowSystemStart &operator=(const WindowSystemStart &) = delete;

    // The application object exists: Qt's messages go their usual way again.
    void finish();
};

// The one line that tells why the program cannot start: the platform asked for, if any (the -platform
// value, else QT_QPA_PLATFORM), and the display variables.
QString noDisplayMessage(const QString &platform, const QByteArray &display,
                         const QByteArray &waylandDisplay);
