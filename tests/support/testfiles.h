#pragma once

#include <QByteArray>
#include <QString>

// Whole files for the tests: read and written byte for byte, and the small files under tests/fixtures.

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// True when the file now holds exactly these bytes.
bool writeFile(const QString &path, const QByteArray &bytes);

// The bytes of tests/fixtures/<relativePath>, such as "pages/bare.html"; a missing fixture ends the
// test program, as no test can go on without it.
QByteArray fixtureBytes(const QString &relativePath);

// Copies the folder tests/fixtures/<relativePath> with everything in it into `destination`, which is
// made when missing; false when some file could not be copied.
bool copyFixtureFolder(const QString &relativePath, const QString &destination);

// This process's resident memory in MB, as /proc/self/statm gives it; 0 where there is none.
double residentMegabytes();
