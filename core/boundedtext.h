#pragma once

#include <QString>
#include <QStringView>

// A position of `text` moved off the second half of a surrogate pair: back to the pair's first half,
// or on past the pair. Every other position stays where it is.
qsizetype pairStart(QStringView text, qsizetype position);
qsizetype pairEnd(QStringView text, qsizetype position);

// The text cut to at most its first and last `length` / 2 characters, with "…" between them; a text
// of `length` characters or fewer comes back whole. A cut never splits a surrogate pair.
QString boundedText(const QString &text, qsizetype length);
