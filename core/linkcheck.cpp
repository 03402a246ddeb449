/*
 * Judges the final answer to a request for an item's page from its status and the URL it came
 * from. answeredCheck looks at the status first and compares pages only for a 2xx answer, through
 * isItemPage, which normalizes host, port and path before comparing.
 */
#include "core/linkcheck.h"

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

int defaultPort(const QUrl &url)
{
    return url.scheme() == u"https" ? 443 : 80;
}

QString hostOf(const QUrl &url)
{
    QString host = url.host(QUrl::FullyDecoded).toLower();
    // A fully qualified "shop.example." names the same host as "shop.example".
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

QString pathOf(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    // Only one slash goes, so "/item/" equals "/item" and "/" equals an empty path, but "/item//"
    // stays different.
    if (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool samePort(const QUrl &a, const QUrl &b)
{
    const int portA = a.port(defaultPort(a));
    const int portB = b.port(defaultPort(b));
    // The second test lets http on 80 match https on 443; http on 8080 against https on 443 fails
    // both.
    return portA == portB || (portA == defaultPort(a) && portB == defaultPort(b));
}

QString httpStatusText(int httpStatus)
{
    return u"HTTP "_s + QString::number(httpStatus);
}

} // namespace

QString linkStateText(LinkState state)
{
    // In the order of LinkState.
    static const QStringView Texts[] = {u"有効", u"商品なし", u"別のページへ転送", u"接続できません"};
    static_assert(std::size(Texts) == std::size_t(LinkState::Unreachable) + 1);
    return Texts[std::size_t(state)].toString();
}

bool isItemPage(const QUrl &item, const QUrl &reached)
{
    return hostOf(item) == hostOf(reached) && samePort(item, reached) && pathOf(item) == pathOf(reached);
}

LinkCheck answeredCheck(const QUrl &item, int httpStatus, const QUrl &reached)
{
    // Tested before the page comparison, so a 404 reached after a redirect is still Gone and not
    // Moved.
    if (httpStatus == 404 || httpStatus == 410)
        return {LinkState::Gone, httpStatusText(httpStatus)};
    if (httpStatus < 200 || httpStatus > 299)
        return {LinkState::Unreachable, httpStatusText(httpStatus)};
    if (!isItemPage(item, reached))
        return {LinkState::Moved, u"転送先: "_s + reached.toDisplayString()};
    return {LinkState::Valid, httpStatusText(httpStatus)};
}

bool isRedirectStatus(int httpStatus)
{
    return httpStatus == 301 || httpStatus == 302 || httpStatus == 303 || httpStatus == 307 ||
           httpStatus == 308;
}
