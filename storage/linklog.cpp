#include "storage/linklog.h"

#include "storage/cp932.h"

#include <QDir>
#include <QFile>

namespace {

constexpr QStringView LineEnd = u"\r\n";

void appendWrite(QString &record, QStringView text)
{
    record += text;
    record += LineEnd;
}

// The 17 writes of one record; a box's text goes in unchanged, its own CR LF breaks included.
QString recordText(const QDateTime &stamp, const LinkBoxes &boxes)
{
    QString record;
    appendWrite(record,
                QStringLiteral("<!-- %1 -->").arg(stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))));
    const std::pair<QStringView, const QString *> sections[] = {
        {u"<!-- [画像リンク] -->", &boxes.imageLink},
        {u"<!-- [テキストリンク] -->", &boxes.textLink},
        {u"<!-- [メールリンク] -->", &boxes.mailLink},
    };
    for (const auto &[heading, text] : sections) {
        appendWrite(record, heading);
        appendWrite(record, {});
        appendWrite(record, *text);
        appendWrite(record, {});
    }
    appendWrite(record, u"<!-- -->");
    for (int i = 0; i < 3; ++i)
        appendWrite(record, {});
    return record;
}

FileResult logFailure(const QString &what, const QFile &file)
{
    return FileResult::failure(what.arg(QDir::toNativeSeparators(file.fileName())) +
                               QStringLiteral("\n理由: ") + file.errorString());
}

} // namespace

FileResult AppendLinkLog(const QString &directory, const LinkBoxes &boxes, const Clock &clock)
{
    // An existing directory is fine; any other failure shows when the file is opened.
    QDir(directory).mkdir(QStringLiteral("log"));
    const QString name = QStringLiteral("log/log%1.txt").arg(clock().toString(QStringLiteral("yyyyMMdd")));
    // Characters CP932 lacks go in as character references, so no part of a link is lost.
    const QByteArray bytes = EncodeCp932(recordText(clock(), boxes), CharacterReferenceFallback);

    QFile file(QDir(directory).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return logFailure(QStringLiteral("ログファイル「%1」を開けませんでした。"), file);
    // The record goes out in one write, so that another program appending meanwhile cannot split it.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return logFailure(QStringLiteral("ログファイル「%1」に書き込めませんでした。"), file);
    return {};
}
