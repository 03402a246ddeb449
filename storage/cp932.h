#pragma once

#include "core/charencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-31J (CP932), the encoding of the settings file and the link log.

// Called with a code point that CP932 cannot represent (an unpaired surrogate included); returns the
// bytes to write in its place.
using Cp932Fallback = EncodeFallback;

// A character counts as one that CP932 cannot represent unless its bytes decode back to it: what is
// written always reads back as written.
QByteArray encodeCp932(QStringView text, const Cp932Fallback &fallback);
// Bytes that are not valid CP932 become U+FFFD; an invalid pair never swallows an ASCII byte.
QString decodeCp932(QByteArrayView bytes);
// The same, appended to `text`.
void appendDecodedCp932(QString &text, QByteArrayView bytes);

QByteArray questionMarkFallback(char32_t);
QByteArray characterReferenceFallback(char32_t codePoint); // "&#128512;"
