#include "storage/cp932.h"

#include "core/charencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <vector>

namespace {

constexpr auto Cp932Name = "windows-31j";
constexpr char16_t Replacement = QChar::ReplacementCharacter;
// ICU's windows-31j decoder marks bytes it cannot map with SUB instead of U+FFFD.
constexpr char16_t IcuSubstitute = u'\x1A';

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

// The character of every lead and trail byte pair, taken once from the converter; 0 where CP932 assigns
// none.
class PairTable final
{
public:
    PairTable() : m_characters(0x80 * 0x100, 0)
    {
        ConverterForNext<QStringDecoder> decoders(Cp932Name);
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int trail = 0; trail <= 0xFF && isLeadByte(uchar(lead)); ++trail) {
                if (isTrailByte(uchar(trail)))
                    m_characters[index(uchar(lead), uchar(trail))] = decoded(decoders.get(), lead, trail);
            }
        }
    }

    char16_t at(uchar lead, uchar trail) const { return m_characters[index(lead, trail)]; }

private:
    static qsizetype index(uchar lead, uchar trail) { return (lead - 0x80) * 0x100 + trail; }

    static char16_t decoded(QStringDecoder &decoder, int lead, int trail)
    {
        const char pair[] = {char(lead), char(trail)};
        const QString text = decoder.decode(QByteArrayView(pair, 2));
        if (decoder.hasError() || text.size() != 1 || text[0] == Replacement || text[0] == IcuSubstitute)
            return 0;
        return text[0].unicode();
    }

    std::vector<char16_t> m_characters;
};

const PairTable &pairTable()
{
    static const PairTable table;
    return table;
}

struct Decoded
{
    char16_t character;
    qsizetype width; // bytes taken
};

// The character that starts at `at`; U+FFFD for bytes that are not CP932.
Decoded decodedAt(QByteArrayView bytes, qsizetype at)
{
    const auto byte = uchar(bytes[at]);
    if (byte < 0x80)
        return {byte, 1};
    if (isHalfWidthKatakana(byte))
        return {char16_t(0xFF61 + (byte - 0xA1)), 1};
    if (!isLeadByte(byte) || at + 1 >= bytes.size() || !isTrailByte(uchar(bytes[at + 1])))
        return {Replacement, 1};
    const auto trail = uchar(bytes[at + 1]);
    if (const char16_t character = pairTable().at(byte, trail))
        return {character, 2};
    // An unassigned pair whose trail is ASCII gives that byte back, so a "|" or a letter after a damaged
    // character is not lost with it.
    return {Replacement, trail < 0x80 ? 1 : 2};
}

// The CP932 bytes of every BMP character (one byte, or lead << 8 | trail), taken once from the
// converter and kept only where they decode back to that same character: the converter also has
// one-way mappings (U+F86F to the bytes of "№"), and a character written through one would come back
// as another. 0 where there are no such bytes.
class EncodeTable final
{
public:
    EncodeTable() : m_bytes(0x10000, 0), m_asked(0x10000, false)
    {
        // Only a character that some bytes decode to can read back, so only those are looked up.
        for (int first = 0x80; first <= 0xFF; ++first) {
            for (int second = 0; second <= 0xFF; ++second) {
                const char bytes[] = {char(first), char(second)};
                lookUp(decodedAt(QByteArrayView(bytes, 2), 0).character);
            }
        }
    }

    quint16 at(char16_t unit) const { return m_bytes[unit]; }

private:
    void lookUp(char16_t unit)
    {
        if (unit == Replacement || m_asked[unit])
            return;
        m_asked[unit] = true;
        const QChar character(unit);
        QStringEncoder &encoder = m_encoders.get();
        const QByteArray bytes = encoder.encode(QStringView(&character, 1));
        if (!encoder.hasError() && readsBackAs(bytes, unit))
            m_bytes[unit] =
                bytes.size() == 1 ? uchar(bytes[0]) : quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
    }

    static bool readsBackAs(QByteArrayView bytes, char16_t unit)
    {
        if (bytes.isEmpty() || bytes.size() > 2)
            return false;
        const Decoded back = decodedAt(bytes, 0);
        return back.character == unit && back.width == bytes.size();
    }

    std::vector<quint16> m_bytes;
    std::vector<bool> m_asked;
    ConverterForNext<QStringEncoder> m_encoders{Cp932Name};
};

const EncodeTable &encodeTable()
{
    static const EncodeTable table;
    return table;
}

} // namespace

QByteArray encodeCp932(QStringView text, const Cp932Fallback &fallback)
{
    const EncodeTable &table = encodeTable();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const quint16 bytes = unit < 0x80 ? unit : table.at(unit);
        if (bytes > 0xFF)
            out += char(bytes >> 8);
        if (bytes != 0 || unit == 0) {
            out += char(bytes & 0xFF);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // CP932 has no character beyond the BMP.
            out += fallback(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            out += fallback(unit);
        }
    }
    return out;
}

QString decodeCp932(QByteArrayView bytes)
{
    QString text;
    appendDecodedCp932(text, bytes);
    return text;
}

void appendDecodedCp932(QString &text, QByteArrayView bytes)
{
    // No byte gives more than one character: the text is written into room for all of them, ASCII (most
    // of a log or settings file) without a lookup.
    const qsizetype before = text.size();
    text.resize(before + bytes.size());
    char16_t *const start = reinterpret_cast<char16_t *>(text.data()) + before;
    char16_t *written = start;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = uchar(bytes[i]);
        if (byte < 0x80) {
            *written++ = byte;
            ++i;
            continue;
        }
        const Decoded next = decodedAt(bytes, i);
        *written++ = next.character;
        i += next.width;
    }
    text.truncate(before + (written - start));
}

QByteArray questionMarkFallback(char32_t)
{
    return QByteArrayLiteral("?");
}

QByteArray characterReferenceFallback(char32_t codePoint)
{
    return "&#" + QByteArray::number(quint32(codePoint)) + ';';
}
