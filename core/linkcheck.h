#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// What the link check found at a product page.
enum class LinkState
{
    Valid,       // the item's page answered
    Gone,        // 404 or 410: the shop no longer has the item
    Moved,       // the requests ended at another page than the item's
    Unreachable, // no answer, a broken connection, or an answer that says nothing of the item
};

// "有効", "商品なし", "別のページへ転送", "接続できません".
QString linkStateText(LinkState state);

struct LinkCheck
{
    LinkState state = LinkState::Unreachable;
    QString detail; // for the user: the HTTP status, where the requests ended, or why nothing came
};

// The checks of a run, by the product URL as a record holds it (its blanks at the ends trimmed).
using LinkChecks = QHash<QString, LinkCheck>;

// True when `reached`, where the requests for the item's page `item` ended, is that page still: the
// same host and path, as after redirects that only go from http to https (or back), change the host's
// case, or add or remove one "/" at the end of the path. The query and the fragment do not count, and
// neither does a port that is the default of its scheme.
bool isItemPage(const QUrl &item, const QUrl &reached);

// The outcome of a check whose last request got an answer that is no redirect: 404 and 410 are Gone
// wherever they came from, a 2xx answer is Valid at the item's page and Moved elsewhere, anything else
// is Unreachable.
LinkCheck answeredCheck(const QUrl &item, int httpStatus, const QUrl &reached);

// True for the statuses of an answer that sends the browser on to its Location.
bool isRedirectStatus(int httpStatus);
