// The settings reader on any file content. Whatever it reads must survive a save and a second load
// unchanged, as long as every text can be written in CP932 (others are written as "?") and is not
// cut by the second trimming.

#include "core/webstandard.h"
#include "fuzz/fuzzinput.h"
#include "storage/cp932.h"
#include "storage/settingsfile.h"
#include "tests/support/testfiles.h"

#include <bit>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// One directory for the whole run; the file in it is rewritten for every input.
const QString &settingsDirectory()
{
    static QTemporaryDir directory;
    static const QString path = directory.isValid() ? directory.path() : QString();
    if (path.isEmpty())
        fuzzinput::fail("no temporary directory");
    return path;
}

void writeSettingsFile(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!writeFile(QDir(settingsDirectory()).filePath(QString::fromLatin1(SettingsFileName)), bytes))
        fuzzinput::fail("cannot write the settings file");
}

struct Loaded
{
    ProgramState state;
    WindowSettings window;
};

Loaded load()
{
    Loaded loaded;
    if (!LoadSettings(settingsDirectory(), loaded.state, loaded.window).ok())
        fuzzinput::fail("LoadSettings failed on a readable file");
    return loaded;
}

bool encodableInCp932(const QString &text)
{
    bool encodable = true;
    encodeCp932(text, [&encodable](char32_t) {
        encodable = false;
        return QByteArray("?");
    });
    return encodable;
}

// A value is written after "| " with its line breaks as lone LFs, and trimmed again when read. The
// trimming rule (spaces, then TABs) is not idempotent: a value ending in a blank before a TAB, or
// starting with a TAB, loses that blank on the way. Only values that the second trimming keeps can
// come back whole.
bool survivesSaving(const QString &text)
{
    const QString written = QString(text).replace(u"\r\n"_s, u"\n"_s);
    return TrimBlank(u" "_s + written) == written;
}

bool comesBackWhole(const Loaded &loaded)
{
    const ProgramState &s = loaded.state;
    for (const QString *text : {&s.A8ImageLinkOrg, &s.A8TextLinkOrg, &s.A8MailLinkOrg, &s.A8matImage,
                                &s.A8matText, &s.A8matMail, &s.KakuninStamp, &loaded.window.url}) {
        if (!encodableInCp932(*text) || !survivesSaving(*text))
            return false;
    }
    return true;
}

// The saved values as text, one line each, to compare and to show. KakuninDone is left out: a saved
// file puts "kakunin" before "kakuninNext", the input need not.
QStringList savedValues(const Loaded &loaded)
{
    const ProgramState &s = loaded.state;
    const WindowSettings &w = loaded.window;
    // Exact bits, except that -0 and 0 are the same position (adding 0 turns -0 into 0).
    const auto bits = [](float value) {
        return QString::number(std::bit_cast<quint32>(value + 0.0f), 16);
    };
    return {u"a8imagelinkorg: "_s + s.A8ImageLinkOrg,
            u"a8textlinkorg: "_s + s.A8TextLinkOrg,
            u"a8maillinkorg: "_s + s.A8MailLinkOrg,
            u"a8matimage: "_s + s.A8matImage,
            u"a8mattext: "_s + s.A8matText,
            u"a8matmail: "_s + s.A8matMail,
            u"kakunin: "_s + s.KakuninStamp,
            u"kakuninnext: "_s + QString::number(s.KakuninNext),
            u"left: "_s + bits(w.position.left),
            u"top: "_s + bits(w.position.top),
            u"txturl: "_s + w.url,
            u"chkbr: "_s + QString::number(int(w.brState)),
            u"sizechangevisible: "_s + QString::number(w.widthOptionsShown),
            u"httpsimages: "_s + QString::number(w.httpsImages)};
}

void printDifferences(const QStringList &before, const QStringList &after)
{
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            std::fprintf(stderr, "loaded: %s\nreread: %s\n",
                         before[i].toUtf8().toPercentEncoding(" :").constData(),
                         after[i].toUtf8().toPercentEncoding(" :").constData());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeSettingsFile(data, size);
    const Loaded first = load();
    if (int(first.window.brState) < 0 || int(first.window.brState) > 2)
        fuzzinput::fail("chkBr outside 0..2");
    if (!comesBackWhole(first))
        return 0;
    if (!SaveSettings(settingsDirectory(), first.state, first.window).ok())
        fuzzinput::fail("SaveSettings failed");
    const QStringList before = savedValues(first);
    const QStringList after = savedValues(load());
    if (before != after) {
        printDifferences(before, after);
        fuzzinput::fail("a saved file does not read back to what was saved");
    }
    return 0;
}
