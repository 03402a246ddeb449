#include "app/commandline.h"

#include <algorithm>
#include <iterator>
#include <QCommandLineOption>
#include <QCommandLineParser>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString BrowserArguments = u"--webEngineArgs"_s;

// The options that Qt's application objects take out of the command line themselves (some only on
// X11), with whether a value follows. Only -style and -stylesheet also take their value after "=".
struct QtOption
{
    const char16_t *name;
    bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {u"platform", true},
    {u"platformpluginpath", true},
    {u"platformtheme", true},
    {u"plugin", true},
    {u"qwindowgeometry", true},
    {u"geometry", true},
    {u"qwindowtitle", true},
    {u"title", true},
    {u"qwindowicon", true},
    {u"icon", true},
    {u"session", true},
    {u"style", true},
    {u"stylesheet", true},
    {u"display", true},
    {u"name", true},
    {u"visual", true},
    {u"reverse", false},
    {u"widgetcount", false},
    {u"nograb", false},
    {u"dograb", false},
};

const QCommandLineOption HelpOption(QStringList{u"h"_s, u"help"_s});
const QCommandLineOption VersionOption(QStringList{u"v"_s, u"version"_s});

void addQtOptions(QCommandLineParser &parser)
{
    for (const QtOption &option : QtOptions) {
        const QString name = QString::fromUtf16(option.name);
        parser.addOption(option.takesValue ? QCommandLineOption(name, {}, u"value"_s)
                                           : QCommandLineOption(name));
    }
}

// The option an argument names, without its dashes and without a value joined by "=";
// empty for an argument that is not an option.
QString optionName(const QString &argument)
{
    if (argument.size() < 2 || !argument.startsWith(u'-'))
        return {};
    const QString bare = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    return bare.first(bare.contains(u'=') ? bare.indexOf(u'=') : bare.size());
}

bool isKnownOption(const QString &name)
{
    const auto named = [&name](const QtOption &option) {
        return name == QStringView(option.name);
    };
    return HelpOption.names().contains(name) || VersionOption.names().contains(name) ||
           std::any_of(std::begin(QtOptions), std::end(QtOptions), named);
}

// "-name value" is the only form Qt reads for most of its options: "-platform=xcb" would pass the
// parser and then be ignored by Qt.
QString valueJoinedByEquals(const QStringList &arguments)
{
    for (const QString &argument : arguments.sliced(1)) {
        const QString name = optionName(argument);
        if (argument.contains(u'=') && isKnownOption(name) && name != u"style" && name != u"stylesheet")
            return argument;
    }
    return {};
}

// The argument as typed, for an option name as the parser reports it.
QString spelledAs(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.sliced(1)) {
        if (optionName(argument) == name)
            return argument;
    }
    return u'-' + name;
}

CommandLine refuse(const QString &why)
{
    return {CommandLine::Action::Refuse,
            u"lanvoro: "_s + why + u"\n「lanvoro --help」で使い方を表示します。"_s,
            {}};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QStringList ours = arguments.isEmpty() ? QStringList{u"lanvoro"_s} : arguments;
    if (const qsizetype browser = ours.indexOf(BrowserArguments); browser > 0)
        ours.resize(browser);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(HelpOption);
    parser.addOption(VersionOption);
    addQtOptions(parser);

    if (const QString joined = valueJoinedByEquals(ours); !joined.isEmpty())
        return refuse(u"この形のオプションは使えません: "_s + joined);
    if (!parser.parse(ours)) {
        // Short of an unknown option, the one failure left is a value missing after the last option.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return refuse(u"オプションの後に値がありません: "_s + ours.last());
        return refuse(u"不明なオプションです: "_s + spelledAs(ours, unknown.first()));
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"引数は受け付けません: "_s + parser.positionalArguments().first());
    if (parser.isSet(HelpOption))
        return {CommandLine::Action::ShowHelp, {}, {}};
    if (parser.isSet(VersionOption))
        return {CommandLine::Action::ShowVersion, {}, {}};
    return {CommandLine::Action::Run, {}, parser.value(u"platform"_s)};
}

QString helpText()
{
    return u"使い方: lanvoro [オプション]\n"
           u"楽天市場の商品ページから、A8 の画像リンク・テキストリンク・メールリンクを作成します。\n"
           u"設定ファイル LanvoroSettings.txt とログ (log フォルダー) は、起動したフォルダーに置きます。\n"
           u"一つのフォルダーで同時に動かせる Lanvoro は一つだけです。\n"
           u"\n"
           u"オプション:\n"
           u"  -h, --help     この説明を表示して終了します\n"
           u"  -v, --version  バージョンを表示して終了します\n"
           u"\n"
           u"Qt の表示用オプション (-platform、-style、-display など) も使えます。\n"_s;
}

QString versionText()
{
    return u"Lanvoro "_s + QString::fromUtf8(LANVORO_VERSION) + u'\n';
}
