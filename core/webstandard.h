#pragma once

#include <QString>
#include <QStringView>

// The shared text routines. Texts are UTF-16; none of them has a length limit.

// Removes the spaces at both ends, then the TABs at both ends. Nothing else counts as blank.
QString TrimBlank(QStringView text);

// Trims the caller's variable in place, then percent-encodes the EUC-JP bytes of the trimmed text
// ("%" and two upper-case hex digits a byte). A character EUC-JP cannot represent is encoded as "?".
QString PercentEncode(QString &text);

// The redirect value of a product URL: every ":" and "/" percent-encoded, all else copied unchanged.
QString EncodeRedirectUrl(QStringView url);

// The text between the first "<title" (its ">" included) and the next "</title>", searched without
// regard to case; "" when either is missing.
QString GetHtmlTitle(QStringView html);

// Position of the first occurrence of lowerNeedle in text lower-cased character by character, from
// `from` on; -1 when there is none. Lower-casing one UTF-16 unit at a time keeps positions aligned
// with the text itself (U+0130 lower-cases to "i" here, not to two characters).
qsizetype indexOfLowered(QStringView text, QStringView lowerNeedle, qsizetype from = 0);
