/*
 * Reads the link log in one pass over its lines. LogParser::run cuts out each line, classify gives
 * it a role, and take moves the parser's state on: the open record, the open section and the lines
 * gathered for it. closeSection turns those lines into a link's span, and finishRecord then
 * derives the title and product URL with anchorText and redirectTarget. Apart from the copied
 * product URL, the positions are offsets into the log text, so that text must be kept for as long
 * as the spans are used.
 */
#include "core/logrecord.h"

#include "core/linebreaks.h"
#include "core/webstandard.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView CommentOpen = u"<!--";
constexpr QStringView CommentClose = u"-->";
constexpr QStringView RedirectKey = u"a8ejpredirect=";
constexpr QStringView AnchorTagEnd = u"\" target=\"_blank\">"; // as the links are built

struct Line
{
    qsizetype start;
    qsizetype end; // before its line break

    bool isEmpty() const { return start == end; }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool holds(QStringView link)
{
    return std::any_of(link.begin(), link.end(), [](QChar c) { return !isBlank(c); });
}

qsizetype lineEnd(QStringView text, qsizetype from)
{
    // A last line without a line break ends at the end of the text, so callers need no special
    // case for it.
    const qsizetype end = text.indexOf(u'\n', from);
    return end < 0 ? text.size() : end;
}

// What a line's comment holds, trimmed; nullopt when the line is no comment of its own.
std::optional<QStringView> commentOf(QStringView line)
{
    line = line.trimmed();
    // The length test keeps the two markers from sharing characters: "<!-->" starts and ends
    // correctly but has 5 characters, and the slice below would get a length of -2.
    if (line.size() < CommentOpen.size() + CommentClose.size() || !line.startsWith(CommentOpen) ||
        !line.endsWith(CommentClose))
        return std::nullopt;
    return line.sliced(CommentOpen.size(), line.size() - CommentOpen.size() - CommentClose.size()).trimmed();
}

enum class LineRole
{
    Stamp,   // "<!-- 2024/05/06 07:08:09 -->": a record starts
    Heading, // a section starts
    End,     // "<!-- -->": the record's sections end
    Content,
};

struct Classified
{
    LineRole role = LineRole::Content;
    int section = -1; // of a heading
    TextSpan stamp{}; // of a stamp, in the text
};

Classified classify(QStringView text, Line line)
{
    const QStringView whole = text.sliced(line.start, line.end - line.start);
    // The first character is tested before any trimming, so an indented comment counts as content;
    // most link lines are also settled here cheaply.
    const std::optional<QStringView> comment =
        whole.isEmpty() || whole.front() != u'<' ? std::nullopt : commentOf(whole);
    if (!comment)
        return {};
    // Must come before the digit test below, which reads the first character of the comment.
    if (comment->isEmpty())
        return {LineRole::End};
    for (std::size_t kind = 0; kind < SectionHeadings.size(); ++kind) {
        if (*comment == SectionHeadings[kind])
            return {LineRole::Heading, int(kind)};
    }
    // A leading digit is enough; the rest of the date is not checked. The comment is a view into
    // text, so the pointer difference is its offset: a stamp line starting at 100 with "<!--
    // 2024/05/06 07:08:09 -->" gives the span {105, 19}.
    if (comment->front().isDigit())
        return {LineRole::Stamp, -1, {comment->data() - text.data(), comment->size()}};
    return {};
}

QString turnedBack(QStringView value)
{
    QString url = value.toString();
    // Only the upper-case forms that EncodeRedirectUrl writes are turned back; other percent
    // codes, "%3a" among them, stay as they are.
    url.replace(u"%3A"_s, u":"_s);
    url.replace(u"%2F"_s, u"/"_s);
    return url;
}

// Reads the records line by line; a record is complete when the next one starts or the text ends.
class LogParser final
{
public:
    explicit LogParser(QStringView text) : m_text(text) {}

    std::vector<LogRecord> run()
    {
        for (qsizetype at = 0; at < m_text.size();) {
            const qsizetype breakAt = lineEnd(m_text, at);
            // For "ab\r\n" at 0 the break is at 3, the line is {0, 2} and the next one starts at
            // 4. The test breakAt > at keeps an empty line from looking at a character before its
            // own start.
            const qsizetype end = breakAt > at && m_text[breakAt - 1] == u'\r' ? breakAt - 1 : breakAt;
            take({at, end});
            at = breakAt + 1;
        }
        finishRecord();
        // Moves the records out, so a parser is good for one run.
        return std::move(m_records);
    }

private:
    void take(Line line)
    {
        const Classified what = classify(m_text, line);
        switch (what.role) {
        case LineRole::Stamp:
            // The open record has to be stored first, because startRecord overwrites it.
            finishRecord();
            startRecord(line.start, what.stamp);
            return;
        case LineRole::Heading:
            // Headings come in order; one that cannot follow belongs to a record whose date line is lost.
            if (!m_record || m_ended || what.section <= m_section) {
                // For example, an image heading (0) after a mail section (2) starts a new record,
                // while a mail heading after an image section just skips the text link.
                finishRecord();
                startRecord(line.start, {});
            } else {
                closeSection(true);
            }
            // Set only now, since startRecord and closeSection both reset the section to -1.
            m_section = what.section;
            m_lines.clear();
            return;
        case LineRole::End:
            if (m_record && !m_ended) {
                closeSection(true);
                m_ended = true;
            }
            return;
        case LineRole::Content:
            // Lines between the stamp and the first heading, and those after the end marker, are
            // dropped.
            if (m_record && !m_ended && m_section >= 0)
                m_lines.push_back(line);
            return;
        }
    }

    void startRecord(qsizetype start, TextSpan stamp)
    {
        m_record = LogRecord{};
        m_record->start = start;
        m_record->stamp = stamp;
        m_section = -1;
        m_ended = false;
        m_lines.clear();
    }

    // A section's own lines lie between the empty line after its heading and the empty line before the
    // next heading or "<!-- -->". A section that breaks off loses every empty line at its end instead.
    void closeSection(bool closedByMarker)
    {
        if (m_section < 0)
            return;
        auto first = m_lines.begin();
        auto last = m_lines.end();
        // Only one empty line is taken off here, and one at the end when a marker follows, so
        // further empty lines count as part of the link.
        if (first != last && first->isEmpty())
            ++first;
        if (closedByMarker && first != last && (last - 1)->isEmpty())
            --last;
        while (!closedByMarker && first != last && (last - 1)->isEmpty())
            --last;
        // The gathered lines follow each other without a gap, so one span covers them with the
        // breaks between them: {50, 60} and {62, 70} give start 50, length 20. With no lines left,
        // the link keeps its empty span.
        if (first != last)
            m_record->links[std::size_t(m_section)] = {first->start, (last - 1)->end - first->start};
        m_section = -1;
    }

    void finishRecord()
    {
        if (!m_record)
            return;
        // An ended record had its last section closed by the marker already.
        if (!m_ended)
            closeSection(false);
        LogRecord &record = *m_record;
        for (std::size_t kind = 0; kind < LinkKindCount; ++kind)
            record.held[kind] = holds(record.links[kind].in(m_text));
        const TextSpan textLink = record.links[std::size_t(LinkKind::Text)];
        // anchorText counts from the start of the link, so the link's own start is added to get an
        // offset into the log.
        if (const std::optional<TextSpan> title = anchorText(textLink.in(m_text)))
            record.title = {textLink.start + title->start, title->length};
        // The first link with a non-empty value wins; an empty value does not stop the search.
        for (const LinkKind kind : {LinkKind::Text, LinkKind::Image, LinkKind::Mail}) {
            const std::optional<QString> url = redirectTarget(record.links[std::size_t(kind)].in(m_text));
            if (url && !url->isEmpty()) {
                record.productUrl = *url;
                break;
            }
        }
        m_records.push_back(std::move(record));
        // Moving the record out leaves the optional engaged; without the reset the next
        // finishRecord would store a second, moved-from record.
        m_record.reset();
    }

    const QStringView m_text;
    std::vector<LogRecord> m_records;
    std::optional<LogRecord> m_record;
    int m_section = -1;        // the section being read, by LinkKind
    bool m_ended = false;      // its "<!-- -->" was read: what follows is outside any record
    std::vector<Line> m_lines; // of the section being read
};

} // namespace

std::vector<LogRecord> parseLinkLog(QStringView text)
{
    return LogParser(text).run();
}

QString linkText(QStringView text, TextSpan span)
{
    // The span must come from this same text, as its offsets mean nothing in another.
    return crLfText(span.in(text).toString());
}

std::optional<QString> redirectTarget(QStringView link)
{
    const qsizetype key = indexOfLowered(link, RedirectKey);
    if (key < 0)
        return std::nullopt;
    const qsizetype start = key + RedirectKey.size();
    qsizetype end = lineEnd(link, start);
    if (end > start && link[end - 1] == u'\r')
        --end;
    QStringView value = link.sliced(start, end - start);
    // The whole tag ending is looked for first, so a quote inside the URL does not cut it short. A
    // plain quote serves for edited tags, and a mail link, having neither, keeps the rest of its
    // line.
    qsizetype stop = value.indexOf(AnchorTagEnd);
    if (stop < 0)
        stop = value.indexOf(u'"');
    if (stop >= 0)
        value.truncate(stop);
    return turnedBack(value);
}

std::optional<TextSpan> anchorText(QStringView link)
{
    const qsizetype open = indexOfLowered(link, u"<a");
    if (open < 0)
        return std::nullopt;
    // The full ending is preferred because a ">" may also stand inside the URL; the first ">" is
    // used only when that ending is missing.
    qsizetype start = link.indexOf(AnchorTagEnd, open, Qt::CaseInsensitive);
    if (start >= 0) {
        start += AnchorTagEnd.size();
    } else if ((start = link.indexOf(u'>', open)) >= 0) {
        ++start;
    } else {
        return std::nullopt;
    }
    qsizetype end = link.lastIndexOf(u"</a>", Qt::CaseInsensitive);
    // Also true when there is no "</a>" at all, as lastIndexOf then gives -1. An empty anchor has
    // end equal to start and yields a span of length 0.
    if (end < start) {
        end = lineEnd(link, start);
        if (end > start && link[end - 1] == u'\r')
            --end;
    }
    return TextSpan{start, end - start};
}
