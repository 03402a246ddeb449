#include "core/imageharvest.h"

#include <array>
#include <vector>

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

struct Span
{
    qsizetype start;
    qsizetype length;
};

struct PassState
{
    qsizetype rStart = 0;   // first position of R
    qsizetype opening = -1; // opening quote of the waiting occurrence, -1 when R held none
    bool waiting = false;   // an occurrence waits for its closing quote
    std::vector<Span> accepted;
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

bool startsWithHttp(QStringView candidate)
{
    return candidate.startsWith(u"http://", Qt::CaseInsensitive);
}

class Harvester
{
public:
    explicit Harvester(QStringView html) : m_html(html) {}

    void onQuote(qsizetype quote)
    {
        m_lastQuote = quote;
        for (unsigned mask = m_waitingMask; mask != 0; mask &= mask - 1) {
            PassState &pass = m_passes[__builtin_ctz(mask)];
            if (pass.opening >= 0) {
                const Span candidate{pass.opening + 1, quote - pass.opening - 1};
                if (startsWithHttp(m_html.sliced(candidate.start, candidate.length)))
                    pass.accepted.push_back(candidate);
            }
            pass.waiting = false;
            pass.rStart = quote + 1;
        }
        m_waitingMask = 0;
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
    QStringList result() const
    {
        QStringList list;
        for (const PassState &pass : m_passes) {
            for (const Span &span : pass.accepted)
                list.append(m_html.sliced(span.start, span.length).toString());
        }
        return list;
    }

private:
    QStringView m_html;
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

void scan(QStringView html, Harvester &harvester)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(html.utf16());
    const qsizetype size = html.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i dot = _mm_set1_epi16('.');
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chunk, quote), _mm_cmpeq_epi16(chunk, dot));
        unsigned mask = unsigned(_mm_movemask_epi8(hits));
        while (mask != 0) {
            const int byte = __builtin_ctz(mask);
            visit(harvester, html, i + byte / 2);
            mask &= ~(3u << byte);
        }
    }
#endif
    for (; i < size; ++i)
        visit(harvester, html, i);
}

} // namespace

QStringList HarvestImageUrls(QStringView html)
{
    Harvester harvester(html);
    scan(html, harvester);
    return harvester.result();
}
