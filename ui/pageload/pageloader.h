#pragma once

#include "core/loaddisplay.h"

#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <utility>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// Puts the engine switches of every page of this process (core/browserswitches.h) into the
// environment. The engine reads it once, when the first page or profile is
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
    // The page of the next load, or of the load under way, is the child QWebEnginePage named
    // "WebBrowser1"; a page that has served its load gives up that name.
    explicit PageLoader(QObject *parent = nullptr);
    ~PageLoader() override;

    // Navigates to the text as a browser's address bar takes it (blanks around it, a missing
    // "http://"), waits for the document and reads its HTML. Only http and https URLs are loaded.
    // An outcome other than Completed and Cancelled names its failure.
    // A jump inside the document read last (its URL with a fragment) gives that document again.
    // The load is given up after `timeoutMs` without a document, and so is a read that takes as long.
    LoadOutcome load(const QString &urlText, int timeoutMs);
    // Ends every wait at once with Cancelled and stops the page: for a window that closes.
    void cancelAll();

Q_SIGNALS:
    // The main frame's document has finished loading.
    void documentComplete();

private:
    struct Wait;

    void createPage();
    void retirePage();
    void deleteRetiredPages();
    bool isJumpInsidePage(const QUrl &url) const;
    LoadOutcome waitForDecision();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void onDocumentComplete();
    void onTimeout();
    void fail(LoadFailure failure, const QString &detail = {});
    void decide(const LoadOutcome &outcome);

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    std::unique_ptr<QWebEngineView> m_view; // lays m_page out; never on the screen
    bool m_pageUsed = false;                // m_page has navigated: it cannot serve another load
    QUrl m_documentUrl;                     // of the last document read
    QList<std::pair<QWebEngineView *, QWebEnginePage *>> m_retired; // deleted at the next chance
    QTimer m_timer;
    int m_timeoutMs = 1; // of the navigation under way
    // A stopped navigation waits this long for the download that an answer to download asks for.
    QTimer m_downloadWait;
    QString m_stopText; // the browser's words for the stop
    QList<Wait *> m_waits;
    LoadOutcome m_lastOutcome;
    quint64 m_navigation = 0; // an HTML read of an older navigation is dropped
    quint64 m_readingNavigation = 0;
    bool m_deciding = false; // the newest navigation has no outcome yet
    bool m_awaitingStart = false;
};
