#include "storage/settingsfile.h"

#include "core/kakuninstamp.h"
#include "core/linebreaks.h"
#include "core/webstandard.h"
#include "storage/cp932.h"
#include "storage/diskfile.h"
#include "storage/fileerror.h"
#include "storage/settingsnumber.h"

#include <cmath>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";

struct Target
{
    ProgramState &state;
    WindowSettings &window;
};

struct KeyRule
{
    QStringView key;
    void (*apply)(Target &target, QStringView value);
};

QString settingsPath(const QString &directory)
{
    return QDir(directory).filePath(QString::fromLatin1(SettingsFileName));
}

void applyChkBr(Target &target, QStringView value)
{
    // nearbyint rounds a half to the even neighbour; a state the box cannot take is not applied.
    const double state = std::nearbyint(numberValue(value));
    if (state == 0 || state == 1 || state == 2)
        target.window.brState = BrState(int(state));
}

template <float TwipsPosition::*Coordinate> void applyPosition(Target &target, QStringView value)
{
    const auto twips = float(numberValue(value));
    if (std::isfinite(twips))
        target.window.position.*Coordinate = twips;
}

template <QString A8matRecord::*Field> void applyRecordText(Target &target, QStringView value)
{
    target.state.*Field = lineFeedsAsCrLf(value);
}

void applyUrl(Target &target, QStringView value)
{
    target.window.url = lineFeedsAsCrLf(value);
}

void applySizeChangeVisible(Target &target, QStringView value)
{
    // This key only ever shows the width options.
    if (numberValue(value) > 0)
        target.window.widthOptionsShown = true;
}

void applyHttpsImages(Target &target, QStringView value)
{
    target.window.httpsImages = numberValue(value) > 0;
}

void applyKakunin(Target &target, QStringView value)
{
    target.state.KakuninStamp = lineFeedsAsCrLf(value);
    target.state.KakuninDone = DateCheck(target.state.KakuninStamp);
}

void applyKakuninNext(Target &target, QStringView value)
{
    // The disclaimer's "次回も確認する" box is checked whenever the dialog is made, so only the state
    // changes.
    if (numberValue(value) == 1) {
        target.state.KakuninNext = 1;
        target.state.KakuninDone = false;
    }
}

// Compared in this order with the lower-cased key; the first that matches applies.
const KeyRule KeyRules[] = {
    {u"txturl", applyUrl},
    {u"chkbr", applyChkBr},
    {u"a8imagelinkorg", applyRecordText<&A8matRecord::A8ImageLinkOrg>},
    {u"a8textlinkorg", applyRecordText<&A8matRecord::A8TextLinkOrg>},
    {u"a8maillinkorg", applyRecordText<&A8matRecord::A8MailLinkOrg>},
    {u"a8matimage", applyRecordText<&A8matRecord::A8matImage>},
    {u"a8mattext", applyRecordText<&A8matRecord::A8matText>},
    {u"a8matmail", applyRecordText<&A8matRecord::A8matMail>},
    {u"sizechangevisible", applySizeChangeVisible},
    {u"top", applyPosition<&TwipsPosition::top>},
    {u"left", applyPosition<&TwipsPosition::left>},
    {u"kakunin", applyKakunin},
    {u"kakuninnext", applyKakuninNext},
    {u"httpsimages", applyHttpsImages},
};

void applyLine(QStringView line, Target &target)
{
    const QList<QStringView> fields = line.split(u'|');
    // Blank lines and known keys without "|" have no value and leave everything as it is.
    if (fields.size() < 2)
        return;
    const QString key = TrimBlank(fields[0]).toLower();
    const QString value = TrimBlank(fields[1]);
    for (const KeyRule &rule : KeyRules) {
        if (key == rule.key) {
            rule.apply(target, value);
            return;
        }
    }
}

// A line ends at CR, together with an LF right after it; a lone LF stays inside its line.
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0)
            end = text.size();
        lines.append(text.sliced(start, end - start));
        start = end + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

void appendLine(QString &text, QStringView key, QStringView value)
{
    text += key;
    text += u" | ";
    text += lineBreaksAsLineFeeds(value); // a lone LF does not end a line of the file
    text += LineEnd;
}

QStringView flagText(bool on)
{
    return on ? u"1" : u"0";
}

QString sizeChangeLine(bool visible)
{
    QString line;
    appendLine(line, u"SizeChangeVisible", flagText(visible));
    return line;
}

QString settingsText(const ProgramState &state, const WindowSettings &window)
{
    QString text;
    appendLine(text, u"Left", signedNumberText(window.position.left));
    appendLine(text, u"Top", signedNumberText(window.position.top));
    appendLine(text, u"txtUrl", TrimBlank(window.url));
    appendLine(text, u"chkBr", signedNumberText(float(window.brState)));
    appendLine(text, u"a8imagelinkorg", state.A8ImageLinkOrg);
    appendLine(text, u"a8textlinkorg", state.A8TextLinkOrg);
    appendLine(text, u"a8maillinkorg", state.A8MailLinkOrg);
    appendLine(text, u"a8matimage", state.A8matImage);
    appendLine(text, u"a8mattext", state.A8matText);
    appendLine(text, u"a8matmail", state.A8matMail);
    appendLine(text, u"kakunin", state.KakuninStamp);
    appendLine(text, u"kakuninNext", QString::number(state.KakuninNext));
    text += sizeChangeLine(window.widthOptionsShown);
    appendLine(text, u"HttpsImages", flagText(window.httpsImages));
    return text;
}

// `what` says what failed with the settings file "%1".
FileResult resultOf(const DiskFailure &failure, FileResult::Status status, const QString &what,
                    const QString &path)
{
    if (!failure.failed())
        return {};
    return FileResult::failure(status, fileFailureReason(what, path, failure.cause));
}

// Creates the missing file with its one start line; its bytes go to `bytes`. A file that cannot be
// written whole is not created at all.
FileResult createdFile(const QString &path, QByteArray &bytes)
{
    bytes = encodeCp932(sizeChangeLine(false), questionMarkFallback);
    return resultOf(replaceWholeFile(path, bytes), FileResult::Status::CreateFailed,
                    u"設定ファイル「%1」を作成できませんでした。"_s, path);
}

FileResult readFile(const QString &path, QByteArray &bytes)
{
    return resultOf(readWholeFile(path, bytes), FileResult::Status::ReadFailed,
                    u"設定ファイル「%1」を読み込めませんでした。"_s, path);
}

} // namespace

FileResult LoadSettings(const QString &directory, ProgramState &state, WindowSettings &window)
{
    const QString path = settingsPath(directory);
    QByteArray bytes;
    const FileResult result = QFileInfo::exists(path) ? readFile(path, bytes) : createdFile(path, bytes);
    if (!result.ok())
        return result;
    Target target{state, window};
    const QString text = decodeCp932(bytes);
    for (const QStringView line : linesOf(text))
        applyLine(line, target);
    return result;
}

FileResult SaveSettings(const QString &directory, const ProgramState &state, const WindowSettings &window)
{
    const QString path = settingsPath(directory);
    return resultOf(replaceWholeFile(path, encodeCp932(settingsText(state, window), questionMarkFallback)),
                    FileResult::Status::WriteFailed, u"設定ファイル「%1」を保存できませんでした。"_s, path);
}
