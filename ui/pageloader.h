#pragma once

#include <memory>
#include <optional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <QUrl>
#include <utility>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// How the wait of one load command ended.
enum class PageLoad
{
    Completed, // the browser holds the loaded document (an HTTP error page with a body included)
    TimedOut,  // no document within the time-out; the navigation was stopped
    Failed,    // the browser could not load the URL (bad URL, unreachable, refused, a download)
    Cancelled, // cancelAll(), or the event loops were told to quit
};

struct LoadOutcome
{
    PageLoad result = PageLoad::Cancelled;
    QString html; // outerHTML of the document element when Completed ("" if it has none), else ""
};

// Captions of LblStatus.
inline constexpr QStringView StatusLoading = u"Loading";
inline constexpr QStringView StatusOk = u"OK";
inline constexpr QStringView StatusTimeout = u"Timeout";
inline constexpr QStringView StatusError = u"Error";

// What the window shows after a load: the status caption, the title (nullopt keeps the title box as
// the user left it) and the picture list, which always replaces the old one.
struct LoadDisplay
{
    QString status;
    std::optional<QString> title;
    QStringList pictures;
};

LoadDisplay loadDisplay(const LoadOutcome &outcome);

// Fills the window's controls without pumping events; no list entry is selected afterwards. Any
// title box with setText() serves, as does any list with clear(), addItems() and setCurrentRow().
template <class StatusLabel, class TitleBox, class PictureList>
void showLoadDisplay(const LoadDisplay &display, StatusLabel *status, TitleBox *title, PictureList *list)
{
    status->setText(display.status);
    list->clear();
    if (display.title)
        title->setText(*display.title);
    list->addItems(display.pictures);
    list->setCurrentRow(-1);
}

// The engine switches that every page of this process is to run with, merged into the text of the
// engine's switches from the environment (QTWEBENGINE_CHROMIUM_FLAGS, "" when unset).
QString withBrowserSwitches(const QString &switches);
// Puts them into the environment. The engine reads it once, when the first page or profile is
// made: call this before (best before the QApplication).
void useBrowserSwitches();

// The hidden browser of the load command ("WebBrowser1"): a page with a private, off-the-record
// profile that runs the product page's scripts but opens no window, starts no download and is
// granted no permission. It is laid out and drawn like a page on the screen (a view that is shown
// but never put on the screen) and fetches the page's pictures, so the document read at its
// completion is the one a browser would show. Each page serves one load: once its outcome is
// decided it is torn down with its renderer, so nothing of it runs or stays in memory between loads
// and a page whose scripts never yield cannot hold up the next load. load() waits in a nested event
// loop, so the window stays responsive; a load started inside that wait decides for every wait open
// at that moment, as the newest navigation is the only one the browser goes on with.
class PageLoader final : public QObject
{
    Q_OBJECT

public:
    explicit PageLoader(int timeoutMs, QObject *parent = nullptr);
    ~PageLoader() override;

    // The page of the next load, or of the load under way.
    QWebEnginePage *page() const { return m_page; }
    // Set by the document-complete of the main frame, cleared by each load().
    bool pageLoaded() const { return m_pageLoaded; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int timeoutMs);

    // Navigates to the text as a browser's address bar takes it (blanks around it, a missing
    // "http://"), waits for the document and reads its HTML. Only http and https URLs are loaded.
    // A jump inside the document read last (its URL with a fragment) gives that document again.
    LoadOutcome load(const QString &urlText);
    // Ends every wait at once with Cancelled and stops the page: for a window that closes.
    void cancelAll();

    static QUrl browserUrl(const QString &urlText);

Q_SIGNALS:
    // The main frame's document has finished loading (PageLoaded is now set).
    void documentComplete();

private:
    struct Wait;

    void createPage();
    void retirePage();
    void deleteRetiredPages();
    bool isJumpInsidePage(const QUrl &url) const;
    LoadOutcome waitForDecision();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onDocumentComplete();
    void onTimeout();
    void decide(PageLoad result, const QString &html = {});

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    std::unique_ptr<QWebEngineView> m_view; // lays m_page out; never on the screen
    bool m_pageUsed = false;                // m_page has navigated: it cannot serve another load
    QUrl m_documentUrl;                     // of the last document read
    QList<std::pair<QWebEngineView *, QWebEnginePage *>> m_retired; // deleted at the next chance
    QTimer m_timer;
    int m_timeoutMs;
    QList<Wait *> m_waits;
    LoadOutcome m_lastOutcome;
    quint64 m_navigation = 0; // an HTML read of an older navigation is dropped
    quint64 m_readingNavigation = 0;
    bool m_deciding = false; // the newest navigation has no outcome yet
    bool m_awaitingStart = false;
    bool m_pageLoaded = false;
};
