#include "core/linebreaks.h"

using namespace Qt::Literals::StringLiterals;

QString lineBreaksAsLineFeeds(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

namespace {

bool breaksOnlyWithCrLf(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n'))
            return false;
        if (text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r'))
            return false;
    }
    return true;
}

} // namespace

QString crLfText(const QString &text)
{
    return breaksOnlyWithCrLf(text) ? text : lineFeedsAsCrLf(lineBreaksAsLineFeeds(text));
}

QString lineFeedsAsCrLf(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}
