#pragma once

#include <QString>

// The text cut to at most its first and last `length` / 2 characters, with "…" between them; a text
// of `length` characters or fewer comes back whole. A cut never splits a surrogate pair.
QString boundedText(const QString &text, qsizetype length);
