#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, read before any application object exists, so that --help and
// --version answer without a display. The program has no options of its own beyond these two; the
// window system's options that Qt reads itself (-platform, -style, -display ...) pass through to Qt,
// and everything after --webEngineArgs goes to the embedded browser.
struct CommandLine
{
    enum class Action
    {
        Run,
        ShowHelp,
        ShowVersion,
        Refuse, // an unknown option, a missing value or an argument the program does not take
    };

    Action action = Action::Run;
    QString refusal;  // why, for stderr, when refused
    QString platform; // the value of -platform, empty when not given
};

// `arguments` as the program got them, the program's name first.
CommandLine parseCommandLine(const QStringList &arguments);

QString helpText();
QString versionText();
