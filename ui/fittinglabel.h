#pragma once

#include "ui/textfit.h"

#include <QFont>
#include <QLabel>

// A label that shows its whole text, readably, as fitText() fits it into the label's width (the label
// then needs to be as high as neededHeight()). The tooltip always holds the whole text, and text() is
// the text as set, whatever draws it.
class FittingLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FittingLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The font the text is drawn in when it fits; smaller sizes of it are tried when it does not.
    void setDesignedFont(const QFont &font);
    // The height the drawn lines need.
    int neededHeight() const;

Q_SIGNALS:
    // The text went from one line to two, or back.
    void drawnLinesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    bool isIndented() const;

    QFont m_designed;
    TextFit m_fit;
};
