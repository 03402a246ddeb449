/*
 * Supplies the main function of a test program. The macro makes a temporary folder, points the
 * environment at it through prepare(), and only then constructs the application, as Qt reads these
 * variables while it starts. The folder is declared first and so is destroyed last, after the test
 * object and the application. The result of QTest::qExec becomes the exit code.
 */
#pragma once

// A test's main: a private temporary home (HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR), headless Qt, and,
// when the tests run as root, Chromium's sandbox off (the test environment only, never the program).

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace testenv {

inline void prepare(const QTemporaryDir &home)
{
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    // Qt expects this folder to belong to the user with mode 0700, which is how QTemporaryDir
    // makes it.
    qputenv("XDG_RUNTIME_DIR", path);
    // A platform chosen by the caller wins, so a run with QT_QPA_PLATFORM=xcb shows its windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace testenv

#define LANVORO_TEST_MAIN_IMPL(TestObject, AppClass)                                                   \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        QTemporaryDir home;                                                                            \
        testenv::prepare(home);                                                                        \
        AppClass app(argc, argv);                                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
        TestObject tc;                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                          \
    }

// For tests of QtCore-only code.
#define LANVORO_TEST_CORE_MAIN(TestObject) LANVORO_TEST_MAIN_IMPL(TestObject, QCoreApplication)
