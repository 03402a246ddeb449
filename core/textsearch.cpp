/*
 * Finds entries by text regardless of letter case and character width. Entries are folded by
 * appendFolded and laid end to end in one string, with a separator after each field, while
 * m_starts notes where each entry begins. A query is folded in the same way, so matching is a
 * plain substring search whose hits are mapped back to entry numbers. A change to the folding
 * therefore affects both sides at once.
 */
#include "core/textsearch.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Folded texts hold no control character, so this one ends a field.
constexpr char16_t Separator = u'\n';

constexpr char16_t FirstHalfWidthKana = 0xFF61; // "｡"
constexpr char16_t LastHalfWidthKana = 0xFF9F;  // "ﾟ"
constexpr char16_t HalfWidthVoicedMark = 0xFF9E;
constexpr char16_t HalfWidthSemiVoicedMark = 0xFF9F;
constexpr std::size_t HalfWidthKanaCount = LastHalfWidthKana - FirstHalfWidthKana + 1;

// The full-width form of each half-width katakana, and of each with a voiced or semi-voiced mark (0
// where the kana takes none), taken once from Unicode's own compatibility and composition rules.
struct KanaTables
{
    std::array<char16_t, HalfWidthKanaCount> plain{};
    std::array<char16_t, HalfWidthKanaCount> voiced{};
    std::array<char16_t, HalfWidthKanaCount> semiVoiced{};

    KanaTables()
    {
        for (std::size_t i = 0; i < HalfWidthKanaCount; ++i) {
            const QChar half(char16_t(FirstHalfWidthKana + i));
            plain[i] = QString(half).normalized(QString::NormalizationForm_KC).front().unicode();
            voiced[i] = composed(half, HalfWidthVoicedMark);
            semiVoiced[i] = composed(half, HalfWidthSemiVoicedMark);
        }
    }

    static char16_t composed(QChar kana, char16_t mark)
    {
        const QChar pair[] = {kana, QChar(mark)};
        const QString both = QString(pair, 2).normalized(QString::NormalizationForm_KC);
        // A kana that takes the mark composes to one character, as "ｶ" with "ﾞ" gives "ガ"; "ｱ"
        // with "ﾞ" stays two and is entered as 0.
        return both.size() == 1 ? both.front().unicode() : 0;
    }
};

const KanaTables &kanaTables()
{
    // Built on the first call and shared from then on.
    static const KanaTables tables;
    return tables;
}

char16_t foldedUnit(char16_t c)
{
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z')
            return char16_t(c + (u'a' - u'A'));
        // Turning control characters into spaces is what keeps the separator, a line feed, out of
        // folded text.
        return c < 0x20 || c == 0x7F ? u' ' : c;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) // full-width "！" to "～"
        return foldedUnit(char16_t(c - 0xFEE0));
    if (c == 0x3000)
        return u' ';
    // Kana and kanji have no case; surrogates stay as they are.
    if ((c >= 0x3000 && c < 0xFF00) || QChar::isSurrogate(c))
        return c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

void appendFolded(QString &out, QStringView text)
{
    const KanaTables &kana = kanaTables();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < FirstHalfWidthKana || c > LastHalfWidthKana) {
            out += QChar(foldedUnit(c));
            continue;
        }
        const std::size_t index = c - FirstHalfWidthKana;
        const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
        const char16_t joined = next == HalfWidthVoicedMark       ? kana.voiced[index]
                                : next == HalfWidthSemiVoicedMark ? kana.semiVoiced[index]
                                                                  : 0;
        // A joined mark is consumed along with its kana, so two characters become one; a mark the
        // kana cannot take is folded by itself in the next round.
        if (joined) {
            out += QChar(joined);
            ++i;
        } else {
            out += QChar(kana.plain[index]);
        }
    }
}

} // namespace

QString searchFolded(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

void SearchIndex::reserve(qsizetype entries, qsizetype characters)
{
    m_starts.reserve(std::size_t(entries));
    m_folded.reserve(characters);
}

void SearchIndex::add(std::initializer_list<QStringView> fields)
{
    // Taken before the fields are appended, so it is the entry's first position. An empty field
    // still adds its separator, so starts rise from entry to entry as long as each has a field.
    m_starts.push_back(m_folded.size());
    for (const QStringView field : fields) {
        appendFolded(m_folded, field);
        m_folded += QChar(Separator);
    }
}

bool findsEverything(QStringView query)
{
    return searchFolded(query).trimmed().isEmpty();
}

std::vector<qsizetype> SearchIndex::matching(QStringView query) const
{
    // Spaces at the ends of the query are dropped, but those inside it must match.
    const QString folded = searchFolded(query).trimmed();
    std::vector<qsizetype> found;
    if (folded.isEmpty()) { // as findsEverything
        found.resize(m_starts.size());
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    for (qsizetype from = 0; (from = m_folded.indexOf(folded, from)) >= 0;) {
        // The entry holding a hit is the one before the first start beyond it. With starts 0, 8
        // and 15, a hit at 10 finds 15 and gives entry 1.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), from);
        found.push_back(next - m_starts.begin() - 1);
        if (next == m_starts.end())
            break;
        // Going on at the next entry's start reports an entry once however many hits it has, and
        // keeps the results in order.
        from = *next;
    }
    return found;
}
