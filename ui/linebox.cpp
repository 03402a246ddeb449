/*
 * A single-line text editor, drawn with QTextLayout, that lays out only a stretch of its text, so
 * that very long lines stay quick to edit. Keys, mouse and input method end in replace, which
 * records the undo step and changes m_text through apply, or in moveCursor; both then run
 * keepCursorShown, which picks m_firstShown so that the caret is visible. Painting and the
 * conversions between x and position share the layout that shown() caches. Whatever changes the
 * text, the preedit text, the font, the width or m_firstShown must call forgetShown, or they work
 * on an outdated layout. Positions count UTF-16 units of m_text.
 */
#include "ui/linebox.h"

#include "core/boundedtext.h"
#include "ui/accessibleinterfaces.h"

#include <algorithm>
#include <cmath>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// QLineEdit's margins between the frame's contents and the text.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;

// The shown stretch is laid out from FirstStretch characters on, four times as many at each try
// until it is wider than the box; no more than MaxStretch (characters of no width) are ever laid out.
constexpr qsizetype FirstStretch = 256;
// The tries are 256, 1024, 4096 and 16384 characters; the loops in shown and startShowingUpTo end
// at the last one at the latest.
constexpr qsizetype MaxStretch = 16384;

// As QLineEdit shows them: control characters and breaks as blanks, so that the font draws no boxes.
QString displayed(QStringView text)
{
    // Each character is replaced by exactly one other, so that an index in the layout is also an
    // index in the stretch of m_text.
    QString shown = text.toString();
    for (QChar &c : shown) {
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = u' ';
    }
    return shown;
}

// Typed text that goes into the box (as QLineEdit takes it): no control characters, no shortcuts.
bool isTypedText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // Joiners and direction marks, typed with Ctrl+Shift on some systems.
    if (c.category() == QChar::Other_Format)
        return true;
    // Only Ctrl and Ctrl+Shift alone mark a shortcut. Other combinations go on to the test below,
    // as some keyboard layouts type characters with Ctrl+Alt.
    if (event->modifiers() == Qt::ControlModifier ||
        event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // isPrint is false for half a surrogate pair, so a character outside the basic plane is
    // recognised by its two halves.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// A menu shows what follows the TAB as the shortcut. It is text only and binds no key; the keys
// are handled in handleKey.
QString accelerator(QKeySequence::StandardKey key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
        return {};
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

LineBox::LineBox(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_MacShowFocusRect);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    registerAccessibleInterfaces();
}

LineBox::~LineBox() = default;

// Both histories are cleared even when the text is the same, since the call starts a new text: the
// positions kept in old edits would not fit it. The caret goes to the end. Only textChanged is
// emitted, and only for a real change; textEdited is left to edits.
void LineBox::setText(const QString &text)
{
    clearPreedit();
    m_undo.clear();
    m_redo.clear();
    m_joinEdits = false;
    const bool changed = text != m_text;
    if (changed) {
        // Announced while m_text still holds the old text, which announceEdit reads.
        announceEdit(0, m_text.size(), text);
        m_text = text;
        // The old scroll position may lie beyond the end of the new text.
        m_firstShown = 0;
        forgetShown();
    }
    m_cursor = m_anchor = m_text.size();
    keepCursorShown();
    if (changed)
        Q_EMIT textChanged(m_text);
}

void LineBox::setCursorPosition(qsizetype position)
{
    moveCursor(position, false);
}

QString LineBox::selectedText() const
{
    const qsizetype start = selectionStart();
    return start < 0 ? QString() : m_text.mid(start, std::abs(m_cursor - m_anchor));
}

qsizetype LineBox::selectionStart() const
{
    return hasSelectedText() ? std::min(m_cursor, m_anchor) : -1;
}

qsizetype LineBox::selectionEnd() const
{
    return hasSelectedText() ? std::max(m_cursor, m_anchor) : -1;
}

// A negative length selects backwards: setSelection(5, -2) puts the anchor at 5 and the caret at
// 3. Both ends are clamped to the text.
void LineBox::setSelection(qsizetype start, qsizetype length)
{
    const qsizetype anchor = std::clamp<qsizetype>(start, 0, m_text.size());
    m_anchor = anchor;
    moveCursor(anchor + length, true);
}

void LineBox::selectAll()
{
    m_anchor = 0;
    moveCursor(m_text.size(), true);
}

void LineBox::deselect()
{
    // The caret stays where it is, so there is nothing to scroll and only the announcement and a
    // repaint are needed.
    m_anchor = m_cursor;
    announceCaret();
    update();
}

void LineBox::insert(const QString &text)
{
    replaceSelection(text, Edit::Kind::Other);
}

void LineBox::copy() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LineBox::cut()
{
    if (!hasSelectedText())
        return;
    // Has to come first: replaceSelection leaves no selection to copy.
    copy();
    replaceSelection({}, Edit::Kind::Other);
}

void LineBox::paste(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    // With a selection, even an empty clipboard text replaces it; without one there is nothing to
    // do.
    if (!text.isEmpty() || hasSelectedText())
        replaceSelection(text, Edit::Kind::Other);
}

void LineBox::undo()
{
    replayEdit(true);
}

void LineBox::redo()
{
    replayEdit(false);
}

// Takes back (backwards) or makes again the newest edit of its history, which then goes to the other
// history: undone, the caret and the selection are as before the edit; redone, the caret follows
// what the edit put in.
void LineBox::replayEdit(bool backwards)
{
    std::vector<Edit> &from = backwards ? m_undo : m_redo;
    if (from.empty())
        return;
    Edit edit = std::move(from.back());
    from.pop_back();
    // If "ab" was typed over "x" at position 3, undo removes two characters there and puts back
    // "x"; redo removes one and puts in "ab". Both names refer into `edit`, so they are valid only
    // until it is moved to the other history.
    const QString &out = backwards ? edit.inserted : edit.removed;
    const QString &in = backwards ? edit.removed : edit.inserted;
    apply(edit.position, out.size(), in);
    m_cursor = backwards ? edit.cursorBefore : edit.position + edit.inserted.size();
    m_anchor = backwards ? edit.anchorBefore : m_cursor;
    (backwards ? m_redo : m_undo).push_back(std::move(edit));
    // Also clears m_joinEdits, so that typing after an undo or redo starts a step of its own.
    textWasEdited();
}

// The entries are enabled by the state at this moment, so a menu is made anew for each use. The
// caller sees to its deletion, as contextMenuEvent does; otherwise it lives as long as the box.
QMenu *LineBox::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"qt_edit_menu"_s);
    const auto add = [&](const char *text, QKeySequence::StandardKey key, const char *name, bool enabled,
                         auto slot) {
        // Translated in the context of QLineEdit, so that Qt's own translations of these entries
        // apply.
        QAction *action =
            menu->addAction(QCoreApplication::translate("QLineEdit", text) +
                                (key == QKeySequence::UnknownKey ? QString() : accelerator(key)),
                            this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
    };
    const bool selected = hasSelectedText();
    add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &LineBox::undo);
    add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &LineBox::redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", selected, &LineBox::cut);
    add("&Copy", QKeySequence::Copy, "edit-copy", selected, &LineBox::copy);
    add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, "edit-delete", selected,
        [this] { replaceSelection({}, Edit::Kind::Other); });
    menu->addSeparator();
    // Of no use in an empty box or when everything is selected already.
    add("Select All", QKeySequence::SelectAll, "select-all",
        !m_text.isEmpty() && std::abs(m_cursor - m_anchor) != m_text.size(), &LineBox::selectAll);
    return menu;
}

qsizetype LineBox::cursorPositionAt(const QPoint &point) const
{
    return positionAt(point.x() - textRect().left());
}

// Empty for a position outside the shown stretch, and for a character that was laid out but lies
// beyond the edge of the text area, since the result is cut to it.
QRect LineBox::characterRect(qsizetype position) const
{
    const Stretch &stretch = shown();
    if (position < stretch.start || position >= stretch.end())
        return {};
    // A surrogate pair is one character on screen, so its rectangle spans both units.
    const qsizetype next = std::min(stretch.end(), position + (m_text[position].isHighSurrogate() ? 2 : 1));
    const QRect rect = textRect();
    const qreal left = rect.left() + shownX(position);
    const qreal right = rect.left() + shownX(next);
    return QRectF(left, textTop(), right - left, QFontMetricsF(font()).height()).toAlignedRect() & rect;
}

QSize LineBox::sizeHint() const
{
    // Applies the style first, which may set another font than the one measured otherwise.
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = std::max(metrics.height(), 14) + 2 * VerticalMargin;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * HorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize LineBox::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = metrics.height() + std::max(2 * VerticalMargin, metrics.leading());
    // Room for a single character, the widest of the font.
    const int width = metrics.maxWidth();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

// The input method sees the text around the caret, not all of it: positions count from the start of
// that stretch.
QVariant LineBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Text and positions in the answers must share this start. With start at 900 and the caret at
    // 1000, the input method is told position 100, and the surrounding text begins at character
    // 900.
    const qsizetype start = surroundingStart();
    const qsizetype end = pairEnd(m_text, std::min(m_text.size(), m_cursor + Reach));
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        const QRect rect = textRect();
        const qreal x = rect.left() + shownX(m_cursor);
        return QRectF(x, textTop(), cursorWidth(), QFontMetricsF(font()).height()).toRect();
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_cursor - start);
    case Qt::ImAnchorPosition:
        // The anchor of a long selection may lie outside the stretch; it is then reported at the
        // stretch's nearer end, and ImCurrentSelection below is cut in the same way.
        return int(std::clamp(m_anchor, start, end) - start);
    case Qt::ImAbsolutePosition:
        // Counted from the start of the whole text, unlike the positions above.
        return qlonglong(m_cursor);
    case Qt::ImSurroundingText:
        return m_text.mid(start, end - start);
    case Qt::ImTextBeforeCursor:
        return m_text.mid(start, m_cursor - start);
    case Qt::ImTextAfterCursor:
        return m_text.mid(m_cursor, end - m_cursor);
    case Qt::ImCurrentSelection: {
        const qsizetype from = std::clamp(std::min(m_cursor, m_anchor), start, end);
        const qsizetype to = std::clamp(std::max(m_cursor, m_anchor), start, end);
        return m_text.mid(from, to - from);
    }
    case Qt::ImMaximumTextLength:
        // An invalid value stands for no limit.
        return QVariant();
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImReadOnly:
        return false;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// inputMethodEvent needs the same start to turn the input method's positions back into positions
// of m_text.
qsizetype LineBox::surroundingStart() const
{
    return pairStart(m_text, std::max<qsizetype>(0, m_cursor - Reach));
}

namespace {

// What a key does; `select` moves the caret and keeps the selection's other end.
enum class Op
{
    // The ops up to Cut are run by runCommand, the ones after it by the switch in handleKey. A new
    // op needs a place in one of the two, or its key is taken and does nothing.
    Undo,
    Redo,
    SelectAll,
    Copy,
    Paste,
    Cut,
    Start,
    End,
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    Delete,
    DeleteEndOfWord,
    DeleteStartOfWord,
    DeleteEndOfLine,
};

struct KeyAction
{
    QKeySequence::StandardKey key;
    Op op;
    // Read only for the caret moves; the other ops ignore it.
    bool select = false;
};

// keyAction takes the first entry that matches. A key that a platform binds to several of these
// line, block and document moves gets the same op from each, so their order does not matter.
constexpr KeyAction KeyActions[] = {
    {QKeySequence::Undo, Op::Undo},
    {QKeySequence::Redo, Op::Redo},
    {QKeySequence::SelectAll, Op::SelectAll},
    {QKeySequence::Copy, Op::Copy},
    {QKeySequence::Paste, Op::Paste},
    {QKeySequence::Cut, Op::Cut},
    // A line box is a line, a block and a document at once.
    // clang-format off
    {QKeySequence::MoveToStartOfLine, Op::Start},       {QKeySequence::MoveToStartOfBlock, Op::Start},
    {QKeySequence::MoveToStartOfDocument, Op::Start},   {QKeySequence::SelectStartOfLine, Op::Start, true},
    {QKeySequence::SelectStartOfBlock, Op::Start, true}, {QKeySequence::SelectStartOfDocument, Op::Start, true},
    {QKeySequence::MoveToEndOfLine, Op::End},           {QKeySequence::MoveToEndOfBlock, Op::End},
    {QKeySequence::MoveToEndOfDocument, Op::End},       {QKeySequence::SelectEndOfLine, Op::End, true},
    {QKeySequence::SelectEndOfBlock, Op::End, true},    {QKeySequence::SelectEndOfDocument, Op::End, true},
    // clang-format on
    {QKeySequence::MoveToNextChar, Op::NextChar},
    {QKeySequence::SelectNextChar, Op::NextChar, true},
    {QKeySequence::MoveToPreviousChar, Op::PreviousChar},
    {QKeySequence::SelectPreviousChar, Op::PreviousChar, true},
    {QKeySequence::MoveToNextWord, Op::NextWord},
    {QKeySequence::SelectNextWord, Op::NextWord, true},
    {QKeySequence::MoveToPreviousWord, Op::PreviousWord},
    {QKeySequence::SelectPreviousWord, Op::PreviousWord, true},
    {QKeySequence::Delete, Op::Delete},
    {QKeySequence::DeleteEndOfWord, Op::DeleteEndOfWord},
    {QKeySequence::DeleteStartOfWord, Op::DeleteStartOfWord},
    {QKeySequence::DeleteEndOfLine, Op::DeleteEndOfLine},
};

const KeyAction *keyAction(const QKeyEvent *event)
{
    for (const KeyAction &action : KeyActions) {
        // Compares with the bindings of the platform, so the table names meanings and not keys.
        if (event->matches(action.key))
            return &action;
    }
    return nullptr;
}

bool isBackspace(const QKeyEvent *event)
{
    // Shift makes no difference. With Ctrl or Alt held, the key is left to the table, where it may
    // delete a word.
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

// A key that the box takes before the window's shortcuts do.
bool isEditingKey(const QKeyEvent *event)
{
    if (keyAction(event))
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // With Ctrl, Alt or Meta held, a key that is not in the table belongs to the window's
    // shortcuts.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        // Qt numbers the keys that stand for characters below Key_Escape, so a plain letter is
        // typed here even if the window has it as a shortcut.
        return event->key() < Qt::Key_Escape;
    }
}

// The keys' edit commands, which look neither at the caret nor at Shift.
bool runCommand(LineBox &box, Op op)
{
    using Command = void (*)(LineBox &);
    // clang-format off
    static constexpr std::pair<Op, Command> Commands[] = {
        {Op::Undo, [](LineBox &b) { b.undo(); }},   {Op::Redo, [](LineBox &b) { b.redo(); }},
        {Op::Copy, [](LineBox &b) { b.copy(); }},   {Op::Paste, [](LineBox &b) { b.paste(); }},
        {Op::Cut, [](LineBox &b) { b.cut(); }},     {Op::SelectAll, [](LineBox &b) { b.selectAll(); }},
    };
    // clang-format on
    for (const auto &[command, run] : Commands) {
        if (command == op) {
            run(box);
            return true;
        }
    }
    // Tells handleKey to go on to its own switch.
    return false;
}

} // namespace

bool LineBox::event(QEvent *event)
{
    // Accepting this event makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut; the editing itself happens in keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride && isEditingKey(static_cast<QKeyEvent *>(event)))
        event->accept();
    return QWidget::event(event);
}

void LineBox::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event)) {
        // An ignored key goes on to the parent, so that Return and Escape can still reach the
        // dialog.
        event->ignore();
        return;
    }
    event->accept();
    // Under X11 whatever the keys selected is the selection to paste with the middle button.
    offerSelection();
}

bool LineBox::handleKey(QKeyEvent *event)
{
    using Mode = QTextLayout::CursorMode;
    // Backspace is looked at on its own because the table has no entry for it.
    if (isBackspace(event)) {
        erase(false, Mode::SkipCharacters);
        return true;
    }
    const KeyAction *action = keyAction(event);
    // Text is tried only after the table, so that a key bound to an action is not typed.
    if (!action) {
        if (!isTypedText(event))
            return false;
        // As Typing, so that characters typed in a row become one undo step.
        replaceSelection(event->text(), Edit::Kind::Typing);
        return true;
    }
    if (runCommand(*this, action->op))
        return true;
    const bool select = action->select;
    switch (action->op) {
    case Op::Start:
        moveCursor(0, select);
        break;
    case Op::End:
        moveCursor(m_text.size(), select);
        break;
    case Op::NextChar:
    case Op::PreviousChar:
        stepCursor(action->op == Op::NextChar, select);
        break;
    case Op::NextWord:
    case Op::PreviousWord:
        moveCursor(action->op == Op::NextWord ? nextPosition(m_cursor, Mode::SkipWords)
                                              : previousPosition(m_cursor, Mode::SkipWords),
                   select);
        break;
    case Op::Delete:
        erase(true, Mode::SkipCharacters);
        break;
    case Op::DeleteEndOfWord:
        erase(true, Mode::SkipWords);
        break;
    case Op::DeleteStartOfWord:
        erase(false, Mode::SkipWords);
        break;
    case Op::DeleteEndOfLine:
        // Without a selection, everything from the caret on is selected and then cut, so it lands
        // on the clipboard. At the end of the text the selection stays empty and cut does nothing.
        if (!hasSelectedText())
            setSelection(m_cursor, m_text.size() - m_cursor);
        cut();
        break;
    default: // a command
        break;
    }
    return true;
}

// An arrow key moves by a grapheme; with a selection and no Shift, it ends the selection at its edge,
// as in QLineEdit.
void LineBox::stepCursor(bool forward, bool select)
{
    // With 3 to 7 selected, Right puts the caret at 7 and Left at 3, whichever end it was at.
    if (!select && hasSelectedText()) {
        moveCursor(forward ? std::max(m_cursor, m_anchor) : std::min(m_cursor, m_anchor), false);
        return;
    }
    constexpr auto ByGrapheme = QTextLayout::SkipCharacters;
    moveCursor(forward ? nextPosition(m_cursor, ByGrapheme) : previousPosition(m_cursor, ByGrapheme), select);
}

// Backspace takes back the last character typed, a letter's mark alone included; Delete and the
// word deletions take whole graphemes.
void LineBox::erase(bool forward, QTextLayout::CursorMode mode)
{
    if (hasSelectedText()) {
        replaceSelection({}, Edit::Kind::Other);
        return;
    }
    if (forward) {
        // At the end of the text both positions are equal, and replace returns without an undo
        // step.
        replace(m_cursor, nextPosition(m_cursor, mode), {}, Edit::Kind::Erasing);
        return;
    }
    // After "e" and a combining accent, Backspace goes back by one unit and leaves the "e"; after
    // a surrogate pair it goes back by two, so that no half is left. At position 0 the range is
    // empty.
    qsizetype from = m_cursor;
    if (mode == QTextLayout::SkipWords)
        from = previousPosition(m_cursor, mode);
    else if (from > 0)
        from -= (from > 1 && m_text[from - 1].isLowSurrogate() && m_text[from - 2].isHighSurrogate()) ? 2 : 1;
    replace(from, m_cursor, {}, Edit::Kind::Erasing);
}

void LineBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Taken before any edit, because the Selection attribute below counts from the start of the
    // stretch that the input method was given, and the edits move the caret.
    const qsizetype surrounding = surroundingStart();
    // An event that only repeats the present preedit text is no input and must not delete the
    // selection.
    const bool input = !event->commitString().isEmpty() || event->preeditString() != m_preedit ||
                       event->replacementLength() > 0;
    if (input && hasSelectedText())
        replaceSelection({}, Edit::Kind::Other);
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        // The replacement counts from the caret: at caret 10, start -3 and length 3 replace 7 to
        // 10. Clamping keeps a range that the input method got wrong within the text.
        const qsizetype from = std::clamp<qsizetype>(m_cursor + event->replacementStart(), 0, m_text.size());
        const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), from, m_text.size());
        replace(from, to, event->commitString(), Edit::Kind::Typing);
    }
    // The preedit text never enters m_text; layOut puts it into the layout. A change of it alone
    // therefore emits no signal and makes no undo step.
    m_preedit = event->preeditString();
    // Without a Cursor attribute the caret stands, visible, at the end of the preedit text.
    m_preeditCursor = int(m_preedit.size());
    m_preeditHidesCursor = false;
    m_preeditFormats.clear();
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection) {
            m_anchor = std::clamp<qsizetype>(surrounding + attribute.start, 0, m_text.size());
            m_cursor = std::clamp<qsizetype>(m_anchor + attribute.length, 0, m_text.size());
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = attribute.start;
            // A Cursor attribute of length 0 asks for a hidden caret.
            m_preeditHidesCursor = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                m_preeditFormats.append({attribute.start, attribute.length, format});
        }
    }
    forgetShown();
    keepCursorShown();
    showCursor();
    // Makes the input method ask for the caret's rectangle again, so that its window follows.
    updateMicroFocus();
    event->accept();
}

void LineBox::clearPreedit()
{
    // Spares the cached layout when there is no preedit text in it.
    if (m_preedit.isEmpty())
        return;
    m_preedit.clear();
    m_preeditFormats.clear();
    forgetShown();
}

void LineBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // A press soon after a double click, and near it, is the third click and selects everything.
    // It returns before m_selectingByMouse is set, so a small move of the mouse does not shrink
    // the selection.
    if (m_tripleClick.isActive() &&
        (at - m_tripleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        offerSelection();
        return;
    }
    m_selectingByMouse = true;
    // With Shift the anchor stays, and the click extends the selection.
    moveCursor(positionAt(event->position().x() - textRect().left()), event->modifiers() & Qt::ShiftModifier);
}

void LineBox::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag begun by a press in mousePressEvent selects. Beyond the left edge, positionAt
    // gives ever earlier positions, and moveCursor scrolls to them.
    if (m_selectingByMouse && (event->buttons() & Qt::LeftButton))
        moveCursor(positionAt(event->position().x() - textRect().left()), true);
}

void LineBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_selectingByMouse = false;
        // Offered once the button is released, not at each move of the drag.
        offerSelection();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
               rect().contains(event->position().toPoint())) {
        paste(QClipboard::Selection);
    }
}

void LineBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Moves before the release then leave the selected word as it is.
    m_selectingByMouse = false;
    selectWordAt(positionAt(event->position().x() - textRect().left()));
    m_tripleClick.start(QApplication::doubleClickInterval(), this);
    m_tripleClickAt = event->position().toPoint();
    offerSelection();
}

void LineBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineBox::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Reached by keyboard, the box selects its text ready to be typed over, unless a selection was
    // kept. A click does not select all, as it places the caret.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    showCursor();
    QWidget::focusInEvent(event);
}

void LineBox::focusOutEvent(QFocusEvent *event)
{
    m_blink.stop();
    m_cursorOn = false;
    const Qt::FocusReason reason = event->reason();
    // The selection survives a switch to another window and the opening of a popup; the commands
    // of the context menu need it.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    update();
    QWidget::focusOutEvent(event);
}

void LineBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_cursorOn = !m_cursorOn;
        update();
    } else if (event->timerId() == m_tripleClick.timerId()) {
        // The time for a third click is over.
        m_tripleClick.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

void LineBox::resizeEvent(QResizeEvent *event)
{
    // How much text has to be laid out depends on the width of the box.
    forgetShown();
    keepCursorShown();
    QWidget::resizeEvent(event);
}

void LineBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Font and style decide the widths of the characters and the text area.
        forgetShown();
        keepCursorShown();
    }
    QWidget::changeEvent(event);
}

void LineBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect rect = textRect();
    painter.setClipRect(rect);
    const Stretch &stretch = shown();
    // A glyph of a fallback font may rise higher than the box's own font: the baseline stays put.
    const qreal rise = stretch.line().ascent() - QFontMetricsF(font()).ascent();
    // If the line's ascent is 18 and the box's font has 14, the rise is 4: the layout starts 4
    // higher, and its baseline is still 14 below textTop.
    const QPointF origin(rect.left(), textTop() - rise);
    QList<QTextLayout::FormatRange> selections;
    // The layout knows only the stretch, so the selection is cut to it and counted from its start:
    // with a stretch from 100 on, a selection from 90 to 120 is drawn from 0 with length 20.
    const qsizetype from = std::max(std::min(m_cursor, m_anchor), stretch.start);
    const qsizetype to = std::min(std::max(m_cursor, m_anchor), stretch.end());
    if (to > from) {
        QTextLayout::FormatRange selection;
        selection.start = int(from - stretch.start);
        selection.length = int(to - from);
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selection);
    }
    painter.setPen(palette().color(QPalette::Text));
    stretch.layout->draw(&painter, origin, selections, rect);
    // A caret outside the stretch has no place in this layout. Within it, its index is moved on by
    // its place in the preedit text.
    if (hasFocus() && m_cursorOn && !m_preeditHidesCursor && m_cursor >= stretch.start &&
        m_cursor <= stretch.end())
        stretch.layout->drawCursor(
            &painter, origin, int(m_cursor - stretch.start) + int(m_preedit.isEmpty() ? 0 : m_preeditCursor),
            cursorWidth());
}

// Shared by the size hints, textRect and paintEvent, so that they all reckon with the same frame.
void LineBox::initStyleOption(QStyleOptionFrame *option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// The x values of shownX and positionAt count from the left of this rectangle, so callers add or
// subtract it.
QRect LineBox::textRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.adjusted(HorizontalMargin, 0, -HorizontalMargin, 0);
}

qreal LineBox::textTop() const
{
    const QRect rect = textRect();
    // Centres a line of the box's font. The 1 rounds an odd rest up: a height of 20 and a font of
    // 15 give 3.
    return rect.top() + (rect.height() - QFontMetrics(font()).height() + 1) / 2;
}

int LineBox::cursorWidth() const
{
    return style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
}

// Lays out text from `start` on, `length` characters, with the input method's text at the caret.
LineBox::Stretch LineBox::layOut(qsizetype start, qsizetype length, bool withPreedit) const
{
    Stretch stretch;
    stretch.start = start;
    stretch.length = length;
    stretch.layout =
        std::make_unique<QTextLayout>(displayed(QStringView(m_text).mid(start, length)), font(), this);
    stretch.layout->setCacheEnabled(true);
    // The preedit text belongs at the caret, so a stretch without the caret is laid out without
    // it.
    if (withPreedit && !m_preedit.isEmpty() && m_cursor >= start && m_cursor <= start + length) {
        const int at = int(m_cursor - start);
        stretch.layout->setPreeditArea(at, m_preedit);
        QList<QTextLayout::FormatRange> formats = m_preeditFormats;
        // The input method counts its formats from the start of the preedit text, the layout from
        // the start of the stretch.
        for (QTextLayout::FormatRange &format : formats)
            format.start += at;
        stretch.layout->setFormats(formats);
    }
    stretch.layout->beginLayout();
    // No line width is set, so the whole stretch stays on a single line.
    stretch.layout->createLine();
    stretch.layout->endLayout();
    return stretch;
}

// The text around a position, for moving the caret and finding words without the whole text.
LineBox::Stretch LineBox::stretchAround(qsizetype position) const
{
    const qsizetype start = pairStart(m_text, std::max<qsizetype>(0, position - Reach));
    const qsizetype end = pairEnd(m_text, std::min(m_text.size(), position + Reach));
    // Without the preedit text, indexes in this layout differ from positions in m_text only by the
    // start.
    return layOut(start, end - start, false);
}

const LineBox::Stretch &LineBox::shown() const
{
    // The reference holds until the next forgetShown.
    if (m_shown)
        return *m_shown;
    const qreal room = textRect().width();
    for (qsizetype length = FirstStretch;; length *= 4) {
        const qsizetype end =
            pairEnd(m_text, std::min(m_text.size(), m_firstShown + std::min(length, MaxStretch)));
        Stretch stretch = layOut(m_firstShown, end - m_firstShown, true);
        // Enough when it overfills the box or reaches the end of the text. With a box 3000 wide
        // and characters 8 wide, 256 of them give 2048, which is too little; the next try, 1024,
        // gives 8192 and is kept.
        if (stretch.line().naturalTextWidth() > room || end == m_text.size() || length >= MaxStretch) {
            m_shown = std::make_unique<Stretch>(std::move(stretch));
            return *m_shown;
        }
    }
}

void LineBox::forgetShown()
{
    m_shown.reset();
}

// Where the caret at `position` stands, from the left of the text area; beyond the right edge when
// the position is not in the shown stretch.
qreal LineBox::shownX(qsizetype position) const
{
    const Stretch &stretch = shown();
    if (position < stretch.start || position > stretch.end())
        return position < stretch.start ? 0 : textRect().width() + 1;
    int index = int(position - stretch.start);
    // The layout holds the preedit text from the caret on. With a stretch from 10, the caret at 15
    // and a preedit text of 3 whose own caret is at 1, position 15 becomes index 6 and position 16
    // index 9.
    if (!m_preedit.isEmpty() && position >= m_cursor)
        index += position == m_cursor ? m_preeditCursor : int(m_preedit.size());
    return stretch.line().cursorToX(index);
}

// The first character to show so that the text up to `position` ends at the right edge, or the
// start of the text when all of it up to there fits.
qsizetype LineBox::startShowingUpTo(qsizetype position) const
{
    // Leaves room for the caret itself, and stays positive in a box narrower than that.
    const qreal room = std::max<qreal>(1, textRect().width() - cursorWidth());
    // The preedit text stands after `position`, and all of it is to be shown too.
    const int preedit = position == m_cursor && !m_preedit.isEmpty() ? int(m_preedit.size()) : 0;
    for (qsizetype length = FirstStretch;; length *= 4) {
        const qsizetype start =
            pairStart(m_text, std::max<qsizetype>(0, position - std::min(length, MaxStretch)));
        const Stretch stretch = layOut(start, position - start, true);
        const QTextLine line = stretch.line();
        const qreal width = line.cursorToX(int(position - start) + preedit);
        if (width <= room) {
            // Everything laid out fits: that is final at the start of the text or at the longest
            // try, otherwise a longer stretch is laid out.
            if (start == 0 || length >= MaxStretch)
                return start;
            continue;
        }
        // What is too wide is cut off at the left. With a width of 500 and room for 300 the cut is
        // at 200; xToCursor gives the nearest boundary, and if that is at 196, the next one is
        // taken, as 304 would not fit.
        int first = line.xToCursor(width - room, QTextLine::CursorBetweenCharacters);
        if (line.cursorToX(first) < width - room)
            first = stretch.layout->nextCursorPosition(first);
        // `first` may lie within the preedit text, beyond `position`.
        return std::min(position, start + first);
    }
}

// Scrolls so that the caret is shown, and so that no room is left at the right while text stands
// hidden at the left.
void LineBox::keepCursorShown()
{
    const qreal room = textRect().width() - cursorWidth();
    // A caret left of the shown text becomes its first character. After a deletion this also
    // brings m_firstShown back within the text.
    if (m_cursor < m_firstShown) {
        m_firstShown = m_cursor;
        forgetShown();
    } else if (m_cursor > shown().end() || shownX(m_cursor) > room) {
        m_firstShown = startShowingUpTo(m_cursor);
        forgetShown();
    }
    // Happens when text is deleted near the end or the box grows. The new start is taken only if
    // it shows more than before.
    if (m_firstShown > 0 && shown().end() == m_text.size() && shown().line().naturalTextWidth() < room) {
        const qsizetype start = startShowingUpTo(m_text.size());
        if (start < m_firstShown) {
            m_firstShown = start;
            forgetShown();
        }
    }
    // m_cursor and m_anchor must both be final before keepCursorShown is called, as they are
    // announced from here.
    announceCaret();
    update();
}

// The caret position under a point `x` from the left of the text area. Left of it, the text scrolls
// back about as many characters as would fill the distance.
qsizetype LineBox::positionAt(qreal x) const
{
    if (x < 0 && m_firstShown > 0) {
        const qreal average = std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
        // At x = -25 and an average width of 8, this is 4 characters back.
        const qsizetype back = std::max<qsizetype>(1, qsizetype(std::ceil(-x / average)));
        // One is added because previousPosition gives a boundary before its argument: asked from
        // 97, it can give 96 itself, or the start of the grapheme that 96 is in.
        return previousPosition(std::max<qsizetype>(0, m_firstShown - back) + 1, QTextLayout::SkipCharacters);
    }
    const Stretch &stretch = shown();
    int index = stretch.line().xToCursor(std::max<qreal>(0, x), QTextLine::CursorBetweenCharacters);
    if (!m_preedit.isEmpty() && m_cursor >= stretch.start && m_cursor <= stretch.end()) {
        const int at = int(m_cursor - stretch.start);
        // Points on the preedit text belong to the caret. With the caret at index 5 and a preedit
        // text of 3, index 7 gives 5 and index 9 gives 6.
        if (index > at)
            index = std::max(at, index - int(m_preedit.size()));
    }
    return stretch.start + index;
}

qsizetype LineBox::nextPosition(qsizetype position, QTextLayout::CursorMode mode) const
{
    if (position >= m_text.size())
        return m_text.size();
    // The search sees no farther than this stretch, so a word that reaches beyond it is crossed in
    // several steps.
    const Stretch around = stretchAround(position);
    return around.start + around.layout->nextCursorPosition(int(position - around.start), mode);
}

qsizetype LineBox::previousPosition(qsizetype position, QTextLayout::CursorMode mode) const
{
    if (position <= 0)
        return 0;
    const Stretch around = stretchAround(position);
    return around.start + around.layout->previousCursorPosition(int(position - around.start), mode);
}

void LineBox::moveCursor(qsizetype position, bool keepAnchor)
{
    m_cursor = std::clamp<qsizetype>(position, 0, m_text.size());
    if (!keepAnchor)
        m_anchor = m_cursor;
    // A move of the caret ends the running undo step, so that what is typed next is undone
    // separately.
    m_joinEdits = false;
    keepCursorShown();
    showCursor();
}

// As QLineEdit: the word under the position, without the blanks after it.
void LineBox::selectWordAt(qsizetype position)
{
    // Starting one farther on, the search back finds the word that begins at `position` and not
    // the one before. In "foo bar", position 4 gives start 4 and end 7.
    const qsizetype next = std::min(position + 1, m_text.size());
    const qsizetype start = previousPosition(next, QTextLayout::SkipWords);
    qsizetype end = nextPosition(start, QTextLayout::SkipWords);
    // SkipWords also passes the blanks after a word: in "foo bar", position 1 gives 0 to 4, cut
    // back here to 0 to 3.
    while (end > position && end > start && m_text[end - 1].isSpace())
        --end;
    m_anchor = start;
    moveCursor(end, true);
}

void LineBox::replaceSelection(const QString &with, Edit::Kind kind)
{
    // Without a selection both ends are the caret, and the text is inserted there.
    replace(std::min(m_cursor, m_anchor), std::max(m_cursor, m_anchor), with, kind);
}

// Every change of the text: one undo step, or part of the last one while characters are typed or
// erased one after another.
void LineBox::replace(qsizetype from, qsizetype to, const QString &with, Edit::Kind kind)
{
    // No change, so neither an undo step nor a signal, and the redo history is kept.
    if (from == to && with.isEmpty())
        return;
    Edit *last = m_undo.empty() ? nullptr : &m_undo.back();
    const bool join = m_joinEdits && last && last->kind == kind && kind != Edit::Kind::Other;
    // Typing joins when it goes on where the last insertion ended: "a" put in at 5 ends at 6, and
    // "b" typed at 6 makes it "ab".
    if (join && kind == Edit::Kind::Typing && from == to && last->position + last->inserted.size() == from) {
        last->inserted += with;
    } else if (join && kind == Edit::Kind::Erasing && with.isEmpty() && to == last->position) {
        // Backspace works towards the start: erasing "c" and then "b" of "abc" makes the step
        // "bc", and its position moves back with it.
        last->removed.prepend(m_text.mid(from, to - from));
        last->position = from;
    } else if (join && kind == Edit::Kind::Erasing && with.isEmpty() && from == last->position) {
        // Delete stays at one position and takes what follows, so the removed text grows at its
        // end.
        last->removed += m_text.mid(from, to - from);
    } else {
        // Text, caret and anchor are kept as they are before the change, so this must come before
        // apply.
        m_undo.push_back({from, m_text.mid(from, to - from), with, m_cursor, m_anchor, kind});
    }
    // The undone edits were made to a text that no longer exists, and their positions would not
    // fit this one.
    m_redo.clear();
    apply(from, to - from, with);
    m_cursor = m_anchor = from + with.size();
    textWasEdited();
    // Set last, because textWasEdited clears it.
    m_joinEdits = kind != Edit::Kind::Other;
}

// Changes the text alone; the caller keeps the histories and must set caret and anchor afterwards,
// before textWasEdited, because they may now lie beyond the end.
void LineBox::apply(qsizetype position, qsizetype length, const QString &with)
{
    announceEdit(position, length, with);
    m_text.replace(position, length, with);
    forgetShown();
}

void LineBox::textWasEdited()
{
    m_joinEdits = false;
    keepCursorShown();
    showCursor();
    // The signals come last, when text, caret and scroll position agree, since a slot may read or
    // change the box.
    Q_EMIT textEdited(m_text);
    Q_EMIT textChanged(m_text);
}

void LineBox::offerSelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Only some platforms, such as X11, have this second clipboard. Without a selection its
    // content is left alone.
    if (clipboard->supportsSelection() && hasSelectedText())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// Tells a screen reader of an edit about to be made: `length` characters at `position` are to be
// replaced by `inserted`. Nothing is copied while none listens.
void LineBox::announceEdit(qsizetype position, qsizetype length, const QString &inserted)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(this, int(position), m_text.mid(position, length), inserted);
    QAccessible::updateAccessibility(&event);
}

void LineBox::announceCaret()
{
    if (!QAccessible::isActive())
        return;
    // An empty selection is none, wherever the caret stands.
    const auto selection = [](qsizetype cursor, qsizetype anchor) {
        using Range = std::pair<qsizetype, qsizetype>;
        // With one value for every empty selection, a caret that moves without selecting is
        // announced as a move and not as a changed selection.
        return cursor == anchor ? Range(-1, -1) : Range(std::min(cursor, anchor), std::max(cursor, anchor));
    };
    const bool selectionChanged =
        selection(m_cursor, m_anchor) != selection(m_announcedCursor, m_announcedAnchor);
    const bool cursorMoved = m_cursor != m_announcedCursor;
    // Remembered before the events are sent, so that a call made in answer to one finds nothing
    // new to announce.
    m_announcedCursor = m_cursor;
    m_announcedAnchor = m_anchor;
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(this, int(std::min(m_cursor, m_anchor)),
                                            int(std::max(m_cursor, m_anchor)));
        event.setCursorPosition(int(m_cursor));
        QAccessible::updateAccessibility(&event);
    }
    if (cursorMoved) {
        QAccessibleTextCursorEvent event(this, int(m_cursor));
        QAccessible::updateAccessibility(&event);
    }
}

void LineBox::showCursor()
{
    // Visible at once after each edit or move, not only at the next blink.
    m_cursorOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one showing and one hiding, so timerEvent switches at half of it: 1000
    // ms gives 500. Below 2 the half would be 0, and the caret stays on without blinking.
    if (hasFocus() && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    update();
}
