#include "core/linebreaks.h"

using namespace Qt::Literals::StringLiterals;

QString lineBreaksAsLineFeeds(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QString lineFeedsAsCrLf(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}
