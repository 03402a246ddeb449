/*
 * Holds the limits shared by the page loader and the previews, so a change here reaches both;
 * whether scripts run is left alone, as the loader switches them on and the previews off.
 */
#include "ui/pageload/pagerestrictions.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

void restrictEveryPage(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void restrictEveryView(QWebEngineView *view)
{
    view->setAcceptDrops(false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
}
