#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

// A label that shows its whole text, readably: on one line at its designed font when it fits there,
// else on one line at a smaller size of that font, down to SmallestOneLine points, else on two lines,
// broken at a blank, at the largest size that two lines allow (the label then needs to be as high as
// neededHeight()). The tooltip always holds the whole text, and text() is the text as set, whatever
// draws it.
class FittingLabel final : public QLabel
{
    Q_OBJECT

public:
    static constexpr qreal SmallestOneLine = 7;
    static constexpr qreal MinimumPointSize = 6;

    explicit FittingLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The font the text is drawn in when it fits; smaller sizes of it are tried when it does not.
    void setDesignedFont(const QFont &font);
    // The lines the text is drawn in, and the height they need.
    QStringList drawnLines() const { return m_lines; }
    int neededHeight() const;

Q_SIGNALS:
    // The text went from one line to two, or back.
    void drawnLinesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    bool fitsOneLine(QFont &font) const;
    bool fitsTwoLines(QFont &font);
    qreal indent(const QFontMetricsF &metrics) const;
    qreal textRoom(const QFontMetricsF &metrics) const;

    QFont m_designed;
    QStringList m_lines;
};
