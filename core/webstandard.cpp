/*
 * Provides trimming, percent-encoding and case-blind searching for the link and page code.
 * EncodeRedirectUrl takes its two replacements from PercentEncode, and GetHtmlTitle finds both
 * title tags with indexOfLowered, whose positions are valid in the original text because
 * lower-casing goes unit by unit.
 */
#include "core/webstandard.h"

#include "core/charencoding.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar Space = u' ';
constexpr QChar Tab = u'\t';

QStringView trimmedOf(QStringView text, QChar blank)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // The bound on last stops a text of nothing but blanks at an empty slice.
    while (first < last && text[first] == blank)
        ++first;
    while (last > first && text[last - 1] == blank)
        --last;
    return text.sliced(first, last - first);
}

// The simple (one-to-one) lower-case mapping. Qt leaves U+0130 alone because its full mapping is two
// characters; its simple mapping is "i".
char16_t lowered(char16_t unit)
{
    constexpr char16_t CapitalIWithDot = 0x0130;
    return unit == CapitalIWithDot ? u'i' : char16_t(QChar::toLower(char32_t(unit)));
}

bool matchesLoweredAt(QStringView text, qsizetype at, QStringView lowerNeedle)
{
    // Does no bounds check: the caller must make sure that the whole needle fits into text from at
    // on.
    for (qsizetype i = 0; i < lowerNeedle.size(); ++i) {
        if (lowered(text[at + i].unicode()) != lowerNeedle[i].unicode())
            return false;
    }
    return true;
}

void appendPercentTriplets(QString &out, QByteArrayView bytes)
{
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xA4 would be negative and index outside Hex; as
        // unsigned it gives "%A4".
        const auto value = static_cast<unsigned char>(byte);
        out += u'%';
        out += QChar(Hex[value >> 4]);
        out += QChar(Hex[value & 0x0F]);
    }
}

} // namespace

QString TrimBlank(QStringView text)
{
    // The order matters: in TAB, space, "a", space, TAB the first pass finds no space at the ends,
    // and the second leaves the spaces around "a" in place.
    return trimmedOf(trimmedOf(text, Space), Tab).toString();
}

QString PercentEncode(QString &text)
{
    text = TrimBlank(text);
    const QByteArray bytes =
        encodeEachCodePoint("EUC-JP", text, [](char32_t) { return QByteArrayLiteral("?"); });
    QString out;
    out.reserve(bytes.size() * 3);
    appendPercentTriplets(out, bytes);
    return out;
}

QString EncodeRedirectUrl(QStringView url)
{
    // PercentEncode trims its argument in place and so needs variables, not literals.
    QString colon = u":"_s;
    QString slash = u"/"_s;
    static const QString encodedColon = PercentEncode(colon);
    static const QString encodedSlash = PercentEncode(slash);

    QString out;
    // The extra quarter is only an estimate; each replaced character grows from one to three, and
    // the string grows further if needed.
    out.reserve(url.size() + url.size() / 4);
    for (const QChar ch : url) {
        if (ch == u':')
            out += encodedColon;
        else if (ch == u'/')
            out += encodedSlash;
        else
            out += ch;
    }
    return out;
}

qsizetype indexOfLowered(QStringView text, QStringView lowerNeedle, qsizetype from)
{
    if (lowerNeedle.isEmpty())
        return from <= text.size() ? from : -1;
    // Negative when the needle is longer than the text, and the loop then never runs for a start
    // of 0 or more.
    const qsizetype lastStart = text.size() - lowerNeedle.size();
    const char16_t first = lowerNeedle[0].unicode();
    for (qsizetype i = from; i <= lastStart; ++i) {
        // Every needle here starts with a character that only itself lower-cases to.
        if (first < 0x80 && !QChar::isLetter(first)) {
            // Jumps straight to the next possible start. The check against lastStart must follow,
            // since the jump may land where the needle no longer fits.
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > lastStart)
                return -1;
        }
        if (matchesLoweredAt(text, i, lowerNeedle))
            return i;
    }
    return -1;
}

QString GetHtmlTitle(QStringView html)
{
    const qsizetype start = indexOfLowered(html, u"<title");
    if (start < 0)
        return {};
    // The needle stops before ">" so that a tag with attributes is found too: <title
    // lang="ja">A</title> gives "A".
    const qsizetype close = html.indexOf(u'>', start);
    if (close < 0)
        return {};
    const qsizetype textStart = close + 1;
    const qsizetype end = indexOfLowered(html, u"</title>", textStart);
    if (end < 0)
        return {};
    return html.sliced(textStart, end - textStart).toString();
}
