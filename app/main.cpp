#include "app/commandline.h"
#include "app/endsignals.h"
#include "app/singlecopy.h"
#include "app/windowsystemstart.h"
#include "lanvoro/uiconfig.h"
#include "storage/programstate.h"
#include "storage/workingfolderlock.h"
#include "ui/appearance.h"
#include "ui/linkchecker.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/pageload/pageloader.h"
#include "ui/shell.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The embedded browser will not start as root with its sandbox on; it would end the program without a
// word. Running without the sandbox is the user's own decision, so the program only explains it.
bool browserCanStart()
{
    if (::geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(u"--no-sandbox"_s);
}

QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --help, --version and refused command lines: answered before anything needs a display.
int answerWithoutWindows(const CommandLine &command)
{
    switch (command.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "%s\n", qPrintable(command.refusal));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    const CommandLine command = parseCommandLine(rawArguments(argc, argv));
    if (const int status = answerWithoutWindows(command); status >= 0)
        return status;

    // Qt WebEngine asks for shared OpenGL contexts and its switches before the application object
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    useBrowserSwitches();
    WindowSystemStart start(command.platform);
    QApplication app(argc, argv);
    start.finish();
    QGuiApplication::setDesktopFileName(AppId.toString());
    ui::installFonts();
    QApplication::setWindowIcon(ui::programIcon());

    if (!browserCanStart()) {
        const QString why = u"Lanvoro は管理者 (root) としては起動できません。\n"
                            u"内蔵ブラウザーが保護機能 (サンドボックス) なしでは動かないためです。\n"
                            u"通常のユーザーで起動してください。"_s;
        std::fputs(
            qPrintable(why + u"\n(QTWEBENGINE_DISABLE_SANDBOX=1 を設定すると保護機能なしで起動します)\n"_s),
            stderr);
        showWarning(nullptr, why);
        return 1;
    }

    // Taken before the settings are read, held until the window has saved them at the end.
    WorkingFolderLock lock(QDir::currentPath());
    if (!claimWorkingFolder(lock))
        return 1;

    ProgramState state;
    MainWindow window(state, QDir::currentPath(),
                      {systemClock(), OpenUrl, LoadTimeoutMs, {systemNetworkAccess, LinkCheckTimeoutMs}});
    if (!window.runLoadStep())
        return 0;
    EndSignals endSignals([&window] {
        window.close();
        QCoreApplication::quit(); // also ends a dialog that is open
    });
    window.show();
    const int status = app.exec();
    // As a shell shows a program that a signal ended.
    return endSignals.received() != 0 ? 128 + endSignals.received() : status;
}
