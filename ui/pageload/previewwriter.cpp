/*
 * Puts one preview text into two web views at different zooms. The constructor first switches off
 * their scripts and takes the keyboard focus from them and their child widgets; an event filter
 * then does the same for widgets added later. The views are held by weak pointers, so writing or
 * blanking skips one already deleted.
 */
#include "ui/pageload/previewwriter.h"

#include "core/linkbuilder.h"
#include "ui/pageload/pagerestrictions.h"

#include <QChildEvent>
#include <QEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace {

void takeNoFocus(QWidget *widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
}

void restrictPreview(QWebEngineView *view, QObject *focusGuard)
{
    // These settings belong to the view's current page: a page set later would need them again.
    QWebEngineSettings *settings = view->page()->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    restrictEveryPage(settings);
    restrictEveryView(view);
    // The widget that draws the document comes and goes with the renderer.
    takeNoFocus(view);
    view->installEventFilter(focusGuard);
}

void show(QWebEngineView *view, const QString &text, qreal zoom)
{
    if (!view)
        return;
    view->setZoomFactor(zoom);
    view->setHtml(text);
}

} // namespace

PreviewWriter::PreviewWriter(QWebEngineView *actualSize, QWebEngineView *quarterSize, QObject *parent)
    : QObject(parent), m_actualSize(actualSize), m_quarterSize(quarterSize)
{
    restrictPreview(actualSize, this);
    restrictPreview(quarterSize, this);
    actualSize->setZoomFactor(1.0);
    // At 0.25 a picture 800 pixels wide takes up 200.
    quarterSize->setZoomFactor(QuarterZoom);
}

void PreviewWriter::blank()
{
    for (QWebEngineView *view : {m_actualSize.data(), m_quarterSize.data()}) {
        if (view)
            view->setUrl(QUrl(u"about:blank"_s));
    }
}

void PreviewWriter::write(const QString &imageTag)
{
    const QString text = previewText(imageTag);
    show(m_actualSize, text, 1.0);
    show(m_quarterSize, text, QuarterZoom);
}

bool PreviewWriter::eventFilter(QObject *watched, QEvent *event)
{
    // ChildPolished rather than ChildAdded: by then the child is fully constructed, so the cast to
    // QWidget works.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            takeNoFocus(child);
    }
    return QObject::eventFilter(watched, event);
}
