#pragma once

// A slow, literal model of picture-URL harvesting, kept beside the fast one-scan version so that the
// two can be compared on any input: each pass works on its own copy R of the page that is cut shorter
// after every occurrence, and the model counts positions from 1. Nothing here is meant to be quick.

#include "core/imageharvest.h"

#include <QString>
#include <QStringList>

namespace harvestmodel {

using namespace Qt::Literals::StringLiterals;

inline const QStringList &extensionTable()
{
    static const QStringList table = {
        u".jpg"_s, u".JPG"_s, u".jpeg"_s, u".JPEG"_s, u".gif"_s, u".GIF"_s, u".BMP"_s, u".png"_s, u".PNG"_s,
    };
    return table;
}

// Character at 1-based position `position` of `text`.
inline QChar charAt(const QString &text, qsizetype position)
{
    return text.at(position - 1);
}

// Opening quote: positions p - 1 down to 1; 0 when there is none.
inline qsizetype openingQuote(const QString &r, qsizetype p)
{
    for (qsizetype position = p - 1; position >= 1; --position) {
        if (charAt(r, position) == u'"')
            return position;
    }
    return 0;
}

// Closing quote: positions p up to the last position of R; 0 when there is none.
inline qsizetype closingQuote(const QString &r, qsizetype p)
{
    for (qsizetype position = p; position <= r.size(); ++position) {
        if (charAt(r, position) == u'"')
            return position;
    }
    return 0;
}

// The text strictly between two 1-based positions.
inline QString textBetween(const QString &r, qsizetype opening, qsizetype closing)
{
    return r.mid(opening, closing - opening - 1);
}

// The text after 1-based position `position` (empty when it is the last one).
inline QString textAfter(const QString &r, qsizetype position)
{
    return r.mid(position);
}

// The first seven characters, lower-cased, are "http://"; or, with https, the first eight are
// "https://".
inline bool isAccepted(const QString &candidate, ImageSchemes schemes)
{
    if (candidate.left(7).toLower() == u"http://"_s)
        return true;
    return schemes == ImageSchemes::HttpAndHttps && candidate.left(8).toLower() == u"https://"_s;
}

inline void runPass(const QString &html, const QString &extension, ImageSchemes schemes, QStringList &result)
{
    QString r = html;
    for (;;) {
        const qsizetype found = r.indexOf(extension, 0, Qt::CaseSensitive);
        if (found < 0)
            return;
        const qsizetype p = found + 1;
        const qsizetype opening = openingQuote(r, p);
        const qsizetype closing = closingQuote(r, p);
        if (opening != 0 && closing != 0) {
            const QString candidate = textBetween(r, opening, closing);
            if (isAccepted(candidate, schemes))
                result.append(candidate);
            r = textAfter(r, closing);
        } else if (closing != 0) {
            r = textAfter(r, closing);
        } else if (opening == 0) {
            r = textAfter(r, 1);
        } else {
            // An opening quote with no closing quote: nothing is added and the pass ends.
            return;
        }
    }
}

inline QStringList HarvestImageUrls(const QString &html, ImageSchemes schemes = ImageSchemes::Http)
{
    QStringList result;
    for (const QString &extension : extensionTable())
        runPass(html, extension, schemes, result);
    return result;
}

// Control characters and non-ASCII written as escapes, so that a failing page can be pasted back.
inline QString printable(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f)
            out += ch;
        else
            out += u"\\u%1"_s.arg(ch.unicode(), 4, 16, QChar(u'0'));
    }
    return out;
}

} // namespace harvestmodel
