#include "core/linebreaks.h"

QString LineBreaksAsLineFeeds(QStringView text)
{
    QString out = text.toString();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString LineFeedsAsCrLf(QStringView text)
{
    QString out = text.toString();
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return out;
}
