#pragma once

// The long texts of a hostile page, for the window's tests and its benchmark.

#include <QString>

namespace longtexts {

using namespace Qt::Literals::StringLiterals;

// A picture URL of `length` characters, different for every `serial`. Letters and digits only after
// the folder: no place where a line may break, the worst case for wrapping.
inline QString pictureUrl(qsizetype length, int serial)
{
    QString url = u"http://image.example/cabinet/%1/"_s.arg(serial);
    url.reserve(length);
    while (url.size() < length)
        url += u"item0123456789"_s;
    url.truncate(length - 4);
    return url + u".jpg"_s;
}

// A Japanese title of `length` characters.
inline QString longTitle(qsizetype length)
{
    QString title;
    title.reserve(length);
    while (title.size() < length)
        title += u"【楽天市場】国産ひのき まな板 30cm 日本製 "_s;
    title.truncate(length);
    return title;
}

} // namespace longtexts
