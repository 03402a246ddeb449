/*
 * Parses typed text leniently and passes only web URLs on.
 */
#include "core/browserurl.h"

QUrl browserUrl(const QString &urlText)
{
    const QUrl url = QUrl::fromUserInput(urlText);
    return isWebUrl(url) ? url : QUrl();
}

bool isWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    // QUrl keeps schemes in lower case.
    return scheme == u"http" || scheme == u"https";
}
