#include "storage/cp932.h"

#include "core/charencoding.h"

#include <QStringDecoder>

namespace {

constexpr auto Cp932Name = "windows-31j";
constexpr QChar Replacement = QChar::ReplacementCharacter;
// ICU's windows-31j decoder marks bytes it cannot map with SUB instead of U+FFFD.
constexpr QChar IcuSubstitute = u'\x1A';

bool isLeadByte(uchar byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(uchar byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool isHalfWidthKatakana(uchar byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

// The character of a lead and trail byte, or an empty text when CP932 assigns none to the pair.
QString decodedPair(ConverterForNext<QStringDecoder> &decoders, QByteArrayView pair)
{
    QStringDecoder &decoder = decoders.get();
    QString text = decoder.decode(pair);
    if (decoder.hasError() || text.isEmpty() || text.contains(Replacement) || text.contains(IcuSubstitute))
        return {};
    return text;
}

} // namespace

QByteArray EncodeCp932(QStringView text, const Cp932Fallback &fallback)
{
    return EncodeEachCodePoint(Cp932Name, text, fallback);
}

QString DecodeCp932(QByteArrayView bytes)
{
    ConverterForNext<QStringDecoder> decoders(Cp932Name);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = uchar(bytes[i]);
        if (byte < 0x80) {
            out += QChar(char16_t(byte));
            ++i;
        } else if (isHalfWidthKatakana(byte)) {
            out += QChar(0xFF61 + (byte - 0xA1));
            ++i;
        } else if (isLeadByte(byte) && i + 1 < bytes.size() && isTrailByte(uchar(bytes[i + 1]))) {
            const QString pair = decodedPair(decoders, bytes.sliced(i, 2));
            out += pair.isEmpty() ? QString(Replacement) : pair;
            // An unassigned pair whose trail is ASCII gives that byte back, so a "|" or a letter
            // after a damaged character is not lost with it.
            i += (pair.isEmpty() && uchar(bytes[i + 1]) < 0x80) ? 1 : 2;
        } else {
            out += Replacement;
            ++i;
        }
    }
    return out;
}

QByteArray QuestionMarkFallback(char32_t)
{
    return QByteArrayLiteral("?");
}

QByteArray CharacterReferenceFallback(char32_t codePoint)
{
    return "&#" + QByteArray::number(quint32(codePoint)) + ';';
}
