#include "ui/textbox.h"

#include "core/boundedtext.h"
#include "core/linebreaks.h"
#include "ui/widgettext.h"

#include <algorithm>
#include <array>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace {

// How far back from a piece's full length its end may move to fall between two graphemes.
constexpr qsizetype GraphemeReach = 32;

// The end of the piece of `line` that starts at `start`: PieceLength characters on, moved back to a
// grapheme boundary so that no character (a surrogate pair, a letter with its marks) is split
// between two blocks.
qsizetype pieceEnd(QStringView line, qsizetype start)
{
    const qsizetype end = start + TextBox::PieceLength;
    if (end >= line.size())
        return line.size();
    const qsizetype from = pairStart(line, std::max(start + 1, end - GraphemeReach));
    const qsizetype to = std::min(line.size(), end + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.constData() + from, to - from);
    finder.setPosition(end - from);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return finder.position() > 0 ? from + finder.position() : end;
}

// Calls `take` with each line of a text whose lines end in CR LF, a lone CR, a lone LF or a paragraph
// separator. The breaks are looked for with indexOf, each kind once per stretch of text, so that a
// line of megabytes costs no more than a copy of it.
template <class Take> void forEachLine(QStringView text, Take take)
{
    constexpr std::array<char16_t, 3> Breaks{u'\r', u'\n', u'\u2029'};
    constexpr qsizetype NotLookedFor = -2; // and -1: none after the last one found
    std::array<qsizetype, 3> next{NotLookedFor, NotLookedFor, NotLookedFor};
    const auto find = [&](std::size_t kind, qsizetype from) {
        if (next[kind] != -1 && next[kind] < from)
            next[kind] = text.indexOf(QChar(Breaks[kind]), from);
        return next[kind];
    };
    qsizetype start = 0;
    for (;;) {
        qsizetype end = -1;
        for (std::size_t kind = 0; kind < Breaks.size(); ++kind) {
            const qsizetype at = find(kind, start);
            if (at >= 0 && (end < 0 || at < end))
                end = at;
        }
        if (end < 0) {
            take(text.sliced(start));
            return;
        }
        take(text.sliced(start, end - start));
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// Inserts a text in place of the cursor's selection, lines longer than a piece in pieces.
void insertInPieces(QTextCursor &cursor, QStringView text)
{
    QTextBlockFormat lineStart = cursor.blockFormat();
    setContinuesLine(lineStart, false);
    QTextBlockFormat piece = lineStart;
    setContinuesLine(piece, true);

    cursor.removeSelectedText();
    bool firstLine = true;
    forEachLine(text, [&](QStringView line) {
        if (!std::exchange(firstLine, false))
            cursor.insertBlock(lineStart);
        for (qsizetype start = 0; start < line.size();) {
            const qsizetype end = pieceEnd(line, start);
            if (start > 0)
                cursor.insertBlock(piece);
            cursor.insertText(line.sliced(start, end - start).toString());
            start = end;
        }
    });
}

bool deletesBackward(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) ||
           event->matches(QKeySequence::Backspace) || event->matches(QKeySequence::DeleteStartOfWord);
}

bool deletesForward(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
}

bool breaksLine(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar::ParagraphSeparator);
}

} // namespace

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString TextBox::text() const
{
    return boxText(this);
}

void TextBox::setText(const QString &text)
{
    const QString crLf = crLfText(text);
    if (crLf == boxText(this))
        return;
    QTextDocument *document = this->document();
    {
        // As setPlainText(): one change, reported once the caret stands at the start, so that a
        // handler of the change can select the new text.
        const QSignalBlocker quiet(this);
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        // One edit, laid out once, and only where the box shows it.
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        insertInPieces(cursor, text);
        cursor.endEditBlock();
        document->setUndoRedoEnabled(undo);
        setTextCursor(QTextCursor(document));
    }
    Q_EMIT textChanged();
}

QString TextBox::selectedText() const
{
    return selectedBoxText(this);
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedText());
    return data;
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The box's own caret moves along with the insertion; a handler of the change may select anew.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    insertInPieces(cursor, source->text());
    cursor.endEditBlock();
    ensureCursorVisible();
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    stepOverSeams(event);
    if (event->matches(QKeySequence::InsertParagraphSeparator))
        breakingLines([&] { QPlainTextEdit::keyPressEvent(event); });
    else
        QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (breaksLine(event->commitString()))
        breakingLines([&] { QPlainTextEdit::inputMethodEvent(event); });
    else
        QPlainTextEdit::inputMethodEvent(event);
}

// A seam between two pieces is no character: a key that moves the caret or deletes one character
// crosses it first, so that it acts on the character beyond.
void TextBox::stepOverSeams(const QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    const bool selecting =
        event->matches(QKeySequence::SelectPreviousChar) || event->matches(QKeySequence::SelectNextChar);
    if (cursor.hasSelection() && !selecting)
        return;
    const QTextCursor::MoveMode mode = selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const int position = cursor.position();
    if (deletesBackward(event) || event->matches(QKeySequence::MoveToPreviousChar) ||
        event->matches(QKeySequence::SelectPreviousChar)) {
        while (cursor.atBlockStart() && continuesLine(cursor.block()))
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
    } else if (deletesForward(event) || event->matches(QKeySequence::MoveToNextChar) ||
               event->matches(QKeySequence::SelectNextChar)) {
        while (cursor.atBlockEnd() && continuesLine(cursor.block().next()))
            cursor.movePosition(QTextCursor::NextCharacter, mode);
    }
    if (cursor.position() != position)
        setTextCursor(cursor);
}

// Runs an edit that may break a line inside a piece. Qt gives a new block the format of the one it
// splits, so the new line would count as a further piece; it starts a line instead. The edit and
// this repair are one step to undo.
template <class Edit> void TextBox::breakingLines(Edit edit)
{
    QTextCursor group = textCursor();
    const int from = group.selectionStart();
    group.beginEditBlock();
    edit();
    startLinesAfter(from, textCursor().position());
    group.endEditBlock();
    ensureCursorVisible();
}

void TextBox::startLinesAfter(int from, int to)
{
    for (QTextBlock block = document()->findBlock(from).next(); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (!continuesLine(block))
            continue;
        QTextBlockFormat format = block.blockFormat();
        setContinuesLine(format, false);
        QTextCursor(block).setBlockFormat(format);
    }
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    if (m_reportsClicks && event->button() == Qt::LeftButton)
        takeClick(event);
    else
        QPlainTextEdit::mousePressEvent(event);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_reportsClicks && event->button() == Qt::LeftButton)
        takeClick(event);
    else
        QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_reportsClicks || !m_pressed) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint moved = event->position().toPoint() - m_pressedAt;
    if ((event->buttons() & Qt::LeftButton) && moved.manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        dragSelection();
    }
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_reportsClicks && event->button() == Qt::LeftButton) {
        m_pressed = false;
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void TextBox::takeClick(QMouseEvent *event)
{
    event->accept();
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
    Q_EMIT clicked();
    // What the click selected is selected by the user: under X11 it becomes the selection to paste
    // with the middle button, as a selection made by dragging would.
    offerSelection();
}

void TextBox::offerSelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->supportsSelection() && textCursor().hasSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

void TextBox::dragSelection()
{
    if (!textCursor().hasSelection())
        return;
    // Dragging a link out copies it; the box keeps its text. Qt deletes the drag when it is over.
    auto *drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    drag->exec(Qt::CopyAction);
}
