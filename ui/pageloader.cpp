#include "ui/pageloader.h"

#include "core/imageharvest.h"
#include "core/webstandard.h"

#include <algorithm>
#include <QEventLoop>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <utility>

namespace {

// Runs in the application world: the page's own scripts cannot redefine what it calls.
const QString OuterHtmlScript = u"(function () {"
                                u" var root = document.documentElement;"
                                u" return root ? String(root.outerHTML) : \"\";"
                                u" })()"_qs;

// A page nobody sees: its dialogs would have no window to stand on, and its new windows and file
// choosers no user to answer them.
class HiddenPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {}
};

void restrictSettings(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Only the HTML is wanted: the page completes without fetching its hundreds of pictures.
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A shop page that jumps to an app scheme must not start another program.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void denyRequests(QWebEnginePage *page)
{
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, page,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::quotaRequested, page,
                     [](QWebEngineQuotaRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::selectClientCertificate, page,
                     [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    QObject::connect(page, &QWebEnginePage::certificateError, page,
                     [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    // authenticationRequired left unanswered cancels the request.
}

} // namespace

struct PageLoader::Wait
{
    QEventLoop loop;
    LoadOutcome outcome; // stays Cancelled when the loop is quit from outside
};

PageLoader::PageLoader(int timeoutMs, QObject *parent)
    : QObject(parent), m_profile(new QWebEngineProfile(this)), m_timeoutMs(std::max(1, timeoutMs))
{
    // A profile without a storage name is off the record: cookies, cache and history stay in memory.
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    restrictSettings(m_profile->settings());

    m_page = new HiddenPage(m_profile, this);
    m_page->setObjectName(u"WebBrowser1"_qs);
    m_page->setAudioMuted(true);
    denyRequests(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &PageLoader::onLoadingChanged);
    // While the document loads, the browser goes on in a new renderer or reports the failure; a
    // renderer gone while it is asked for the HTML never answers.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_deciding && m_readingNavigation == m_navigation)
            decide(PageLoad::Failed);
    });

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PageLoader::onTimeout);
}

PageLoader::~PageLoader()
{
    cancelAll();
    // The page must go before its profile.
    delete std::exchange(m_page, nullptr);
}

void PageLoader::setTimeoutMs(int timeoutMs)
{
    m_timeoutMs = std::max(1, timeoutMs);
}

QUrl PageLoader::browserUrl(const QString &urlText)
{
    const QUrl url = QUrl::fromUserInput(urlText);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme();
    if (scheme != u"http" && scheme != u"https")
        return {};
    return url;
}

LoadOutcome PageLoader::load(const QString &urlText)
{
    m_pageLoaded = false;
    ++m_navigation;
    const QUrl url = browserUrl(urlText);
    if (url.isEmpty()) {
        decide(PageLoad::Failed);
        m_page->triggerAction(QWebEnginePage::Stop);
        return m_lastOutcome;
    }
    m_deciding = true;
    // Started from idle, the browser reports the start of this navigation first; a navigation that
    // was stopped may report its end just before it. A load that replaces a running one continues
    // that load's reports, and the replaced navigation reports nothing.
    m_awaitingStart = !m_page->isLoading();
    m_timer.start(m_timeoutMs);
    if (isJumpInsidePage(url)) {
        // The browser would neither load nor report anything for it; nobody sees it scroll.
        m_awaitingStart = false;
        onDocumentComplete();
    } else {
        m_page->load(url);
    }
    return waitForDecision();
}

bool PageLoader::isJumpInsidePage(const QUrl &url) const
{
    return url.hasFragment() && !m_page->isLoading() && m_lastOutcome.result == PageLoad::Completed &&
           url.adjusted(QUrl::RemoveFragment) == m_page->url().adjusted(QUrl::RemoveFragment);
}

LoadOutcome PageLoader::waitForDecision()
{
    if (!m_deciding)
        return m_lastOutcome;
    Wait wait;
    m_waits.append(&wait);
    const QPointer<PageLoader> self(this);
    wait.loop.exec();
    if (self)
        self->m_waits.removeOne(&wait);
    return wait.outcome;
}

void PageLoader::cancelAll()
{
    if (!m_deciding) // every open wait belongs to the navigation still undecided
        return;
    decide(PageLoad::Cancelled);
    m_page->triggerAction(QWebEnginePage::Stop);
}

void PageLoader::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_awaitingStart) {
        // Until the browser starts our navigation, what ends is a navigation stopped before it.
        m_awaitingStart = info.status() != QWebEngineLoadingInfo::LoadStartedStatus;
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        onDocumentComplete();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A status >= 400 with a body of the server's is a page like any other; without a body the
        // browser puts in an error page of its own, which is no page of the shop.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && !info.isErrorPage()) {
            onDocumentComplete();
            return;
        }
        m_pageLoaded = true;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Our own stops are reported after their decision or just before the next start (see
        // load()); any other (an answer that became a download, window.stop()) leaves no document.
        break;
    }
    if (m_deciding)
        decide(PageLoad::Failed);
}

void PageLoader::onDocumentComplete()
{
    m_pageLoaded = true;
    Q_EMIT documentComplete();
    if (!m_deciding)
        return;
    // The read gets a time limit of its own: a page whose scripts never yield never answers it.
    m_timer.start(m_timeoutMs);
    const quint64 navigation = m_navigation;
    m_readingNavigation = navigation;
    m_page->runJavaScript(OuterHtmlScript, QWebEngineScript::ApplicationWorld,
                          [self = QPointer<PageLoader>(this), navigation](const QVariant &html) {
                              if (!self || !self->m_deciding || self->m_navigation != navigation)
                                  return;
                              self->decide(PageLoad::Completed, html.toString());
                          });
}

void PageLoader::onTimeout()
{
    if (!m_deciding)
        return;
    decide(PageLoad::TimedOut);
    m_page->triggerAction(QWebEnginePage::Stop);
}

void PageLoader::decide(PageLoad result, const QString &html)
{
    m_deciding = false;
    m_timer.stop();
    m_lastOutcome = {result, html};
    for (Wait *wait : std::exchange(m_waits, {})) {
        wait->outcome = m_lastOutcome;
        wait->loop.exit();
    }
}

LoadDisplay loadDisplay(const LoadOutcome &outcome)
{
    switch (outcome.result) {
    case PageLoad::Completed:
        return {StatusOk.toString(), GetHtmlTitle(outcome.html), HarvestImageUrls(outcome.html)};
    case PageLoad::TimedOut:
        return {StatusTimeout.toString(), std::nullopt, {}};
    case PageLoad::Failed:
        return {StatusError.toString(), std::nullopt, {}};
    case PageLoad::Cancelled:
        break;
    }
    return {QString(), std::nullopt, {}};
}
