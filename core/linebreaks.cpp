/*
 * Converts between line break forms, going through lone LF whenever a text mixes them.
 */
#include "core/linebreaks.h"

using namespace Qt::Literals::StringLiterals;

QString lineBreaksAsLineFeeds(QStringView text)
{
    QString out = text.toString();
    // Pairs go first; otherwise each CR LF would end up as two line feeds.
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

namespace {

// Two searches that skip over the text between breaks, for texts of megabytes.
bool breaksOnlyWithCrLf(QStringView text)
{
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        // A CR at the very end has no LF to look at.
        if (at + 1 == text.size() || text[at + 1] != u'\n')
            return false;
    }
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        if (at == 0 || text[at - 1] != u'\r')
            return false;
    }
    return true;
}

} // namespace

QString crLfText(const QString &text)
{
    // Reducing to LF first keeps an existing CR LF from becoming CR CR LF.
    return breaksOnlyWithCrLf(text) ? text : lineFeedsAsCrLf(lineBreaksAsLineFeeds(text));
}

QString lineFeedsAsCrLf(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}
