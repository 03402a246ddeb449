#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineView;

// The two picture previews ("WebBrowser2" at actual size, "WebBrowser3" at a quarter). Each write
// replaces the whole document by the preview text; the previews run no script, navigate nowhere of
// their own accord and take no keyboard focus (a document that takes Tab would keep it).
class PreviewWriter final : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal QuarterZoom = 0.25;

    PreviewWriter(QWebEngineView *actualSize, QWebEngineView *quarterSize, QObject *parent = nullptr);

    // Both previews to an empty document, as at start-up.
    void blank();
    // The preview text of the tag ("" gives an empty preview) into both previews.
    void write(const QString &imageTag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWebEngineView> m_actualSize;
    QPointer<QWebEngineView> m_quarterSize;
};
