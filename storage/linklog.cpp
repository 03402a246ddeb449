#include "storage/linklog.h"

#include "core/logrecord.h"
#include "storage/cp932.h"
#include "storage/diskfile.h"
#include "storage/fileerror.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";

void appendWrite(QString &record, QStringView text)
{
    record += text;
    record += LineEnd;
}

FileResult logFailure(const QString &path, const DiskFailure &failure)
{
    const QString what = failure.opened ? u"ログファイル「%1」に書き込めませんでした。"_s
                                        : u"ログファイル「%1」を開けませんでした。"_s;
    return FileResult::failure(FileResult::Status::WriteFailed, fileFailureReason(what, path, failure.cause));
}

} // namespace

// The 17 writes of one record; a box's text goes in unchanged, its own CR LF breaks included.
QString linkLogRecord(const QDateTime &stamp, const LinkBoxes &boxes)
{
    QString record;
    appendWrite(record, u"<!-- %1 -->"_s.arg(stamp.toString(u"yyyy/MM/dd HH:mm:ss"_s)));
    const std::pair<LinkKind, const QString *> sections[] = {
        {LinkKind::Image, &boxes.imageLink},
        {LinkKind::Text, &boxes.textLink},
        {LinkKind::Mail, &boxes.mailLink},
    };
    for (const auto &[kind, text] : sections) {
        appendWrite(record, u"<!-- %1 -->"_s.arg(SectionHeadings[std::size_t(kind)]));
        appendWrite(record, {});
        appendWrite(record, *text);
        appendWrite(record, {});
    }
    appendWrite(record, u"<!-- -->");
    for (int i = 0; i < 3; ++i)
        appendWrite(record, {});
    return record;
}

FileResult AppendLinkLog(const QString &directory, const LinkBoxes &boxes, const Clock &clock)
{
    // An existing directory is fine; any other failure shows when the file is opened.
    QDir(directory).mkdir(u"log"_s);
    const QString name = u"log/log%1.txt"_s.arg(clock().toString(u"yyyyMMdd"_s));
    // Characters CP932 lacks go in as character references, so no part of a link is lost.
    const QByteArray bytes = encodeCp932(linkLogRecord(clock(), boxes), characterReferenceFallback);

    // The record goes out in one write, so that another program appending meanwhile cannot split it, and
    // a record that cannot be written whole is taken back.
    const QString path = QDir(directory).filePath(name);
    const DiskFailure failure = appendWhole(path, bytes);
    return failure.failed() ? logFailure(path, failure) : FileResult{};
}
