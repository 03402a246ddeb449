#pragma once

#include <QPlainTextEdit>
#include <QPoint>
#include <QString>

// A multi-line text box of the main window (the chosen picture's URL and the three link boxes). Its
// text is a CR LF text, and every way out of the box (Ctrl+C, the context menu's copy and cut,
// dragging, the X11 selection) hands over the selection exactly as selectedText() gives it.
//
// A line longer than PieceLength is held in pieces of at most about that length, one block each:
// Qt lays out a block whole, and wrapping a block without break opportunities costs the square of
// its length, so a line of ten million characters would freeze the window. The pieces do not show in
// the text: no line break stands between them, the caret moves and deletes across a seam as across
// any two characters, and a line break typed inside a piece starts a line of its own. Only the
// drawing shows them, as a line that ends early every PieceLength characters.
class TextBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype PieceLength = 4096;

    explicit TextBox(QWidget *parent = nullptr);

    QString text() const;
    // Sets a CR LF (or LF) text; a text equal to the one the box holds raises no change. Like
    // setPlainText(), it puts the caret at the start and clears the undo history.
    void setText(const QString &text);
    QString selectedText() const;

    // While set, a left click or double click places no caret and selects nothing: the box takes the
    // focus and emits clicked(), whose handler decides what is selected. Pressing and moving then
    // drags the selection out.
    void setReportsClicks(bool reports) { m_reportsClicks = reports; }

Q_SIGNALS:
    void clicked();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    // The caret crosses a seam between pieces as any two characters, and a typed line break starts a
    // line of its own.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // A click that is reported selects nothing of its own.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    void stepOverSeams(const QKeyEvent *event);
    template <class Edit> void breakingLines(Edit edit);
    void startLinesAfter(int from, int to);
    void takeClick(QMouseEvent *event);
    void offerSelection() const;
    void dragSelection();

    bool m_reportsClicks = false;
    bool m_pressed = false;
    QPoint m_pressedAt;
};
