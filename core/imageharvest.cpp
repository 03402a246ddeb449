#include "core/imageharvest.h"

#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// All nine passes run side by side in one forward scan. A pass's remaining text R only ever starts
// right after a closing quote, so each pass needs just: where its R starts, and whether an extension
// occurrence is waiting for its closing quote (with the quote that opened it, if R held one before
// it). The occurrences and quotes are met in text order; every quote resolves the waiting passes.

namespace {

constexpr int PassCount = 9;

// Table order; no two rows match at the same ".".
constexpr std::array<std::u16string_view, PassCount> Extensions = {
    u"jpg", u"JPG", u"jpeg", u"JPEG", u"gif", u"GIF", u"BMP", u"png", u"PNG",
};

struct PassState
{
    qsizetype rStart = 0;   // first position of R
    qsizetype opening = -1; // opening quote of the waiting occurrence, -1 when R held none
    bool waiting = false;   // an occurrence waits for its closing quote
    QStringList accepted;
};

// Pass index whose extension follows the "." at `dot`, or -1.
int passAt(QStringView html, qsizetype dot)
{
    const QStringView rest = html.sliced(dot + 1);
    if (rest.size() < 3)
        return -1;
    const char16_t c0 = rest[0].unicode();
    for (int pass = 0; pass < PassCount; ++pass) {
        const std::u16string_view ext = Extensions[pass];
        if (c0 != ext[0] || rest.size() < qsizetype(ext.size()))
            continue;
        if (std::u16string_view(reinterpret_cast<const char16_t *>(rest.utf16()), ext.size()) == ext)
            return pass;
    }
    return -1;
}

// `scheme` in any letter case. No character outside ASCII lower-cases to one of its letters, so
// comparing code units is enough.
bool startsWithScheme(QStringView candidate, std::u16string_view scheme)
{
    if (candidate.size() < qsizetype(scheme.size()))
        return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char16_t c = candidate[qsizetype(i)].unicode();
        const char16_t lowered = c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
        if (lowered != scheme[i])
            return false;
    }
    return true;
}

bool isAccepted(QStringView candidate, ImageSchemes schemes)
{
    return startsWithScheme(candidate, u"http://") ||
           (schemes == ImageSchemes::HttpAndHttps && startsWithScheme(candidate, u"https://"));
}

class Harvester
{
public:
    Harvester(QStringView html, ImageSchemes schemes) : m_html(html), m_schemes(schemes) {}

    void onQuote(qsizetype quote)
    {
        if (m_waitingMask != 0)
            closeWaiting(quote);
        m_lastQuote = quote;
    }

    void onDot(qsizetype dot)
    {
        const int index = passAt(m_html, dot);
        if (index < 0)
            return;
        PassState &pass = m_passes[index];
        if (pass.waiting)
            return; // R of this pass is cut after the closing quote still to come
        pass.waiting = true;
        pass.opening = m_lastQuote >= pass.rStart ? m_lastQuote : -1;
        m_waitingMask |= 1u << index;
    }

    // An occurrence still waiting at the end has no closing quote: it adds nothing.
    QStringList takeResult()
    {
        qsizetype total = 0;
        for (const PassState &pass : m_passes)
            total += pass.accepted.size();
        QStringList list;
        list.reserve(total);
        for (PassState &pass : m_passes)
            list.append(std::move(pass.accepted));
        return list;
    }

private:
    // A candidate is copied as soon as it closes, while its text is still in the cache. Passes that
    // close on the same quote from the same opening quote hold the same value and share one copy.
    void closeWaiting(qsizetype quote)
    {
        qsizetype copiedOpening = -1;
        QString copy;
        for (unsigned mask = m_waitingMask; mask != 0; mask &= mask - 1) {
            PassState &pass = m_passes[__builtin_ctz(mask)];
            if (pass.opening >= 0) {
                const QStringView candidate = m_html.sliced(pass.opening + 1, quote - pass.opening - 1);
                if (isAccepted(candidate, m_schemes)) {
                    if (copiedOpening != pass.opening) {
                        copy = candidate.toString();
                        copiedOpening = pass.opening;
                    }
                    pass.accepted.append(copy);
                }
            }
            pass.waiting = false;
            pass.rStart = quote + 1;
        }
        m_waitingMask = 0;
    }

    QStringView m_html;
    const ImageSchemes m_schemes;
    std::array<PassState, PassCount> m_passes;
    qsizetype m_lastQuote = -1;
    unsigned m_waitingMask = 0;
};

void visit(Harvester &harvester, QStringView html, qsizetype i)
{
    const char16_t c = html[i].unicode();
    if (c == u'"')
        harvester.onQuote(i);
    else if (c == u'.')
        harvester.onDot(i);
}

#if defined(__SSE2__)
// Byte mask of the eight characters in `chunk` that equal `ch` (two bits a character).
unsigned equalMask(__m128i chunk, char16_t ch)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(short(ch)))));
}

// Byte mask of the characters that can follow the "." of an extension: j, g, p or b in either case.
// Most dots of a page (host names, CSS classes, scripts, numbers) fail this test and cost nothing.
unsigned extensionLeadMask(__m128i chunk)
{
    const __m128i folded = _mm_or_si128(chunk, _mm_set1_epi16(0x20));
    return equalMask(folded, u'j') | equalMask(folded, u'g') | equalMask(folded, u'p') |
           equalMask(folded, u'b');
}
#endif

void scan(QStringView html, Harvester &harvester)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(html.utf16());
    const qsizetype size = html.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 9 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
        const unsigned quotes = equalMask(chunk, u'"');
        const unsigned dots = equalMask(chunk, u'.') & extensionLeadMask(next);
        for (unsigned events = (quotes | dots) & 0x5555u; events != 0; events &= events - 1) {
            const int byte = __builtin_ctz(events);
            if (quotes & (1u << byte))
                harvester.onQuote(i + byte / 2);
            else
                harvester.onDot(i + byte / 2);
        }
    }
#endif
    for (; i < size; ++i)
        visit(harvester, html, i);
}

} // namespace

QStringList HarvestImageUrls(QStringView html, ImageSchemes schemes)
{
    Harvester harvester(html, schemes);
    scan(html, harvester);
    return harvester.takeResult();
}

QStringList picturesTaken(const QStringList &harvested, ImageSchemes schemes)
{
    if (schemes == ImageSchemes::HttpAndHttps)
        return harvested;
    QStringList taken;
    for (const QString &url : harvested) {
        if (isAccepted(url, schemes))
            taken << url;
    }
    return taken;
}
