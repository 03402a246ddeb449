#pragma once

#include <memory>
#include <QBasicTimer>
#include <QClipboard>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <vector>

class QMenu;
class QStyleOptionFrame;

// A one-line text box for texts of any length, edited like QLineEdit: typing, the input method,
// keyboard and mouse selection, the clipboard and the X11 selection, undo and redo, the standard
// context menu, all of the text selected when the box is entered with Tab.
//
// QLineEdit lays out and draws its whole text at every change and every repaint, which takes
// seconds for a title of ten million characters. This box lays out only the stretch of text that it
// shows, starting at the first character shown; the text itself stays whole.
class LineBox final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    // How far on each side of a position the box and its accessible text look: a caret move, a word
    // lookup, the input method's surrounding text.
    static constexpr qsizetype Reach = 512;

    explicit LineBox(QWidget *parent = nullptr);
    ~LineBox() override;

    QString text() const { return m_text; }
    // As QLineEdit: the caret goes to the end, the selection and the undo history are cleared.
    void setText(const QString &text);

    qsizetype cursorPosition() const { return m_cursor; }
    void setCursorPosition(qsizetype position);
    bool hasSelectedText() const { return m_cursor != m_anchor; }
    QString selectedText() const;
    // Where the selection starts and ends; -1 for both without a selection.
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    // Selects from `start`, `length` characters on (a negative length selects backwards).
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect();

    // Puts `text` in place of the selection, or at the caret, as a paste does.
    void insert(const QString &text);
    void copy() const;
    void cut();
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    void redo();
    bool isUndoAvailable() const { return !m_undo.empty(); }
    bool isRedoAvailable() const { return !m_redo.empty(); }

    QMenu *createStandardContextMenu();

    // The caret position nearest to a point of the box.
    qsizetype cursorPositionAt(const QPoint &point) const;
    // Where the character at `position` is drawn, in the box's coordinates; an empty rectangle while it
    // is scrolled out of sight.
    QRect characterRect(qsizetype position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void textChanged(const QString &text);
    // Only for changes made by the user (typing, pasting, undo), not by setText().
    void textEdited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // A stretch of the text, laid out on one line: what the box shows, or what a caret move or a
    // word selection looks at around the caret.
    struct Stretch
    {
        qsizetype start = 0;
        qsizetype length = 0;
        std::unique_ptr<QTextLayout> layout;
        QTextLine line() const { return layout->lineAt(0); }
        qsizetype end() const { return start + length; }
    };

    // One step of the undo history: `removed` at `position` was replaced by `inserted`.
    struct Edit
    {
        enum class Kind
        {
            Other,
            Typing,
            Erasing,
        };
        qsizetype position = 0;
        QString removed;
        QString inserted;
        qsizetype cursorBefore = 0;
        qsizetype anchorBefore = 0;
        Kind kind = Kind::Other;
    };

    bool handleKey(QKeyEvent *event);
    void stepCursor(bool forward, bool select);
    void initStyleOption(QStyleOptionFrame *option) const;
    QRect textRect() const;
    qreal textTop() const;
    int cursorWidth() const;

    Stretch layOut(qsizetype start, qsizetype length, bool withPreedit) const;
    Stretch stretchAround(qsizetype position) const;
    const Stretch &shown() const;
    void forgetShown();
    qreal shownX(qsizetype position) const;
    qsizetype startShowingUpTo(qsizetype position) const;
    void keepCursorShown();
    qsizetype positionAt(qreal x) const;

    qsizetype nextPosition(qsizetype position, QTextLayout::CursorMode mode) const;
    qsizetype previousPosition(qsizetype position, QTextLayout::CursorMode mode) const;
    void moveCursor(qsizetype position, bool keepAnchor);
    void selectWordAt(qsizetype position);

    void replace(qsizetype from, qsizetype to, const QString &with, Edit::Kind kind);
    void replaceSelection(const QString &with, Edit::Kind kind);
    void apply(qsizetype position, qsizetype length, const QString &with);
    void replayEdit(bool backwards);
    void erase(bool forward, QTextLayout::CursorMode mode);
    void textWasEdited();

    void offerSelection() const;
    void announceEdit(qsizetype position, qsizetype length, const QString &inserted);
    void announceCaret();
    void showCursor();
    void clearPreedit();
    qsizetype surroundingStart() const;

    QString m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    qsizetype m_firstShown = 0; // the first character drawn at the left edge
    mutable std::unique_ptr<Stretch> m_shown;

    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    bool m_joinEdits = false; // the next typed or erased character joins the last undo step

    QString m_preedit;
    int m_preeditCursor = 0;
    bool m_preeditHidesCursor = false;
    QList<QTextLayout::FormatRange> m_preeditFormats;

    // The caret and the selection as assistive technology last heard of them.
    qsizetype m_announcedCursor = 0;
    qsizetype m_announcedAnchor = 0;

    bool m_cursorOn = false;
    QBasicTimer m_blink;
    bool m_selectingByMouse = false;
    QBasicTimer m_tripleClick;
    QPoint m_tripleClickAt;
};
