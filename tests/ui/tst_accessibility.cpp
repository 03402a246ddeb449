// The windows as assistive technology finds them: every control a user acts on has a name, the
// one-line title box answers as an editable text, and the help labels are links that can be pressed.

#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/clicklabel.h"
#include "ui/codesettingsdialog.h"
#include "ui/disclaimerdialog.h"
#include "ui/historydialog.h"
#include "ui/linebox.h"
#include "ui/shell.h"

#include <memory>
#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBoundaryFinder>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// The roles of what a user acts on.
bool isInteractive(QAccessible::Role role)
{
    // Built once, on the first call. A role missing here is passed over when names are checked,
    // but a focusable widget that answers with such a role is reported as a fault, so a new kind
    // of control needs its role added.
    static const std::set<QAccessible::Role> Roles{
        QAccessible::PushButton, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::EditableText,
        QAccessible::List,       QAccessible::ListItem, QAccessible::Link,        QAccessible::ComboBox,
        QAccessible::SpinBox,    QAccessible::Slider,   QAccessible::ButtonMenu,  QAccessible::MenuItem,
        QAccessible::Table,
    };
    return Roles.contains(role);
}

// A copy of what one interface answered during the walk, so the checks can go over the list
// several times without asking the interfaces again.
struct Answer
{
    QString objectName;
    QAccessible::Role role;
    QString name;
    QString description;
};

// Every interface under `top`, child interfaces included, as assistive technology walks them.
void walk(QAccessibleInterface *top, QList<Answer> &answers, QSet<QObject *> &reached)
{
    // `top` is dereferenced at once, so it must not be null, and it is not recorded itself: the
    // answers begin with its children.
    for (int i = 0; i < top->childCount(); ++i) {
        QAccessibleInterface *child = top->child(i);
        // A missing or invalid child is skipped together with whatever lies below it.
        if (!child || !child->isValid())
            continue;
        // Parts such as the items of a list can have an interface but no QObject. They are still
        // recorded, with an empty object name, and do not enter `reached`.
        QObject *object = child->object();
        if (object)
            reached.insert(object);
        answers.append({object ? object->objectName() : QString(), child->role(),
                        child->text(QAccessible::Name), child->text(QAccessible::Description)});
        // The walk goes depth first, so a parent stands in `answers` before its children.
        walk(child, answers, reached);
    }
}

// A window to look at, with what it needs around it.
struct Shown
{
    // `which` is compared with three window names, and any other value builds the disclaimer.
    // "Kakunin" in the test rows gets there that way, and so would a misspelt name.
    explicit Shown(const QString &which)
    {
        if (which == u"Lanvoro"_s) {
            main = std::make_unique<Started>(QStringList{u"SizeChangeVisible | 1"_s});
            main->choosePicture({u"http://image.rakuten.co.jp/shop/cabinet/a.jpg"_s}, -1);
            window = main->window.get();
        } else if (which == u"frmHistory"_s) {
            dialog = std::make_unique<HistoryDialog>(emptyFolder.path(),
                                                     HistoryDependencies{loopbackNetworkAccess}, checks);
            window = dialog.get();
        } else if (which == u"GetA8mat"_s) {
            dialog = std::make_unique<CodeSettingsDialog>(state, QPoint(0, 0), openNowhere);
            window = dialog.get();
        } else {
            dialog = std::make_unique<DisclaimerDialog>(state, fixedClock());
            window = dialog.get();
        }
        window->show();
        // A failed QVERIFY in here would leave the constructor but not the test that called it, so
        // the result is kept in `exposed` for the test to check first.
        exposed = QTest::qWaitForWindowExposed(window);
    }

    // Members are destroyed in reverse order. The state, the folder and the checks are declared
    // before `main` and `dialog`, so they are still there while the windows that were given them
    // are torn down.
    ProgramState state;
    QTemporaryDir emptyFolder;
    LinkChecks checks;
    std::unique_ptr<Started> main;
    std::unique_ptr<QDialog> dialog;
    // Points into whichever of `main` or `dialog` was filled and owns nothing.
    QWidget *window = nullptr;
    bool exposed = false;
};

// Null when the object has no interface or its interface is not a text. The tests that use it pass
// the result on without a check, so a box that stops being a text crashes them instead of failing
// a comparison.
QAccessibleTextInterface *textOf(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->textInterface() : nullptr;
}

using Boundary = QAccessible::TextBoundaryType;

// An empty text with -1..-1, the default, stands for "no such item". An empty text at a real
// offset, such as 19..19, is a different answer, and the comparison of all three fields keeps them
// apart.
struct Item
{
    QString text;
    int start = -1;
    int end = -1;
    friend bool operator==(const Item &, const Item &) = default;
};

// QCOMPARE finds this overload by the type of its arguments and prints both sides with it when
// they differ, for example [Gift] 0..4. The text is cut to 80 characters to keep the message
// readable.
char *toString(const Item &item)
{
    return QTest::toString(u"[%1] %2..%3"_s.arg(item.text.left(80)).arg(item.start).arg(item.end));
}

// `side` is "before" or "at"; any other value asks for the item after. The interface writes the
// bounds straight into the item through the two pointers.
Item itemNear(QAccessibleTextInterface *text, const QString &side, int offset, Boundary type)
{
    Item item;
    item.text = side == u"before"_s ? text->textBeforeOffset(offset, type, &item.start, &item.end)
                : side == u"at"_s   ? text->textAtOffset(offset, type, &item.start, &item.end)
                                    : text->textAfterOffset(offset, type, &item.start, &item.end);
    return item;
}

// The words (and what stands between them) or sentences of a whole text, in order.
QList<Item> wholeTextItems(const QString &text, QTextBoundaryFinder::BoundaryType type)
{
    QTextBoundaryFinder finder(type, text);
    QList<Item> items;
    int start = 0;
    // The finder starts at 0 and returns -1 when no boundary is left, which ends the loop. An
    // empty text therefore gives an empty list.
    for (int at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        // A boundary where no item starts or ends is passed over, so the stretch grows to the next
        // real one. The end of the text closes the last stretch whatever its reasons.
        if (!(finder.boundaryReasons() &
              (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) &&
            at != text.size())
            continue;
        // Each item starts where the one before ended, so the items cover the text without gaps:
        // "Gift set" gives "Gift" 0..4, the blank 4..5 and "set" 5..8.
        items.append({text.mid(start, at - start), start, at});
        start = at;
    }
    return items;
}

// Each accessibility event of the box, as a screen reader would receive it.
QStringList *heardEvents = nullptr;

// Qt takes a plain function as its update handler, with no room for a context, so the list to
// write to is reached through `heardEvents`.
void hear(QAccessibleEvent *event)
{
    // Nothing is recorded while no test listens, and events of objects other than a LineBox are
    // dropped.
    if (!heardEvents || !qobject_cast<LineBox *>(event->object()))
        return;
    switch (event->type()) {
    case QAccessible::TextUpdated: {
        // The event type decides which subclass the cast may assume. An edit announced as
        // TextInserted or TextRemoved would go to the default branch and be missing from the list.
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        *heardEvents << u"update %1 -%2 +%3"_s.arg(update->changePosition())
                            .arg(update->textRemoved(), update->textInserted());
        break;
    }
    case QAccessible::TextSelectionChanged: {
        // Clearing a selection is heard too, as an empty range at the caret such as 3..3.
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        *heardEvents << u"selection %1..%2"_s.arg(selection->selectionStart()).arg(selection->selectionEnd());
        break;
    }
    case QAccessible::TextCaretMoved:
        *heardEvents << u"caret %1"_s.arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
        break;
    default:
        break;
    }
}

} // namespace

// Qt Test runs these slots in the order they are declared, and runs a test once for each row that
// its namesake ending in _data adds. The tests build their own window or box, so none relies on
// what an earlier one left.
class TestAccessibility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void titleBoxIsAnEditableText();
    void titleBoxIsEditedThroughItsInterface();
    void titleBoxFindsItems_data();
    void titleBoxFindsItems();
    void longTitleFindsItemsAsAWholeText_data();
    void longTitleFindsItemsAsAWholeText();
    void titleBoxTellsWhatChanges();
    void helpLabelsArePressedAsLinks_data();
    void helpLabelsArePressedAsLinks();
    void focusedButtonIsPressedWithEnter_data();
    void focusedButtonIsPressedWithEnter();
};

void TestAccessibility::initTestCase()
{
    // Runs once, ahead of the first test and so before any window or box is built.
    ui::installFonts();
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    // Controls whose use the name alone does not tell: they explain it in a tooltip, which assistive
    // technology reads as their description.
    QTest::addColumn<QStringList>("explained");
    // Controls that are not acted on but tell something: the logo, the banners, the status panel.
    QTest::addColumn<QStringList>("named");

    // The names optDivSize_0 to optDivSize_14, added below to the controls of the main window that
    // must explain themselves.
    QStringList options;
    for (int i = 0; i < 15; ++i)
        options << u"optDivSize_"_s + QString::number(i);
    QTest::newRow("main window") << u"Lanvoro"_s
                                 << QStringList{u"txtUrl"_s,         u"cmdLoad"_s,       u"txtTitle"_s,
                                                u"List1"_s,          u"txtTextPrev"_s,   u"Command5"_s,
                                                u"txtA8ImageLink"_s, u"txtA8TextLink"_s, u"txtA8MailLink"_s,
                                                u"Command6_0"_s,     u"Command6_1"_s,    u"Command6_2"_s,
                                                u"Command6_3"_s,     u"chkBr"_s,         u"lblLanvoro"_s,
                                                u"Label1"_s,         u"Command4"_s,      u"Command3"_s,
                                                u"Shape1"_s} +
                                        options
                                 << QStringList{u"Picture6"_s,    u"Picture1"_s, u"Picture3"_s,
                                                u"Picture2"_s,    u"Picture4"_s, u"WebBrowser2"_s,
                                                u"WebBrowser3"_s, u"picSize"_s,  u"STB1"_s,
                                                u"STB1_panel1"_s, u"Picture5"_s};
    QTest::newRow("code settings dialog")
        << u"GetA8mat"_s
        << QStringList{u"txtA8LinkOrg_0"_s, u"txtA8LinkOrg_1"_s, u"txtA8LinkOrg_2"_s, u"Label1_0"_s,
                       u"Label1_1"_s,       u"Label1_2"_s,       u"Label1_3"_s,       u"cmdOk"_s,
                       u"Command3"_s,       u"lblA8Mat_0"_s,     u"lblA8Mat_1"_s,     u"lblA8Mat_2"_s}
        << QStringList{u"Label2"_s, u"Label4"_s};
    QTest::newRow("history window") << u"frmHistory"_s
                                    << QStringList{u"txtSearch"_s, u"cmdLoadUrl"_s, u"cmdCheck"_s,
                                                   u"cmdStopCheck"_s, u"cmdCopyResults"_s}
                                    << QStringList{u"tblHistory"_s, u"lblCount"_s, u"barCheck"_s};
    QTest::newRow("disclaimer") << u"Kakunin"_s << QStringList{u"Command1"_s, u"Command2"_s, u"chkNext"_s}
                                << QStringList{u"Label1"_s, u"Label2"_s, u"Label3"_s, u"Picture1"_s};
}

// Walks each window as a screen reader does: every control it can act on has a name; every widget
// that takes the focus or a click answers as such a control (a widget without an interface of its own
// would answer as a nameless pane); the controls that need it explain themselves.
void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(QStringList, explained);
    QFETCH(QStringList, named);
    // The window must outlive the walk and the checks, since `reached` and the loop over the
    // widgets hold plain pointers into it.
    Shown shown(window);
    QVERIFY(shown.exposed);
    QList<Answer> answers;
    QSet<QObject *> reached;
    walk(QAccessible::queryAccessibleInterface(shown.window), answers, reached);

    // Faults are gathered and reported together at the end, so one run shows all that is wrong
    // with a window.
    QStringList faults;
    for (const Answer &answer : answers) {
        // A name made of blanks counts as no name, as there would be nothing to read out.
        if (isInteractive(answer.role) && answer.name.trimmed().isEmpty())
            faults << answer.objectName + u" has no name"_s;
        if (explained.contains(answer.objectName) && answer.description.isEmpty())
            faults << answer.objectName + u" has no description"_s;
        if (named.contains(answer.objectName) && answer.name.isEmpty())
            faults << answer.objectName + u" has no name"_s;
    }
    // The walk cannot notice a widget that is absent from the accessible tree, so this second pass
    // starts from the widgets and looks each one up in what was reached.
    for (QWidget *widget : shown.window->findChildren<QWidget *>()) {
        // Any policy that includes Tab focus counts, StrongFocus and WheelFocus among them. A
        // ClickLabel counts by its class, whatever its focus policy.
        const bool actedOn = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<ClickLabel *>(widget);
        if (!actedOn || widget->isWindow() || insideWebView(widget))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // This test comes first because the role is read through `accessible`, which is known to
        // exist when the walk has reached the widget.
        if (!reached.contains(widget))
            faults << widget->objectName() + u" is not reached"_s;
        else if (!isInteractive(accessible->role()))
            faults << widget->objectName() + u" answers as role "_s + QString::number(accessible->role());
    }
    // The checks above pass in silence for a name that no answer carries. Looking up each listed
    // name here makes a renamed or removed control fail the test.
    QStringList found;
    for (const Answer &answer : answers)
        found << answer.objectName;
    for (const QString &name : explained + named) {
        if (!found.contains(name))
            faults << name + u" is missing"_s;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestAccessibility::titleBoxIsAnEditableText()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    LineBox *box = s.title();
    // Twelve characters with the two blanks: ギフト stands at 5..8 and セット at 9..12, the offsets used
    // below.
    box->setText(u"送料無料 ギフト セット"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), u"テキストリンクに使用する文"_s);
    QCOMPARE(accessible->text(QAccessible::Value), u"送料無料 ギフト セット"_s);
    QVERIFY(accessible->state().focusable && accessible->state().editable && !accessible->state().readOnly);
    QVERIFY(!accessible->state().focused);
    // A widget gets the keyboard focus when its window is active, so the window is activated and
    // waited for first. The focus may arrive with a later event, hence the retrying check.
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    box->setFocus();
    QTRY_VERIFY(accessible->state().focused);

    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text && accessible->editableTextInterface());
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(5, 8), u"ギフト"_s);
    QCOMPARE(text->cursorPosition(), 12); // as after QLineEdit::setText: at the end
    QCOMPARE(text->selectionCount(), 0);

    // The box takes a start and a length, the interface reports a start and an end: 5 and 3 here
    // become 5..8.
    box->setSelection(5, 3);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(QPair(start, end), QPair(5, 8));

    // Now the other way round: the change is made through the interface and read back from the
    // box.
    text->setSelection(0, 9, 12);
    QCOMPARE(box->selectedText(), u"セット"_s);
    text->removeSelection(0);
    QVERIFY(!box->hasSelectedText());
    text->setCursorPosition(4);
    QCOMPARE(box->cursorPosition(), 4);

    // Where a character is drawn, and back from there to its offset.
    const QRect drawn = text->characterRect(5);
    // An empty rectangle would make the position checks below meaningless.
    QVERIFY(!drawn.isEmpty());
    // The rectangle is in screen coordinates and has to be mapped into the box before the two can
    // be compared.
    QVERIFY(box->rect().contains(box->mapFromGlobal(drawn.center())));
    // One pixel in from the left edge, at half height, is a point in the left half of the
    // character, clear of the next offset.
    QCOMPARE(text->offsetAtPoint(drawn.topLeft() + QPoint(1, drawn.height() / 2)), 5);
    // QRect::right() is the last column inside the rectangle, so this lets two neighbours share
    // one pixel column but no more.
    QVERIFY(text->characterRect(6).left() >= drawn.right());
}

// An edit made by assistive technology is an edit of the user's: it can be undone.
void TestAccessibility::titleBoxIsEditedThroughItsInterface()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    LineBox *box = s.title();
    box->setText(u"ギフト セット"_s);
    // The spy is attached after the first setText, so it counts the four edits below and nothing
    // before them.
    QSignalSpy edited(box, &LineBox::textEdited);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);

    // The inserted text is six characters long and moves ギフト from 0..3 to 6..9, the range replaced
    // next. お菓子 is just as long, so the blank and セット then stand at 9..13 and are deleted.
    editable->insertText(0, u"【送料無料】"_s);
    QCOMPARE(box->text(), u"【送料無料】ギフト セット"_s);
    editable->replaceText(6, 9, u"お菓子"_s);
    QCOMPARE(box->text(), u"【送料無料】お菓子 セット"_s);
    editable->deleteText(9, 13);
    QCOMPARE(box->text(), u"【送料無料】お菓子"_s);
    // Setting the value replaces the whole text, and counts as one edit like the others.
    accessible->setText(QAccessible::Value, u"詰め合わせ"_s);
    QCOMPARE(box->text(), u"詰め合わせ"_s);
    QCOMPARE(edited.size(), 4);

    // One undo takes back one edit, latest first. A replacement must therefore be a single step,
    // not a deletion and an insertion, and the last undo returns to the text set at the start.
    for (const QString &before : {u"【送料無料】お菓子"_s, u"【送料無料】お菓子 セット"_s,
                                  u"【送料無料】ギフト セット"_s, u"ギフト セット"_s}) {
        box->undo();
        QCOMPARE(box->text(), before);
    }
}

void TestAccessibility::titleBoxFindsItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("offset"); // -1: the end of the text, as the interface reads it
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // Nineteen characters: "Gift" 0..4, "set" 5..8, "Next" 10..14, "one" 15..18 and the final full
    // stop 18..19.
    const QString en = u"Gift set. Next one."_s;
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    const int character = QAccessible::CharBoundary;
    QTest::newRow("word at") << en << word << u"at"_s << 1 << u"Gift"_s << 0 << 4;
    QTest::newRow("word at its start") << en << word << u"at"_s << 5 << u"set"_s << 5 << 8;
    QTest::newRow("the blank between words") << en << word << u"at"_s << 4 << u" "_s << 4 << 5;
    // Offset 6 lies in "set", and the item before it is the blank at 4..5, not "Gift".
    QTest::newRow("word before") << en << word << u"before"_s << 6 << u" "_s << 4 << 5;
    QTest::newRow("word after") << en << word << u"after"_s << 1 << u" "_s << 4 << 5;
    QTest::newRow("nothing before the first") << en << word << u"before"_s << 2 << QString() << -1 << -1;
    QTest::newRow("the last word") << en << word << u"at"_s << 17 << u"one"_s << 15 << 18;
    QTest::newRow("after the last") << en << word << u"after"_s << 18 << QString() << -1 << -1;
    // The end of the text is a valid place with nothing in it, so the answer is empty at 19..19.
    // Offset 20, two rows down, is no place at all and gives -1..-1.
    QTest::newRow("at the end") << en << word << u"at"_s << -1 << QString() << 19 << 19;
    QTest::newRow("word before the end") << en << word << u"before"_s << -1 << u"."_s << 18 << 19;
    QTest::newRow("beyond the end") << en << word << u"at"_s << 20 << QString() << -1 << -1;
    // A sentence keeps the blank that follows it, so the next one starts at 10 and not at 9.
    QTest::newRow("sentence at") << en << sentence << u"at"_s << 2 << u"Gift set. "_s << 0 << 10;
    QTest::newRow("sentence after") << en << sentence << u"after"_s << 2 << u"Next one."_s << 10 << 19;
    QTest::newRow("line: the whole box")
        << en << int(QAccessible::LineBoundary) << u"at"_s << 3 << en << 0 << 19;
    QTest::newRow("no line before") << en << int(QAccessible::LineBoundary) << u"before"_s << 3 << QString()
                                    << -1 << -1;
    QTest::newRow("no boundary: the whole")
        << en << int(QAccessible::NoBoundary) << u"at"_s << 0 << en << 0 << 19;
    // A character is what the caret steps over: a surrogate pair, an emoji with its skin tone.
    const QString emoji = u"a😀👍🏽b"_s;
    // Offsets count UTF-16 units: "a" is 0..1, the first emoji 1..3, the thumb with its tone 3..7
    // and "b" 7..8. Offset 2 falls inside a pair and must still give the whole of it.
    QTest::newRow("a surrogate pair") << emoji << character << u"at"_s << 2 << u"😀"_s << 1 << 3;
    QTest::newRow("an emoji with its tone")
        << emoji << character << u"after"_s << 1 << u"👍🏽"_s << 3 << 7;
    QTest::newRow("the character before")
        << emoji << character << u"before"_s << 7 << u"👍🏽"_s << 3 << 7;
    QTest::newRow("a Japanese run is one word")
        << u"【送料無料】Gift"_s << word << u"at"_s << 2 << u"【送料無料】"_s << 0 << 6;
    // In an empty box offset 0 is also the end, so "at" gives 0..0 while "after" finds nothing.
    QTest::newRow("empty box") << QString() << word << u"at"_s << 0 << QString() << 0 << 0;
    QTest::newRow("empty box, nothing after")
        << QString() << character << u"after"_s << 0 << QString() << -1 << -1;
}

// The character, word or sentence at an offset, and the ones before and after it, as a screen reader
// reads the title by them; what stands between two words is an item of its own, as Qt counts them.
void TestAccessibility::titleBoxFindsItems()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, side);
    QFETCH(int, offset);
    QFETCH(QString, found);
    QFETCH(int, start);
    QFETCH(int, end);
    LineBox box;
    box.setText(text);
    // The box is never shown: its text interface has to answer without a visible window.
    QCOMPARE(itemNear(textOf(&box), side, offset, Boundary(type)), (Item{found, start, end}));
}

void TestAccessibility::longTitleFindsItemsAsAWholeText_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("words") << int(QAccessible::WordBoundary);
    QTest::newRow("sentences") << int(QAccessible::SentenceBoundary);
}

// A title far longer than the stretch the box looks into: every word and sentence around an offset is
// the one of the whole text.
void TestAccessibility::longTitleFindsItemsAsAWholeText()
{
    QFETCH(int, type);
    QString text;
    // Every seventh word is followed by "Sentence ends. ", and there is no other full stop. The
    // first sentence is thus seven words of six characters and fifteen more, 0..57.
    for (int i = 0; text.size() < 30000; ++i)
        text += u"Word%1 "_s.arg(i) + (i % 7 == 6 ? u"Sentence ends. "_s : QString());
    LineBox box;
    box.setText(text);
    QAccessibleTextInterface *accessible = textOf(&box);
    // The expected items come from one pass over the whole text, independent of how the box
    // searches.
    const QList<Item> items = wholeTextItems(
        text, type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence);
    // Both ends of the text, the middle, and the offsets next to and at 512 and 1024. The last one
    // is the size less one, because the end itself lies in no item.
    for (const int offset : {0, 1, 511, 512, 513, 1023, 1024, 1025, 15000, 15001, int(text.size()) - 1}) {
        // An item holds its start but not its end, so an offset between two items belongs to the
        // later one.
        const auto at = std::find_if(items.begin(), items.end(), [offset](const Item &item) {
            return item.start <= offset && offset < item.end;
        });
        QVERIFY(at != items.end());
        QCOMPARE(itemNear(accessible, u"at"_s, offset, Boundary(type)), *at);
        // The first item has nothing before it and the last nothing after it; the default Item
        // stands for both.
        QCOMPARE(itemNear(accessible, u"before"_s, offset, Boundary(type)),
                 at == items.begin() ? Item() : *(at - 1));
        QCOMPARE(itemNear(accessible, u"after"_s, offset, Boundary(type)),
                 at + 1 == items.end() ? Item() : *(at + 1));
    }
}

// A screen reader follows the box: each edit, caret move and selection reaches it, once.
void TestAccessibility::titleBoxTellsWhatChanges()
{
    // Here only X11 has an accessibility bridge; it turns on once it has found the accessibility bus.
    if (QGuiApplication::platformName() != u"xcb"_s ||
        !QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        QSKIP("no assistive technology bus to report to");
    QStringList heard;
    heardEvents = &heard;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(hear);
    // QCOMPARE returns from the test when it fails, so restoring is left to a guard. It is
    // declared after `heard` and so runs before that list is gone, and no later event can write to
    // it.
    const auto restore = qScopeGuard([&] {
        QAccessible::installUpdateHandler(previous);
        heardEvents = nullptr;
    });

    LineBox box;
    box.setText(u"ギフト"_s);
    box.setCursorPosition(0);
    box.setSelection(1, 2);
    box.deselect();
    box.insert(u"！"_s);
    box.undo();
    // Setting the text moves the caret to 3, and selecting two characters from 1 moves it there
    // again. Deselecting leaves the caret alone and is heard as the empty selection 3..3. The
    // insertion and its undo each give one update and one caret move.
    QCOMPARE(heard, QStringList({u"update 0 - +ギフト"_s, u"caret 3"_s, u"caret 0"_s, u"selection 1..3"_s,
                                 u"caret 3"_s, u"selection 3..3"_s, u"update 3 - +！"_s, u"caret 4"_s,
                                 u"update 3 -！ +"_s, u"caret 3"_s}));
}

void TestAccessibility::helpLabelsArePressedAsLinks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("page");

    // An empty page means the label opens the base address of the help site itself.
    QTest::newRow("Lanvoro サイト") << u"lblLanvoro"_s << QString();
    QTest::newRow("操作方法") << u"Label1"_s << u"doc003.html"_s;
}

void TestAccessibility::helpLabelsArePressedAsLinks()
{
    QFETCH(QString, label);
    QFETCH(QString, page);
    QStringList opened;
    // Addresses that would be opened are collected in a list instead. The list is captured by
    // reference and so is declared before the window, which is destroyed first.
    Started s({},
              testDependencies([&](const QString &url, const std::function<void()> &) { opened << url; }));
    QVERIFY(s.started && s.exposed);
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(s.child<ClickLabel>(label));
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(link->state().linked);
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press goes through the action interface with no mouse event, as assistive technology
    // would do it.
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The whole list is compared, so a label that opened its page twice would fail as well.
    QCOMPARE(opened, QStringList{HelpSiteBase() + page});
}

void TestAccessibility::focusedButtonIsPressedWithEnter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("presses");

    // One button from each of the four windows that Shown can build.
    const std::pair<QString, QString> buttons[] = {{u"Lanvoro"_s, u"Command6_0"_s},
                                                   {u"GetA8mat"_s, u"Command3"_s},
                                                   {u"frmHistory"_s, u"cmdClose"_s},
                                                   {u"Kakunin"_s, u"Command1"_s}};
    for (const auto &[window, button] : buttons) {
        const QByteArray row = (window + u" "_s + button).toUtf8();
        // Return and the Enter of the keypad are different key codes, and the keypad one also
        // carries a modifier. A button that accepts Return but refuses any modifier would fail the
        // second row.
        QTest::newRow(row + ", Return")
            << window << button << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
        QTest::newRow(row + ", keypad Enter") << window << button << int(Qt::Key_Enter)
                                              << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
    }
    QTest::newRow("Ctrl+Return") << u"Lanvoro"_s << u"Command6_0"_s << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
    // A repeated key event on its own must not press, so holding the key down does not click again
    // and again.
    QTest::newRow("Return held down")
        << u"Lanvoro"_s << u"Command6_0"_s << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 0;
}

// As in the desktops' own programs, Enter presses the button that has the focus, in every window,
// whether or not it is the window's default button.
void TestAccessibility::focusedButtonIsPressedWithEnter()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, presses);
    Shown shown(window);
    QVERIFY(shown.exposed);
    auto *pushButton = shown.window->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    pushButton->setFocus();
    QSignalSpy clicked(pushButton, &QAbstractButton::clicked);
    // The events are built by hand so that they can carry the auto-repeat flag, and they are sent
    // straight to the button, whichever window is active.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(pushButton, &press);
    // The release is sent too and the clicks are counted after both, so a button that acted on the
    // press and again on the release would show two.
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(pushButton, &release);
    QCOMPARE(clicked.size(), presses);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it is included
// below, where the class is already known.
LANVORO_TEST_GUI_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
