#pragma once

#include "core/linkcheck.h"

#include <functional>
#include <memory>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QNetworkReply;
class QUrl;

// Makes the network access of a link check: app/ passes systemNetworkAccess.
using NetworkAccessFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

// Network access as the system is set up: its proxy (the environment's settings), no cache.
std::unique_ptr<QNetworkAccessManager> systemNetworkAccess();

// How long one product page may take to answer, its redirects included.
inline constexpr int LinkCheckTimeoutMs = 15000;
// Requests under way at the same time, at most.
inline constexpr int LinkCheckConcurrency = 4;

// Checks product pages, only when asked and only the URLs it is given. Each page is one chain of GET
// requests with a browser's user agent and without cookies (its network access gets a cookie jar that
// keeps none), redirects followed to http and https pages only. The first answer that is no redirect
// decides as soon as its headers arrive; its body is not fetched. A chain without that answer within
// the time-out, or that cannot connect, ends Unreachable.
class LinkChecker final : public QObject
{
    Q_OBJECT

public:
    LinkChecker(NetworkAccessFactory networkAccess, int timeoutMs, QObject *parent = nullptr);
    ~LinkChecker() override;

    // Checks each URL text, as the load command would take it, in the order given; a check under way is
    // stopped first.
    void start(const QStringList &urls);
    // Aborts the requests under way at once; nothing more is reported.
    void stop();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void checked(const QString &url, const LinkCheck &result);
    // Every URL given to start() has been checked.
    void finished();

private:
    struct Chain;

    void startChains();
    void request(Chain &chain, const QUrl &url);
    void onHeaders(Chain &chain);
    void onReplyFinished(Chain &chain);
    void conclude(Chain &chain, const LinkCheck &result);

    const NetworkAccessFactory m_networkAccessFactory;
    const int m_timeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QStringList m_queue;
    qsizetype m_next = 0;                         // the first URL of m_queue not yet under way
    std::vector<std::unique_ptr<Chain>> m_chains; // under way
    quint64 m_run = 0; // counts start() and stop(): what a report set off may have ended the run
    bool m_running = false;
};
