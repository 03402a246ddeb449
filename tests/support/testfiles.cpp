/*
 * Handles whole files through QFile, without the Text flag, so that no line end is translated, and
 * resolves fixture names against the compiled-in LANVORO_FIXTURES_DIR.
 */
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray fixtureBytes(const QString &relativePath)
{
    // A relative LANVORO_FIXTURES_DIR would make the result depend on the working folder the test
    // starts in.
    QFile file(QString::fromUtf8(LANVORO_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

bool copyFixtureFolder(const QString &relativePath, const QString &destination)
{
    const QDir source(QString::fromUtf8(LANVORO_FIXTURES_DIR "/") + relativePath);
    if (!source.exists())
        return false;
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = QDir(destination).filePath(source.relativeFilePath(from));
        // QFile::copy makes no folders and never overwrites, so the parent folder comes first, and
        // a file already at the destination ends the copy with false.
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to))
            return false;
    }
    return true;
}

double residentMegabytes()
{
    // Field 1 counts resident pages: 2560 pages of 4096 bytes give about 10.5.
    const QList<QByteArray> fields = readFile(u"/proc/self/statm"_s).split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}
