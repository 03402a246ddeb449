#pragma once

#include <array>
#include <optional>
#include <QString>
#include <QStringView>
#include <vector>

// Reading the link log back. A record is a line "<!-- date and time -->", then a section for each of
// the three links: its heading comment, an empty line, the link's lines, an empty line; then "<!-- -->"
// and three empty lines. What a user edited, cut short or broke off is read as far as it goes.

// The three links of a record, in the order of their sections.
enum class LinkKind
{
    Image = 0,
    Text = 1,
    Mail = 2,
};
inline constexpr std::size_t LinkKindCount = 3;

// What the heading comment of each section says, by LinkKind, inside its "<!-- " and " -->".
inline constexpr std::array<QStringView, LinkKindCount> SectionHeadings{u"[画像リンク]", u"[テキストリンク]",
                                                                        u"[メールリンク]"};

// A piece of the text a record was read from: `length` characters from `start`.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    QStringView in(QStringView text) const { return text.sliced(start, length); }
    bool isEmpty() const { return length == 0; }
};

// One record of the link log. Its spans point into the text it was read from, so a link's span keeps
// that text's own line breaks.
struct LogRecord
{
    qsizetype start = 0; // of its first line
    // What its first line dates it with, as written ("2024/05/06 07:08:09"); empty when the record
    // begins at a section heading, its date line lost.
    TextSpan stamp;
    std::array<TextSpan, LinkKindCount> links; // by LinkKind; empty when missing or empty
    std::array<bool, LinkKindCount> held{};    // the link is more than blanks and line breaks
    TextSpan title;                            // the text of the text link's anchor
    // The product page: the redirect value of its text link, else of its image link, else of its mail
    // link, with "%3A" and "%2F" turned back into ":" and "/"; "" when none has one.
    QString productUrl;
};

// The records of a log text, in the order they stand. Every line starting with a date comment starts a
// record; a section heading that cannot continue the record before it starts one without a date.
std::vector<LogRecord> parseLinkLog(QStringView text);

// A link as the output box held it: CR LF line breaks, whichever the file has.
QString linkText(QStringView text, TextSpan span);

// The redirect value of one link (the text after "a8ejpredirect=" up to the end of the href, or of the
// line), with "%3A" and "%2F" turned back; nullopt when the link has none.
std::optional<QString> redirectTarget(QStringView link);

// Where in the link the text of its anchor stands: after the start tag, up to the last "</a>" (or the
// end of the line when there is none); nullopt when the link has no anchor.
std::optional<TextSpan> anchorText(QStringView link);
