/*
 * Encodes text one code point at a time. ASCII units are copied directly; the rest go through one
 * converter, readied again before each use, and the caller's fallback supplies the bytes wherever
 * conversion fails.
 */
#include "core/charencoding.h"

#include <QStringEncoder>

namespace {

// Width in UTF-16 units of the code point at `at`: 2 for a surrogate pair, else 1.
qsizetype codePointWidth(QStringView text, qsizetype at)
{
    const bool paired = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return paired ? 2 : 1;
}

QByteArray encodedCodePoint(ConverterForNext<QStringEncoder> &encoders, QStringView codePoint,
                            const EncodeFallback &fallback)
{
    // The pair D83D DE00 becomes 1F600; a single unit is its own value.
    const char32_t value =
        codePoint.size() == 2 ? QChar::surrogateToUcs4(codePoint[0], codePoint[1]) : codePoint[0].unicode();
    // An unpaired surrogate is no character, so the fallback gets it without the converter being
    // asked.
    if (codePoint.size() == 1 && codePoint[0].isSurrogate())
        return fallback(value);
    QStringEncoder &encoder = encoders.get();
    QByteArray bytes = encoder.encode(codePoint);
    if (encoder.hasError() || bytes.isEmpty())
        return fallback(value);
    return bytes;
}

} // namespace

QByteArray encodeEachCodePoint(const char *encoding, QStringView text, const EncodeFallback &fallback)
{
    ConverterForNext<QStringEncoder> encoders(encoding);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        // Right only for encodings that keep ASCII unchanged.
        if (unit < 0x80) {
            out += char(unit);
            ++i;
            continue;
        }
        const qsizetype width = codePointWidth(text, i);
        out += encodedCodePoint(encoders, text.sliced(i, width), fallback);
        // Steps over both halves of a pair.
        i += width;
    }
    return out;
}
