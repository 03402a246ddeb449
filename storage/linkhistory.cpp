#include "storage/linkhistory.h"

#include "storage/cp932.h"
#include "storage/diskfile.h"

#include <algorithm>
#include <QDir>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

struct LogFile
{
    QString date;
    QByteArray bytes;
};

// The log files by date, their bytes read; the unreadable ones named in `history`.
std::vector<LogFile> readLogFiles(const QString &directory, LinkHistory &history)
{
    const QDir folder(QDir(directory).filePath(u"log"_s));
    static const QRegularExpression logName(u"^log(\\d{8})\\.txt$"_s);
    // Folders and dangling links too: something named like a log that cannot be read is worth a word.
    const QStringList names = folder.entryList(
        {u"log*.txt"_s}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<LogFile> files;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = logName.match(name);
        if (!match.hasMatch())
            continue;
        LogFile file{match.captured(1), {}};
        const DiskFailure failure = readWholeFile(folder.filePath(name), file.bytes);
        if (failure.failed())
            history.unreadable.push_back({name, failure.cause});
        else
            files.push_back(std::move(file));
    }
    return files;
}

} // namespace

QString LinkHistory::dateOf(const LogRecord &record) const
{
    if (!record.stamp.isEmpty())
        return record.stamp.in(text).toString();
    const auto file = std::upper_bound(fileStarts.begin(), fileStarts.end(), record.start);
    const QString date = fileDates.value(qsizetype(file - fileStarts.begin()) - 1);
    return date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);
}

LinkHistory ReadLinkHistory(const QString &directory)
{
    LinkHistory history;
    std::vector<LogFile> files = readLogFiles(directory, history);
    qsizetype bytes = 0;
    for (const LogFile &file : files)
        bytes += file.bytes.size() + 1;
    history.text.reserve(bytes);
    for (LogFile &file : files) {
        history.fileStarts.push_back(history.text.size());
        history.fileDates << file.date;
        appendDecodedCp932(history.text, file.bytes);
        if (!history.text.isEmpty() && !history.text.endsWith(u'\n'))
            history.text += u'\n';
        file.bytes = {};
    }
    history.records = parseLinkLog(history.text);
    std::reverse(history.records.begin(), history.records.end());
    return history;
}
