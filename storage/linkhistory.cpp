#include "storage/linkhistory.h"

#include "storage/cp932.h"
#include "storage/diskfile.h"

#include <algorithm>
#include <QDir>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// The log files by date: every name of the form log + eight digits + .txt, folders and dangling links
// among them, as something named like a log that cannot be read is worth a word.
QFileInfoList logFiles(const QString &directory)
{
    static const QRegularExpression logName(u"^log\\d{8}\\.txt$"_s);
    QFileInfoList files =
        QDir(QDir(directory).filePath(u"log"_s))
            .entryInfoList({u"log*.txt"_s}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
    files.removeIf([](const QFileInfo &file) { return !logName.match(file.fileName()).hasMatch(); });
    return files;
}

// "20240506" of "log20240506.txt" as "2024/05/06".
QString dateOfName(const QString &name)
{
    return name.mid(3, 4) + u'/' + name.mid(7, 2) + u'/' + name.mid(9, 2);
}

} // namespace

QString LinkHistory::dateOf(const LogRecord &record) const
{
    if (!record.stamp.isEmpty())
        return record.stamp.in(text).toString();
    const auto file = std::upper_bound(files.begin(), files.end(), record.start,
                                       [](qsizetype start, const File &f) { return start < f.start; });
    return file == files.begin() ? QString() : std::prev(file)->date;
}

LinkHistory ReadLinkHistory(const QString &directory)
{
    LinkHistory history;
    const QFileInfoList logs = logFiles(directory);
    qsizetype characters = 0; // at most one a byte, and a closing line break a file
    for (const QFileInfo &log : logs)
        characters += log.size() + 1;
    history.text.reserve(characters);
    // Each file decoded as soon as it is read: only one file's bytes are held at a time.
    QByteArray bytes;
    for (const QFileInfo &log : logs) {
        bytes.clear(); // the read appends
        const DiskFailure failure = readWholeFile(log.filePath(), bytes);
        if (failure.failed()) {
            history.unreadable.push_back({log.fileName(), failure.cause});
            continue;
        }
        history.files.push_back({history.text.size(), dateOfName(log.fileName())});
        appendDecodedCp932(history.text, bytes);
        if (!history.text.isEmpty() && !history.text.endsWith(u'\n'))
            history.text += u'\n';
    }
    history.records = parseLinkLog(history.text);
    std::reverse(history.records.begin(), history.records.end());
    return history;
}
