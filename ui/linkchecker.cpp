/*
 * Checks a list of URLs over the network and reports one result for each through `checked`, then
 * `finished` at the end of the list. startChains() opens a chain per URL up to a fixed number at
 * once; request() sends a GET, and onHeaders() settles the chain as soon as the status is known or
 * follows a redirect with another request(). Answers, failures and timeouts meet in conclude(),
 * which frees the place and calls startChains() again. A slot may stop or restart the checker
 * during a signal, so code that goes on after `checked` first compares its copy of m_run.
 */
#include "ui/linkchecker.h"

#include "core/browserurl.h"

#include <algorithm>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// A shop sees what the embedded browser would send: the user agent of its Chromium.
constexpr auto BrowserUserAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                  "Chrome/102.0.5005.177 Safari/537.36";
constexpr int MaxRedirects = 10;

// Sends no cookie and keeps none, so a check leaves no trace of one page at the next.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

class SystemProxies final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

QNetworkRequest pageRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Each redirect has to come back to onHeaders(), which counts it and checks its scheme before
    // following.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(BrowserUserAgent));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "ja,en;q=0.7");
    return request;
}

// Why a request that got no answer failed, in the user's words.
QString failureWords(const QNetworkReply *reply)
{
    using Error = QNetworkReply::NetworkError;
    constexpr QStringView Proxy = u"プロキシーを通して接続できません。";
    constexpr QStringView Offline = u"ネットワークにつながっていません。";
    static constexpr std::pair<Error, QStringView> Words[] = {
        {Error::ConnectionRefusedError, u"サーバーに接続を断られました。"},
        {Error::RemoteHostClosedError, u"サーバーが応答せずに接続を閉じました。"},
        {Error::HostNotFoundError, u"サーバーが見つかりません。"},
        {Error::SslHandshakeFailedError, u"安全な接続（TLS）を確立できません。"},
        {Error::ProxyConnectionRefusedError, Proxy},
        {Error::ProxyConnectionClosedError, Proxy},
        {Error::ProxyNotFoundError, Proxy},
        {Error::ProxyTimeoutError, Proxy},
        {Error::ProxyAuthenticationRequiredError, Proxy},
        {Error::TemporaryNetworkFailureError, Offline},
        {Error::NetworkSessionFailedError, Offline},
    };
    for (const auto &[error, words] : Words) {
        if (error == reply->error())
            return words.toString();
    }
    return u"接続できませんでした（"_s + reply->errorString() + u"）。"_s;
}

// Nothing of the reply reaches the checker any more. The abort waits for the event loop: the reply may
// be in the middle of reporting its headers, and still has to take its own HTTP error.
void dropReply(QNetworkReply *&reply)
{
    if (!reply)
        return;
    // Must come before the abort, whose `finished` signal would otherwise reach a handler holding
    // a reference to a chain that may be gone.
    reply->disconnect();
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    reply->deleteLater();
    reply = nullptr;
}

} // namespace

std::unique_ptr<QNetworkAccessManager> systemNetworkAccess()
{
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setProxyFactory(new SystemProxies);
    return network;
}

// The requests for one product page: the one under way, and the time left for all of them.
struct LinkChecker::Chain
{
    QString urlText;
    // The URL first asked for; redirects leave it unchanged, so the answer can be judged against
    // the address finally reached.
    QUrl item;
    QNetworkReply *reply = nullptr;
    int redirects = 0;
    // Set right after the chain is made, since the destructor uses it without a null check.
    // Redirects don't restart it.
    QTimer *deadline = nullptr;

    ~Chain()
    {
        dropReply(reply);
        // It may be its own timeout that ends the chain.
        deadline->stop();
        deadline->deleteLater();
    }
};

LinkChecker::LinkChecker(NetworkAccessFactory networkAccess, int timeoutMs, QObject *parent)
    : QObject(parent), m_networkAccessFactory(std::move(networkAccess)), m_timeoutMs(timeoutMs)
{}

// Defaulted here, where Chain is complete, as destroying the chains needs its destructor.
LinkChecker::~LinkChecker() = default;

// Ends a run still under way without a `finished` for it. With an empty list, `finished` is
// emitted before this returns.
void LinkChecker::start(const QStringList &urls)
{
    stop();
    if (!m_network) {
        m_network = m_networkAccessFactory();
        m_network->setCookieJar(new NoCookieJar);
    }
    m_queue = urls;
    m_next = 0;
    m_running = true;
    startChains();
}

void LinkChecker::stop()
{
    // Tells the loops still on the call stack that their run is over.
    ++m_run;
    m_running = false;
    m_queue.clear();
    m_next = 0;
    m_chains.clear();
}

// Fills the free places with the next URLs; reports `finished` when nothing is left.
void LinkChecker::startChains()
{
    const quint64 run = m_run;
    while (run == m_run && m_chains.size() < std::size_t(LinkCheckConcurrency) && m_next < m_queue.size()) {
        // A copy, because a slot of `checked` may call stop(), which clears the queue.
        const QString text = m_queue[m_next++];
        const QUrl url = browserUrl(text);
        if (url.isEmpty()) {
            Q_EMIT checked(text, {LinkState::Unreachable, u"http または https の URL ではありません。"_s});
            continue;
        }
        auto chain = std::make_unique<Chain>();
        chain->urlText = text;
        chain->item = url;
        chain->deadline = new QTimer(this);
        chain->deadline->setSingleShot(true);
        // Refers to the Chain itself, not to the unique_ptr, so it stays valid when the pointer
        // moves into m_chains.
        connect(chain->deadline, &QTimer::timeout, this, [this, &chain = *chain] {
            conclude(chain, {LinkState::Unreachable,
                             u"%1 秒たっても応答がありません。"_s.arg(m_timeoutMs / 1000.0)});
        });
        chain->deadline->start(m_timeoutMs);
        // Listed before its request starts, because conclude() expects to find the chain in
        // m_chains.
        m_chains.push_back(std::move(chain));
        request(*m_chains.back(), url);
    }
    if (run == m_run && m_running && m_chains.empty() && m_next >= m_queue.size()) {
        // Stopped before the signal, so that a slot of `finished` can call start() and keep its
        // new run.
        stop();
        Q_EMIT finished();
    }
}

void LinkChecker::request(Chain &chain, const QUrl &url)
{
    dropReply(chain.reply);
    chain.reply = m_network->get(pageRequest(url));
    connect(chain.reply, &QNetworkReply::metaDataChanged, this, [this, &chain] { onHeaders(chain); });
    connect(chain.reply, &QNetworkReply::finished, this, [this, &chain] { onReplyFinished(chain); });
}

void LinkChecker::onHeaders(Chain &chain)
{
    const QNetworkReply *reply = chain.reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    const QByteArray location = reply->rawHeader("Location");
    // A redirect status without a Location leads nowhere and counts as the final answer.
    if (!isRedirectStatus(code) || location.isEmpty())
        return conclude(chain, answeredCheck(chain.item, code, reply->url()));

    // A relative Location is resolved against the hop that sent it, not the first URL: `/new`
    // keeps that hop's scheme and host.
    const QUrl next = reply->url().resolved(QUrl::fromEncoded(location));
    if (!isWebUrl(next))
        return conclude(
            chain, {LinkState::Unreachable, u"http・https 以外への転送です: "_s + next.toDisplayString()});
    // Counted before comparing: redirects 1 to 10 are followed, the 11th ends the chain.
    if (++chain.redirects > MaxRedirects)
        return conclude(chain, {LinkState::Unreachable, u"転送が %1 回を超えました。"_s.arg(MaxRedirects)});
    request(chain, next);
}

void LinkChecker::onReplyFinished(Chain &chain)
{
    // Qt also reports statuses such as 404 as errors; with a status the server did answer, so only
    // replies without one get failure words.
    if (chain.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return onHeaders(chain);
    conclude(chain, {LinkState::Unreachable, failureWords(chain.reply)});
}

void LinkChecker::conclude(Chain &chain, const LinkCheck &result)
{
    const auto found = std::find_if(m_chains.begin(), m_chains.end(),
                                    [&chain](const std::unique_ptr<Chain> &c) { return c.get() == &chain; });
    // Taken out of the list before the signal but kept alive to the end of this function: a slot
    // that calls stop() then can't destroy the chain whose urlText is being sent.
    const std::unique_ptr<Chain> done = std::move(*found);
    m_chains.erase(found);
    const quint64 run = m_run;
    Q_EMIT checked(done->urlText, result);
    // After a stop or restart in the slot, this run has no places left to fill.
    if (run == m_run)
        startChains();
}
