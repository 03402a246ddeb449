#pragma once

// A test's main: a private temporary home (HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR), headless Qt, an
// embedded browser that finds no host by name and, when the tests run as root, Chromium's sandbox off
// (the test environment only, never the program).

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
    qputenv("XDG_RUNTIME_DIR", path);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every page of a test is on 127.0.0.1: any other host name is not found, at once and without a
    // question to a name server.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
                " --host-resolver-rules=\"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace testenv

#define LANVORO_TEST_MAIN_IMPL(TestObject, AppClass)                                                         \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QTemporaryDir home;                                                                                  \
        testenv::prepare(home);                                                                              \
        AppClass app(argc, argv);                                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// For tests of QtCore-only code.
#define LANVORO_TEST_CORE_MAIN(TestObject) LANVORO_TEST_MAIN_IMPL(TestObject, QCoreApplication)

#ifdef QT_WIDGETS_LIB
#include <QApplication>

namespace testenv {

// Qt WebEngine needs shared OpenGL contexts, asked for before the application object exists: this base
// is constructed before the QApplication base.
struct SharedOpenGLContexts
{
    SharedOpenGLContexts() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }
};

class GuiApplication : private SharedOpenGLContexts, public QApplication
{
public:
    GuiApplication(int &argc, char **argv) : QApplication(argc, argv) {}
};

} // namespace testenv

// For tests of windows, web views included.
#define LANVORO_TEST_GUI_MAIN(TestObject) LANVORO_TEST_MAIN_IMPL(TestObject, testenv::GuiApplication)
#endif
