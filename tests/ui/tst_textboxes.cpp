// The window's text boxes for texts of any length: the multi-line box that holds long lines in
// pieces, the one-line box that lays out only what it shows, and the list rows drawn from a bounded
// part of their text. Every text stays whole and exact whatever is shown.

#include "core/boundedtext.h"
#include "tests/support/testenvironment.h"
#include "ui/appearance.h"
#include "ui/boundedtextdelegate.h"
#include "ui/linebox.h"
#include "ui/textbox.h"
#include "ui/widgettext.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected block lists below write the piece length out as 4096, so they hold for that value
// alone; the texts themselves are built from this constant.
constexpr qsizetype Piece = TextBox::PieceLength;

// A line of `length` characters that differ from their neighbours, so that a character lost or
// doubled anywhere shows.
QString patternLine(qsizetype length)
{
    // The letter follows from the index alone: 25 is z, 26 is a again, and 4096, the first
    // character of a second piece, is o, as 4096 - 157 * 26 = 14.
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        line += QChar(u'a' + char16_t(i % 26));
    return line;
}

// `count` copies of `unit`, such as a surrogate pair or a letter with its mark.
QString repeated(const QString &unit, qsizetype count)
{
    return unit.repeated(count);
}

// Plays keys: "=text" types the text, anything else is a key sequence as QKeySequence reads it.
void play(QWidget *widget, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!key.startsWith(u'=')) {
            QTest::keySequence(widget, QKeySequence(key));
            continue;
        }
        // The whole string goes in as a single key press without a key code, so "=de" is one
        // event, not two. sendEvent() returns after the box has handled it, so the next key meets
        // the new text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key.mid(1));
        QApplication::sendEvent(widget, &press);
    }
}

// The position counts document characters, in which the break between two pieces takes one place
// too, so past a seam it runs ahead of the index in the line. textCursor() hands out a copy, hence
// the call that sets it back.
void placeCaret(TextBox &box, int position)
{
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(position);
    box.setTextCursor(cursor);
}

QString blockTexts(const TextBox &box)
{
    QStringList texts;
    // length() counts the block's closing separator too, so one is taken off: a line of 4097
    // characters reads "|4096 +1".
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        texts << (continuesLine(block) ? u"+"_s : u"|"_s) + QString::number(block.length() - 1);
    return texts.join(u' ');
}

// A line box of the title box's size, on the screen.
struct ShownLineBox
{
    // Whether the box reached the screen is kept in `exposed` for the test to verify, since a
    // QVERIFY in here would leave just the constructor and let the test go on.
    ShownLineBox()
    {
        box.resize(497, 18);
        box.show();
        exposed = QTest::qWaitForWindowExposed(&box);
    }

    LineBox box;
    bool exposed = false;
};

QPoint caretPoint(const LineBox &box)
{
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

} // namespace

class TestTextBoxes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void piecesKeepTheText_data();
    void piecesKeepTheText();
    void editsAcrossSeams_data();
    void editsAcrossSeams();
    void pasteIsHeldInPieces();

    void lineBoxEditing_data();
    void lineBoxEditing();
    void lineBoxClick_data();
    void lineBoxClick();
    void lineBoxWords();
    void lineBoxClipboard_data();
    void lineBoxClipboard();
    void lineBoxInputMethod();
    void lineBoxSurroundingText();
    void lineBoxTabSelectsAll();
    void lineBoxX11Selection();

    void listRowText_data();
    void listRowText();
};

void TestTextBoxes::initTestCase()
{
    ui::installFonts();
}

void TestTextBoxes::piecesKeepTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("blocks"); // "|" starts a line, "+" continues it, with the block's length

    const QString line = patternLine(3 * Piece + 5);
    QTest::newRow("empty") << u""_s << u""_s << u"|0"_s;
    // The break at the end opens a last, empty line, shown as |0; without that block the final CR
    // LF would be lost when the text is read back.
    QTest::newRow("CR LF lines") << u"a\r\nbc\r\n"_s << u"a\r\nbc\r\n"_s << u"|1 |2 |0"_s;
    QTest::newRow("lone LF and lone CR become CR LF") << u"a\nb\rc"_s << u"a\r\nb\r\nc"_s << u"|1 |1 |1"_s;
    QTest::newRow("a line of one piece") << patternLine(Piece) << patternLine(Piece) << u"|4096"_s;
    QTest::newRow("one character more") << patternLine(Piece + 1) << patternLine(Piece + 1) << u"|4096 +1"_s;
    QTest::newRow("a long line between short ones")
        << u"<a>\r\n"_s + line + u"\r\n</a>"_s << u"<a>\r\n"_s + line + u"\r\n</a>"_s
        << u"|3 |4096 +4096 +4096 +5 |4"_s;
    // A piece of full length would end between the two halves of a surrogate pair, or between a
    // letter and its mark: it ends one character early instead.
    const QString pairs = u"x"_s + repeated(u"😀"_s, Piece);
    // The text has 1 + 2 * 4096 = 8193 UTF-16 units. The first piece takes x and 2047 pairs, 4095
    // units, the second 2048 pairs, 4096 units, and the last pair is left for the third. A letter
    // with its mark is two units as well, so the row below splits alike.
    QTest::newRow("surrogate pairs") << pairs << pairs << u"|4095 +4096 +2"_s;
    const QString marks = u"x"_s + repeated(u"e\u0301"_s, Piece);
    QTest::newRow("letters with marks") << marks << marks << u"|4095 +4096 +2"_s;
}

void TestTextBoxes::piecesKeepTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, blocks);
    TextBox box;
    box.setText(text);
    QCOMPARE(box.text(), expected);
    QCOMPARE(blockTexts(box), blocks);
    // Selecting everything crosses the seams, which are block breaks in the document; the
    // selection must return them as nothing and real line ends as CR LF, just as text() does.
    box.selectAll();
    QCOMPARE(box.selectedText(), expected);
}

void TestTextBoxes::editsAcrossSeams_data()
{
    QTest::addColumn<int>("caret"); // 0: end of the first piece, 1: start of the second, 2: inside it
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    // 8202 characters: pieces of 4096, 4096 and 10. The seam is one place in the text but two in
    // the document, the end of one block and the start of the next, and Backspace and Delete must
    // do the same from either.
    const QString line = patternLine(2 * Piece + 10);
    const qsizetype seam = Piece;
    QTest::newRow("backspace at a piece's start")
        << 1 << QStringList{u"Backspace"_s} << QString(line).remove(seam - 1, 1);
    QTest::newRow("backspace at a piece's end")
        << 0 << QStringList{u"Backspace"_s} << QString(line).remove(seam - 1, 1);
    QTest::newRow("delete at a piece's end")
        << 0 << QStringList{u"Delete"_s} << QString(line).remove(seam, 1);
    QTest::newRow("delete at a piece's start")
        << 1 << QStringList{u"Delete"_s} << QString(line).remove(seam, 1);
    // One press has to pass the seam and a character: from the start of the second piece, Left
    // ends before index 4095, and x goes in there.
    QTest::newRow("left over the seam")
        << 1 << QStringList{u"Left"_s, u"=x"_s} << QString(line).insert(seam - 1, u'x');
    QTest::newRow("right over the seam")
        << 0 << QStringList{u"Right"_s, u"=x"_s} << QString(line).insert(seam + 1, u'x');
    QTest::newRow("shift+left selects one character")
        << 1 << QStringList{u"Shift+Left"_s, u"=x"_s} << QString(line).replace(seam - 1, 1, u"x"_s);
    QTest::newRow("return inside a piece starts a line")
        << 2 << QStringList{u"Return"_s} << QString(line).insert(seam + 10, u"\r\n"_s);
    QTest::newRow("return, then undo") << 2 << QStringList{u"Return"_s, u"Ctrl+Z"_s} << line;
}

void TestTextBoxes::editsAcrossSeams()
{
    QFETCH(int, caret);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    TextBox box;
    box.setText(patternLine(2 * Piece + 10));
    // Block 1 starts at document position 4097, after 4096 characters and the seam. So 4096 is the
    // end of the first piece, and 4107 stands ten characters into the second, at index 4106 of the
    // line.
    const int second = box.document()->findBlockByNumber(1).position();
    placeCaret(box, caret == 0 ? second - 1 : caret == 1 ? second : second + 10);
    play(&box, keys);
    QCOMPARE(box.text(), expected);
}

void TestTextBoxes::pasteIsHeldInPieces()
{
    const QString line = patternLine(3 * Piece);
    TextBox box;
    box.setText(u"<a>"_s + patternLine(Piece + 1) + u"</a>"_s);
    placeCaret(box, 3);
    QGuiApplication::clipboard()->setText(u"[\r\n"_s + line + u"\r\n]"_s);
    box.paste();
    QCOMPARE(box.text(), u"<a>[\r\n"_s + line + u"\r\n]"_s + patternLine(Piece + 1) + u"</a>"_s);
    // The old line was held as 4096 and 8. The paste goes in after three characters, so the first
    // piece leaves 4093 behind it, which with the pasted ] makes 4094; the old seam stays where it
    // was and the 8 follow. The pasted middle line of 12288 fills three pieces exactly.
    QCOMPARE(blockTexts(box), u"|4 |4096 +4096 +4096 |4094 +8"_s);
}

void TestTextBoxes::lineBoxEditing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typing") << u"abc"_s << 3 << QStringList{u"=de"_s} << u"abcde"_s;
    QTest::newRow("typing over a selection")
        << u"abcdef"_s << 0 << QStringList{u"Shift+Right"_s, u"Shift+Right"_s, u"=X"_s} << u"Xcdef"_s;
    // Positions count UTF-16 units, so the caret at 3 stands after a and both halves of the pair;
    // taking one unit would leave half a character.
    QTest::newRow("backspace takes a surrogate pair whole")
        << u"a😀"_s << 3 << QStringList{u"Backspace"_s} << u"a"_s;
    QTest::newRow("backspace takes a mark alone")
        << u"e\u0301"_s << 2 << QStringList{u"Backspace"_s} << u"e"_s;
    QTest::newRow("delete takes a letter with its mark")
        << u"e\u0301x"_s << 0 << QStringList{u"Delete"_s} << u"x"_s;
    QTest::newRow("right moves over a letter with its mark")
        << u"e\u0301x"_s << 0 << QStringList{u"Right"_s, u"=y"_s} << u"e\u0301yx"_s;
    QTest::newRow("word deletion") << u"alpha beta"_s << 10 << QStringList{u"Ctrl+Backspace"_s}
                                   << u"alpha "_s;
    QTest::newRow("home and end") << u"abc"_s << 1 << QStringList{u"Home"_s, u"=<"_s, u"End"_s, u"=>"_s}
                                  << u"<abc>"_s;
    // The fixed end stays at 3 while the moving end goes to 4 and then to 0, so abc is selected,
    // not d, and X replaces it.
    QTest::newRow("shift+home keeps the selection's start")
        << u"abcdef"_s << 3 << QStringList{u"Shift+Right"_s, u"Shift+Home"_s, u"=X"_s} << u"Xdef"_s;
    // With 1 to 3 selected, Left goes to the selection's start at 1 rather than one step back from
    // the caret at 3 to 2.
    QTest::newRow("an arrow ends the selection at its edge")
        << u"abcdef"_s << 1 << QStringList{u"Shift+Right"_s, u"Shift+Right"_s, u"Left"_s, u"=X"_s}
        << u"aXbcdef"_s;
    // Three separate key presses are taken back by one undo: typing in a row forms one step, and
    // so does erasing in the next row.
    QTest::newRow("undo takes back what was typed")
        << u"abc"_s << 3 << QStringList{u"=d"_s, u"=e"_s, u"=f"_s, u"Ctrl+Z"_s} << u"abc"_s;
    QTest::newRow("undo takes back what was erased")
        << u"abcd"_s << 4 << QStringList{u"Backspace"_s, u"Backspace"_s, u"Ctrl+Z"_s} << u"abcd"_s;
    QTest::newRow("redo") << u"abc"_s << 3
                          << QStringList{u"=de"_s, u"Ctrl+Z"_s, QKeySequence(QKeySequence::Redo).toString()}
                          << u"abcde"_s;

    // A title of a million characters: only the shown stretch is laid out, the edits reach the text.
    const QString title = patternLine(1000000);
    QTest::newRow("long: typing at the end")
        << title << int(title.size()) << QStringList{u"=x"_s} << title + u"x"_s;
    QTest::newRow("long: home, then typing")
        << title << int(title.size()) << QStringList{u"Home"_s, u"=y"_s} << u"y"_s + title;
    // From 500000, Backspace removes index 499999 and z takes its place; Right passes the old
    // 500000 and Delete removes the old 500001. The result therefore keeps one character between z
    // and the tail from 500002.
    QTest::newRow("long: an edit in the middle")
        << title << 500000 << QStringList{u"Backspace"_s, u"=z"_s, u"Right"_s, u"Delete"_s}
        << title.left(499999) + u"z"_s + title.mid(500000, 1) + title.mid(500002);
    QTest::newRow("long: select all, delete") << title << 0 << QStringList{u"Ctrl+A"_s, u"Delete"_s} << u""_s;
    QTest::newRow("long: shift+end from the middle, typing")
        << title << 10 << QStringList{u"Shift+End"_s, u"=!"_s} << title.left(10) + u"!"_s;
}

void TestTextBoxes::lineBoxEditing()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(text);
    box.setCursorPosition(caret);
    play(&box, keys);
    QCOMPARE(box.text(), expected);
    // Paints at once instead of in a later event loop pass, so the drawing runs with the final
    // text and caret within this row.
    box.repaint();
}

void TestTextBoxes::lineBoxClick_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shownFrom"); // where the caret stands first, scrolling the box there
    QTest::addColumn<int>("target");

    const QString title = patternLine(1000000);
    QTest::newRow("short") << u"alpha beta"_s << 0 << 3;
    QTest::newRow("long, at its end") << title << int(title.size()) << int(title.size()) - 5;
    QTest::newRow("long, at its start") << title << 0 << 7;
    QTest::newRow("long, in the middle") << title << 600000 << 599990;
}

// A click puts the caret where the box draws that position, wherever the box is scrolled to.
void TestTextBoxes::lineBoxClick()
{
    QFETCH(QString, text);
    QFETCH(int, shownFrom);
    QFETCH(int, target);
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(text);
    box.setCursorPosition(shownFrom);
    box.setCursorPosition(target);
    const QPoint at = caretPoint(box);
    // The caret is moved away again before the click; otherwise it would already stand at the
    // target and the click would prove nothing. The targets lie within ten characters of
    // shownFrom, so the point just read is meant for the same shown stretch.
    box.setCursorPosition(shownFrom);
    QTest::mouseClick(&box, Qt::LeftButton, {}, at);
    QCOMPARE(box.cursorPosition(), qsizetype(target));
    QTest::mouseClick(&box, Qt::LeftButton, Qt::ShiftModifier, caretPoint(box) + QPoint(30, 0));
    // How many characters 30 pixels cover depends on the font, so the text is compared at whatever
    // length came out; it must begin at the target, the selection's fixed end.
    QVERIFY(box.selectedText().size() > 2);
    QCOMPARE(box.selectedText(), text.mid(target, box.selectedText().size()));
}

void TestTextBoxes::lineBoxWords()
{
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(u"alpha beta gamma"_s);
    box.setCursorPosition(8);
    const QPoint inBeta = caretPoint(box);
    QTest::mouseDClick(&box, Qt::LeftButton, {}, inBeta);
    QCOMPARE(box.selectedText(), u"beta"_s);
    // A click at the same point straight after the double click counts as the third and selects
    // the whole line; elsewhere, or after a pause, it would be a plain click.
    QTest::mouseClick(&box, Qt::LeftButton, {}, inBeta);
    QCOMPARE(box.selectedText(), u"alpha beta gamma"_s);
    box.setCursorPosition(0);
    QTest::keySequence(&box, QKeySequence(u"Ctrl+Shift+Right"_s));
    QTest::keySequence(&box, QKeySequence(u"Ctrl+Shift+Right"_s));
    QCOMPARE(box.selectedText(), u"alpha beta "_s);
}

// The clipboard column is what the clipboard must hold afterwards; in the paste rows it is also
// put there beforehand, while the others start from "before", which deleting has to leave alone.
void TestTextBoxes::lineBoxClipboard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("left");

    const QString title = u"【楽天市場】"_s + patternLine(1000000);
    QTest::newRow("Ctrl+C") << u"Ctrl+C"_s << title << title;
    QTest::newRow("menu: copy") << u"edit-copy"_s << title << title;
    QTest::newRow("Ctrl+X") << u"Ctrl+X"_s << title << u""_s;
    QTest::newRow("menu: cut") << u"edit-cut"_s << title << u""_s;
    QTest::newRow("menu: delete") << u"edit-delete"_s << u"before"_s << u""_s;
    // Line breaks in a pasted title stay in the text; the box draws them as blanks.
    QTest::newRow("Ctrl+V over all of it") << u"Ctrl+V"_s << u"a\r\nb"_s << u"a\r\nb"_s;
    QTest::newRow("menu: paste") << u"edit-paste"_s << u"a\r\nb"_s << u"a\r\nb"_s;
}

void TestTextBoxes::lineBoxClipboard()
{
    QFETCH(QString, way);
    QFETCH(QString, clipboard);
    QFETCH(QString, left);
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(u"【楽天市場】"_s + patternLine(1000000));
    QGuiApplication::clipboard()->setText(
        way.contains(u"paste"_s, Qt::CaseInsensitive) || way == u"Ctrl+V"_s ? clipboard : u"before"_s);
    box.selectAll();
    if (way.startsWith(u"Ctrl+"_s)) {
        QTest::keySequence(&box, QKeySequence(way));
    } else {
        // The menu is owned here and deleted at the end of the branch. It is not opened: the
        // action is triggered directly, so no menu loop can hold up the test.
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        auto *action = menu->findChild<QAction *>(way);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(box.text(), left);
}

void TestTextBoxes::lineBoxInputMethod()
{
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(u"商品"_s);

    QInputMethodEvent composing(u"にほん"_s, {});
    QApplication::sendEvent(&box, &composing);
    QCOMPARE(box.text(), u"商品"_s);
    box.repaint();

    QInputMethodEvent committed;
    committed.setCommitString(u"日本"_s);
    QApplication::sendEvent(&box, &committed);
    QCOMPARE(box.text(), u"商品日本"_s);
    QCOMPARE(box.cursorPosition(), 4);

    QInputMethodEvent replacing;
    // The start is relative to the caret: from 4, -2 gives index 2, and one character is replaced
    // there, so 日 becomes 製 and 本 stays.
    replacing.setCommitString(u"製"_s, -2, 1);
    QApplication::sendEvent(&box, &replacing);
    QCOMPARE(box.text(), u"商品製本"_s);

    // The replacement is one undo step, its removal and insertion together; the first commit is
    // another, and the composition left none.
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.text(), u"商品日本"_s);
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.text(), u"商品"_s);
}

// The input method is shown the text around the caret, its positions counted from the start of
// what it is shown.
void TestTextBoxes::lineBoxSurroundingText()
{
    const QString title = patternLine(1000000);
    LineBox box;
    box.setText(title);
    // The negative length puts the anchor at 600000 and the caret at 599993. Positions are
    // reported within the short text handed out, so the checks use their difference and the
    // characters they point at.
    box.setSelection(600000, -7);
    const QString around = box.inputMethodQuery(Qt::ImSurroundingText).toString();
    const int caret = box.inputMethodQuery(Qt::ImCursorPosition).toInt();
    const int anchor = box.inputMethodQuery(Qt::ImAnchorPosition).toInt();
    QVERIFY2(around.size() < 2000, qPrintable(QString::number(around.size())));
    QCOMPARE(caret - anchor, -7);
    QCOMPARE(around.mid(caret, 20), title.mid(599993, 20));
    QCOMPARE(box.inputMethodQuery(Qt::ImCurrentSelection).toString(), title.mid(599993, 7));
    QVERIFY(title.mid(0, 599993).endsWith(box.inputMethodQuery(Qt::ImTextBeforeCursor).toString()));
}

void TestTextBoxes::lineBoxTabSelectsAll()
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *box = new LineBox(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setText(u"【楽天市場】商品"_s);
    box->setCursorPosition(2);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), u"【楽天市場】商品"_s);
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());
    QVERIFY(!box->hasSelectedText());
}

void TestTextBoxes::lineBoxX11Selection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("this platform has no X11 selection");
    ShownLineBox shown;
    QVERIFY(shown.exposed);
    LineBox &box = shown.box;
    box.setText(u"alpha beta"_s);
    box.setCursorPosition(6);
    QTest::keySequence(&box, QKeySequence(u"Shift+End"_s));
    QCOMPARE(clipboard->text(QClipboard::Selection), u"beta"_s);
    clipboard->setText(u"【楽天】"_s, QClipboard::Selection);
    box.setCursorPosition(0);
    // The caret is at 0 and the click at x 100, yet the text is expected in front: a middle click
    // inserts at the caret, not at the clicked point.
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(100, 9));
    QCOMPARE(box.text(), u"【楽天】alpha beta"_s);
}

void TestTextBoxes::listRowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");

    constexpr qsizetype Half = BoundedTextDelegate::DrawnLength / 2;
    const QString line = patternLine(100000);
    QTest::newRow("short") << u"http://img.example/a.jpg"_s << u"http://img.example/a.jpg"_s;
    QTest::newRow("as long as is drawn") << patternLine(2 * Half) << patternLine(2 * Half);
    QTest::newRow("long: its start and its end") << line << line.left(Half) + u"…"_s + line.right(Half);
    // The cuts fall between the halves of a pair: the pair is drawn whole or not at all.
    const QString pairs = u"x"_s + repeated(u"😀"_s, Half) + u"y"_s;
    // This row takes Half to be even: a left part of Half units would hold x and an odd number of
    // units, splitting a pair, and the right part likewise with y, so each gives up one unit.
    QTest::newRow("surrogate pairs") << pairs << pairs.left(Half - 1) + u"…"_s + pairs.right(Half - 1);
}

void TestTextBoxes::listRowText()
{
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    QCOMPARE(boundedText(text, BoundedTextDelegate::DrawnLength), drawn);
}

LANVORO_TEST_GUI_MAIN(TestTextBoxes)
#include "tst_textboxes.moc"
