#pragma once

#include <QFont>
#include <QLabel>

// A one-line label that shows its whole text: when the text is wider than the label at the label's
// own font, it is drawn in a smaller size of that font, down to MinimumPointSize; the tooltip always
// holds the whole text. text() is the text as set, whatever size draws it.
class FittingLabel final : public QLabel
{
    Q_OBJECT

public:
    static constexpr qreal MinimumPointSize = 6.5;

    explicit FittingLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The font the text is drawn in when it fits; smaller sizes of it are tried when it does not.
    void setDesignedFont(const QFont &font);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QFont m_designed;
};
