#include "ui/accessibleinterfaces.h"

#include "core/boundedtext.h"
#include "ui/bannerpicture.h"
#include "ui/clicklabel.h"
#include "ui/linebox.h"

#include <algorithm>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace {

// How far on each side of an offset characters, words and sentences are looked for: a title may
// hold millions of characters, and a screen reader asks at every caret move.
constexpr int Reach = int(LineBox::Reach);

enum class Side
{
    Before,
    At,
    After,
};

// The positions in `text` where a character, word or sentence begins or ends, from its start to its
// end. Between two words stands an item of its own (the blanks, the punctuation), as Qt counts them.
QList<int> itemBoundaries(QStringView text, QTextBoundaryFinder::BoundaryType type)
{
    QTextBoundaryFinder finder(type, text.data(), int(text.size()));
    constexpr auto Edges = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QList<int> boundaries{0};
    for (int at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (type == QTextBoundaryFinder::Grapheme || (finder.boundaryReasons() & Edges) || at == text.size())
            boundaries << at;
    }
    return boundaries;
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// The character, word or sentence at an offset of `text`, or the one before or after it. At the end
// of the text there is none; the offsets of the answer are then those of the end. Qt's own answers
// (QAccessibleTextInterface's) go through the whole text at every question and, in Qt 6.4, loop
// forever on some (a word asked for at the end of the text). Only the stretch around the offset is
// looked at here: an item reaching further than Reach characters from the offset is cut at its edge.
QString itemNear(const QString &text, Side side, int offset, QAccessible::TextBoundaryType type, int *start,
                 int *end)
{
    const int size = int(text.size());
    if (offset == -1)
        offset = size;
    *start = *end = -1;
    if (offset < 0 || offset > size)
        return {};
    // A one-line box is one line, one paragraph and one whole.
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::NoBoundary) {
        if (side != Side::At)
            return {};
        *start = 0;
        *end = size;
        return text;
    }
    const int from = int(pairStart(text, std::max(0, offset - Reach)));
    const int to = int(pairEnd(text, std::min(size, offset + Reach)));
    const QList<int> boundaries = itemBoundaries(QStringView(text).sliced(from, to - from), finderType(type));
    // The item at the offset starts at the last boundary not after it.
    qsizetype item =
        std::upper_bound(boundaries.begin(), boundaries.end(), offset - from) - boundaries.begin() - 1;
    item += side == Side::Before ? -1 : side == Side::After ? 1 : 0;
    if (item < 0 || item + 1 >= boundaries.size()) {
        if (side == Side::At)
            *start = *end = offset;
        return {};
    }
    *start = from + boundaries[item];
    *end = from + boundaries[item + 1];
    return text.mid(*start, *end - *start);
}

// The one-line box: its text, caret and selection, and edits as the user would make them (each one
// step of the box's undo history).
class LineBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface
{
public:
    explicit LineBoxAccessible(LineBox *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        box()->selectAll();
        box()->insert(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && box()->hasSelectedText()) {
            *start = int(box()->selectionStart());
            *end = int(box()->selectionEnd());
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return int(box()->cursorPosition()); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return start < end ? box()->text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(box()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect rect = box()->characterRect(offset);
        return rect.isEmpty() ? rect : rect.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return int(box()->cursorPositionAt(box()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override
    {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override
    {
        return itemNear(box()->text(), Side::Before, offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override
    {
        return itemNear(box()->text(), Side::After, offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return itemNear(box()->text(), Side::At, offset, type, start, end);
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override
    {
        box()->setCursorPosition(offset);
        box()->insert(text);
    }
    void replaceText(int start, int end, const QString &text) override
    {
        box()->setSelection(start, end - start);
        box()->insert(text);
    }

private:
    LineBox *box() const { return static_cast<LineBox *>(widget()); }
};

// A widget whose form gives it no name reads as the text it shows.
template <class Widget> class TextNamedAccessible : public QAccessibleWidget
{
public:
    TextNamedAccessible(Widget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Name && text.isEmpty() ? shown()->text() : text;
    }

protected:
    Widget *shown() const { return static_cast<Widget *>(widget()); }
};

// A label that opens a page: a link, pressed as the mouse clicks it.
class ClickLabelAccessible final : public TextNamedAccessible<ClickLabel>
{
public:
    explicit ClickLabelAccessible(ClickLabel *label) : TextNamedAccessible(label, QAccessible::Link) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && shown()->isEnabled())
            shown()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == "LineBox"_L1)
        return new LineBoxAccessible(static_cast<LineBox *>(object));
    if (className == "ClickLabel"_L1)
        return new ClickLabelAccessible(static_cast<ClickLabel *>(object));
    if (className == "BannerPicture"_L1)
        // A step banner reads as the text it draws.
        return new TextNamedAccessible(static_cast<BannerPicture *>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

void registerAccessibleInterfaces()
{
    static const bool registered = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(registered);
}
