#include "ui/pageload/pageloader.h"

#include "core/browserswitches.h"
#include "core/browserurl.h"
#include "core/freedmemory.h"
#include "ui/pageload/pagerestrictions.h"

#include <algorithm>
#include <QEventLoop>
#include <QFontDatabase>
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
#include <QWebEngineView>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The page is laid out for a desktop browser window of this size: scripts that measure the page,
// lazy loading and scroll handlers see what they would see on a user's screen.
constexpr int ViewportWidth = 1280;
constexpr int ViewportHeight = 800;

// The browser asks for the download of an answer just after it stops the navigation for it.
constexpr int DownloadWaitMs = 1000;

// Chromium's network error codes that have a reason of their own.
constexpr int ConnectionRefused = -102;
constexpr int NameNotResolved = -105;
constexpr int NameResolutionFailed = -137;

// Runs in the application world: the page's own scripts cannot redefine what it calls.
const QString OuterHtmlScript = u"(function () {"
                                u" var root = document.documentElement;"
                                u" return root ? String(root.outerHTML) : \"\";"
                                u" })()"_s;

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

// The first of the families that is installed, or "" when none is.
QString installedFamily(const QStringList &families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return {};
}

// Japanese fonts where a page names none, as in a browser set up for Japanese: the text of a shop
// page is then shaped with one font instead of a Latin font and a fallback font for every run.
void useJapaneseFonts(QWebEngineSettings *settings)
{
    const QString gothic = installedFamily(
        {u"IPAPGothic"_s, u"IPAGothic"_s, u"Noto Sans CJK JP"_s, u"VL PGothic"_s, u"TakaoPGothic"_s});
    if (!gothic.isEmpty()) {
        settings->setFontFamily(QWebEngineSettings::StandardFont, gothic);
        settings->setFontFamily(QWebEngineSettings::SansSerifFont, gothic);
    }
    const QString mincho = installedFamily({u"IPAPMincho"_s, u"IPAMincho"_s, u"Noto Serif CJK JP"_s});
    if (!mincho.isEmpty())
        settings->setFontFamily(QWebEngineSettings::SerifFont, mincho);
}

void restrictSettings(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // The document is complete once its pictures are: a page may build its gallery from a
    // picture's load event.
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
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
    // No windows, no jump to another program's scheme: what every page of the program is kept from.
    restrictEveryPage(settings);
}

template <class Request> void rejectEvery(QWebEnginePage *page, void (QWebEnginePage::*asked)(Request))
{
    QObject::connect(page, asked, page, [](Request request) { request.reject(); });
}

void denyRequests(QWebEnginePage *page)
{
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    rejectEvery(page, &QWebEnginePage::fullScreenRequested);
    rejectEvery(page, &QWebEnginePage::quotaRequested);
    rejectEvery(page, &QWebEnginePage::registerProtocolHandlerRequested);
    rejectEvery(page, &QWebEnginePage::fileSystemAccessRequested);
    QObject::connect(page, &QWebEnginePage::selectClientCertificate, page,
                     [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    QObject::connect(page, &QWebEnginePage::certificateError, page,
                     [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    // authenticationRequired left unanswered cancels the request.
}

// What a failed navigation tells of its cause.
LoadOutcome failureOf(const QWebEngineLoadingInfo &info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return {.result = PageLoad::Failed,
                .failure = LoadFailure::HttpStatus,
                .detail = QString::number(info.errorCode())};
    switch (info.errorCode()) {
    case ConnectionRefused:
        return {.result = PageLoad::Failed, .failure = LoadFailure::Refused};
    case NameNotResolved:
    case NameResolutionFailed:
        return {.result = PageLoad::Failed, .failure = LoadFailure::HostNotFound};
    default:
        return {.result = PageLoad::Failed, .failure = LoadFailure::Other, .detail = info.errorString()};
    }
}

} // namespace

void useBrowserSwitches()
{
    constexpr char Variable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    qputenv(Variable, withBrowserSwitches(qEnvironmentVariable(Variable)).toLocal8Bit());
}

struct PageLoader::Wait
{
    QEventLoop loop;
    LoadOutcome outcome; // stays Cancelled when the loop is quit from outside
};

PageLoader::PageLoader(QObject *parent) : QObject(parent), m_profile(new QWebEngineProfile(this))
{
    // A profile without a storage name is off the record: cookies, cache and history stay in memory.
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &PageLoader::onDownloadRequested);
    restrictSettings(m_profile->settings());
    useJapaneseFonts(m_profile->settings());

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PageLoader::onTimeout);
    m_downloadWait.setSingleShot(true);
    m_downloadWait.setInterval(DownloadWaitMs);
    connect(&m_downloadWait, &QTimer::timeout, this, [this] {
        if (m_deciding)
            fail(LoadFailure::Other, m_stopText);
    });
    createPage();
}

PageLoader::~PageLoader()
{
    cancelAll();
    // The pages must go before their profile, each view before its page.
    deleteRetiredPages();
    m_view.reset();
    delete std::exchange(m_page, nullptr);
}

// A fresh page has no renderer yet: the browser starts one at its first navigation.
void PageLoader::createPage()
{
    m_page = new HiddenPage(m_profile, this);
    m_page->setObjectName(u"WebBrowser1"_s);
    m_page->setAudioMuted(true);
    denyRequests(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &PageLoader::onLoadingChanged);
    // While the document loads, the browser goes on in a new renderer or reports the failure; a
    // renderer gone while it is asked for the HTML never answers.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_deciding && m_readingNavigation == m_navigation)
            fail(LoadFailure::RendererEnded);
    });

    // Shown, so that the page is visible to its scripts and gets its frames (animation frames,
    // intersection and resize observers, scroll events), but never put on the screen, never
    // activated, and no window that keeps the program running.
    m_view = std::make_unique<QWebEngineView>();
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    m_view->setAttribute(Qt::WA_ShowWithoutActivating);
    m_view->setAttribute(Qt::WA_QuitOnClose, false);
    m_view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    restrictEveryView(m_view.get());
    m_view->setPage(m_page);
    m_view->resize(ViewportWidth, ViewportHeight);
    m_pageUsed = false;
}

// Swaps in a fresh page for the next load. The old one may be the sender of the report being
// handled, so it goes once control is back in an event loop; hidden at once, it stops drawing, and
// its renderer ends with it, whether or not its scripts ever yield.
void PageLoader::retirePage()
{
    if (!m_pageUsed)
        return;
    m_page->disconnect(this);
    m_page->setObjectName(QString());
    m_view->hide();
    m_retired.append({m_view.release(), std::exchange(m_page, nullptr)});
    QMetaObject::invokeMethod(this, &PageLoader::deleteRetiredPages, Qt::QueuedConnection);
    createPage();
}

void PageLoader::deleteRetiredPages()
{
    if (m_retired.isEmpty())
        return;
    for (const auto &[view, page] : std::exchange(m_retired, {})) {
        delete view;
        delete page;
    }
    // Reading a large page passes its HTML through several copies: between loads the program is
    // as small as before them.
    returnFreedMemory();
}

LoadOutcome PageLoader::load(const QString &urlText, int timeoutMs)
{
    ++m_navigation;
    m_downloadWait.stop(); // a navigation stopped before this one has no say any more
    const QUrl url = browserUrl(urlText);
    if (url.isEmpty()) {
        fail(urlText.trimmed().isEmpty() ? LoadFailure::NoAddress : LoadFailure::NotWebAddress);
        return m_lastOutcome;
    }
    if (isJumpInsidePage(url)) {
        // A browser neither loads nor reports anything for it: the document stays the one read.
        Q_EMIT documentComplete();
        decide({.result = PageLoad::Completed, .html = m_lastOutcome.html});
        return m_lastOutcome;
    }
    m_deciding = true;
    // A fresh page reports the start of this navigation first. A load that replaces a running one
    // continues that load's reports, and the replaced navigation reports nothing.
    m_awaitingStart = !m_page->isLoading();
    m_timeoutMs = std::max(1, timeoutMs);
    m_timer.start(m_timeoutMs);
    m_pageUsed = true;
    m_view->show();
    m_page->load(url);
    return waitForDecision();
}

bool PageLoader::isJumpInsidePage(const QUrl &url) const
{
    return url.hasFragment() && !m_deciding && m_lastOutcome.result == PageLoad::Completed &&
           url.adjusted(QUrl::RemoveFragment) == m_documentUrl.adjusted(QUrl::RemoveFragment);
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
    decide({.result = PageLoad::Cancelled});
}

void PageLoader::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_awaitingStart) {
        // Until the browser starts our navigation, nothing it reports is about our document.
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
        if (m_deciding)
            decide(failureOf(info));
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // No document: an answer that became a download, one without content, a jump to another
        // program's scheme. (A page that is done with reports nothing more: it is retired with its
        // decision.)
        if (m_deciding) {
            m_stopText = info.errorString();
            m_downloadWait.start();
        }
        return;
    }
}

void PageLoader::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    download->cancel();
    // Only the download that stopped the navigation names its failure; the page's own downloads,
    // started by its scripts while it loads, are merely refused.
    if (m_deciding && m_downloadWait.isActive() && download->page() == m_page)
        fail(LoadFailure::Download);
}

void PageLoader::onDocumentComplete()
{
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
                              self->m_documentUrl = self->m_page->url();
                              self->decide({.result = PageLoad::Completed, .html = html.toString()});
                          });
}

void PageLoader::onTimeout()
{
    if (!m_deciding)
        return;
    decide({.result = PageLoad::TimedOut, .failure = LoadFailure::TimedOut});
}

void PageLoader::fail(LoadFailure failure, const QString &detail)
{
    decide({.result = PageLoad::Failed, .failure = failure, .detail = detail});
}

void PageLoader::decide(const LoadOutcome &outcome)
{
    m_deciding = false;
    m_timer.stop();
    m_downloadWait.stop();
    m_lastOutcome = outcome;
    retirePage();
    for (Wait *wait : std::exchange(m_waits, {})) {
        wait->outcome = m_lastOutcome;
        wait->loop.exit();
    }
}
