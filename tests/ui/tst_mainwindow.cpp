// The main window at work: the create command with its log record, the image tag, the copy buttons,
// the output boxes' reactions and the help links.

#include "core/linkbuilder.h"
#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/webwait.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/mainwindow.h"
#include "ui/shell.h"
#include "ui/widgettext.h"

#include <memory>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// The label that shows the tooltip, while one is shown.
const QWidget *tipLabel()
{
    // The tooltip's label is a class private to Qt, so it can be found only by its class name
    // among the top-level widgets.
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        // A label that is hidden but not yet deleted must not be taken for the tip on show.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool allSelected(const QPlainTextEdit *box)
{
    const QTextCursor cursor = box->textCursor();
    // characterCount includes the paragraph end that every document has: "ab" counts 3, and its
    // selection runs from 0 to 2. In an empty document start and end are both 0 and would pass, so
    // hasSelection is asked as well; an empty box is therefore never "all selected".
    return cursor.selectionStart() == 0 && cursor.selectionEnd() == box->document()->characterCount() - 1 &&
           cursor.hasSelection();
}

} // namespace

// Tests that need the window open their own through Started, with the settings lines they pass to
// it. The clipboard, the tooltip and the environment belong to the whole process and are shared
// between tests, so a test that uses one sets or checks its state first.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void imageTag_data();
    void imageTag();
    void create_data();
    void create();
    void createBuildsTheLinksExactly();
    void createWithoutCodes_data();
    void createWithoutCodes();
    void unwritableLogIsReported();
    void copy_data();
    void copy();
    void copyIsConfirmed_data();
    void copyIsConfirmed();
    void mailBoxTrimsAndSelects_data();
    void mailBoxTrimsAndSelects();
    void clickSelectsTheWholeLink_data();
    void clickSelectsTheWholeLink();
    void chosenPictureStaysChosen_data();
    void chosenPictureStaysChosen();
    void typingInTheImageBoxSetsOffNothing();
    void grayedBrTogglesLikeAnyCheckBox();
    void tabOrder_data();
    void tabOrder();
    void helpLinks_data();
    void helpLinks();
    void openUrlTellsWhenNoBrowserShowsIt_data();
    void openUrlTellsWhenNoBrowserShowsIt();
};

void TestMainWindow::initTestCase()
{
    ui::installFonts();
}

void TestMainWindow::imageTag_data()
{
    QTest::addColumn<int>("row");
    // The number at the end of the width button's name: 0 stands for 80, 6 for 300, 14 for 1000,
    // and 9 for no width at all.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("tag");

    // Without a picture there is no tag, even though a width is chosen.
    QTest::newRow("no picture chosen") << -1 << 6 << u""_s;
    // No width leaves out the attribute and also the blank before the closing bracket, which the
    // tags with a width have.
    QTest::newRow("指定無し") << 1 << 9 << u"<img border=\"0\" alt=\"\" src=\"http://img.example/b.jpg\">"_s;
    QTest::newRow("300") << 0 << 6
                         << u"<img border=\"0\" alt=\"\" src=\"http://img.example/a.jpg\" width=\"300\" >"_s;
    QTest::newRow("80, the first")
        << 0 << 0 << u"<img border=\"0\" alt=\"\" src=\"http://img.example/a.jpg\" width=\"80\" >"_s;
    QTest::newRow("1000, the last")
        << 1 << 14 << u"<img border=\"0\" alt=\"\" src=\"http://img.example/b.jpg\" width=\"1000\" >"_s;
}

void TestMainWindow::imageTag()
{
    QFETCH(int, row);
    QFETCH(int, option);
    QFETCH(QString, tag);
    // This setting shows the width buttons; while hidden they could not be clicked.
    Started s({u"SizeChangeVisible | 1"_s});
    QVERIFY(s.started && s.exposed);
    // Without a choice of the user the tag carries no width, so 9 has to be the one checked at the
    // start.
    QVERIFY(s.child<QRadioButton>(u"optDivSize_9"_s)->isChecked());
    s.choosePicture({u"http://img.example/a.jpg"_s, u"http://img.example/b.jpg"_s}, row);
    auto *radio = s.child<QRadioButton>(u"optDivSize_"_s + QString::number(option));
    // Six pixels from the left edge lies on the round mark. The middle of a button wider than its
    // text can lie outside the part that reacts to clicks.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QVERIFY(radio->isChecked());
    QCOMPARE(s.window->MakeImageTag(), tag);
}

void TestMainWindow::create_data()
{
    QTest::addColumn<QStringList>("codes");
    // For image, text and mail in this order: whether the create command writes the box anew. A
    // box whose code is missing keeps what it had.
    QTest::addColumn<QList<bool>>("rewritten");

    QTest::newRow("all three") << QStringList{u"IMG"_s, u"TXT"_s, u"MAIL"_s} << QList<bool>{true, true, true};
    QTest::newRow("only mail: the others keep their text")
        << QStringList{u""_s, u""_s, u"MAIL"_s} << QList<bool>{false, false, true};
    QTest::newRow("only image") << QStringList{u"IMG"_s, u""_s, u""_s} << QList<bool>{true, false, false};
    QTest::newRow("blanks are no code")
        << QStringList{u" "_s, u"\t"_s, u"MAIL"_s} << QList<bool>{false, false, true};
}

void TestMainWindow::create()
{
    QFETCH(QStringList, codes);
    QFETCH(QList<bool>, rewritten);
    Started s;
    QVERIFY(s.started && s.exposed);
    s.setCodes(codes[0], codes[1], codes[2]);
    // Known old texts in all three boxes show which ones the command leaves alone. The text box
    // gets two lines, so a kept line break is checked too.
    s.fillBoxes(u"old image"_s, u"old\r\ntext"_s, u"old-mail"_s);
    const QString url = u"https://item.rakuten.co.jp/shop/item-1/?q=a&b=%20#x"_s;
    s.child<QLineEdit>(u"txtUrl"_s)->setText(url);
    s.title()->setText(u"商品 <b>\"名\"</b>"_s);
    s.choosePicture({u"http://img.example/a.jpg"_s}, 0);
    // The expected links come from the program's own builders, so this test covers which box gets
    // which link and what is logged. The wording of the links is pinned down by
    // createBuildsTheLinksExactly.
    const QString image =
        rewritten[0] ? makeImageLink(codes[0], url, s.window->MakeImageTag()) : u"old image"_s;
    const QString text =
        rewritten[1] ? makeTextLink(codes[1], url, u"商品 <b>\"名\"</b>"_s) : u"old\r\ntext"_s;
    const QString mail = rewritten[2] ? makeMailLink(codes[2], url) : u"old-mail"_s;

    // The second run starts from boxes that are already filled: they must come out the same, while
    // the log grows by a second record and does not lose the first.
    for (int run = 1; run <= 2; ++run) {
        s.click(u"Command5"_s);
        QCOMPARE(boxText(s.box(u"txtA8ImageLink"_s)), image);
        QCOMPARE(boxText(s.box(u"txtA8TextLink"_s)), text);
        QCOMPARE(boxText(s.box(u"txtA8MailLink"_s)), mail);
        // The record holds the texts of all three boxes, kept ones included: with only a mail code
        // it still contains "old image".
        QCOMPARE(s.log(), logRecord(image, text, mail).repeated(run));
    }
    // The mail box selects its text when it changes; the other two boxes are written without such
    // a reaction.
    if (rewritten[2])
        QVERIFY(allSelected(s.box(u"txtA8MailLink"_s)));
    QVERIFY(!s.box(u"txtA8ImageLink"_s)->textCursor().hasSelection());
    QVERIFY(!s.box(u"txtA8TextLink"_s)->textCursor().hasSelection());
}

// Compares with texts written out in full, so a change in the link builders shows here even when
// every caller follows it. Only the two base addresses are taken from the program.
void TestMainWindow::createBuildsTheLinksExactly()
{
    Started s({u"SizeChangeVisible | 1"_s});
    QVERIFY(s.started);
    s.setCodes(u"CODE1"_s, u"CODE2"_s, u"CODE3"_s);
    // The blank inside and the blank at the end are there to show what happens to them: both stay
    // as they are in the image and text links, the last one is lost in the mail box.
    s.child<QLineEdit>(u"txtUrl"_s)->setText(u"http://shop.example/a b "_s);
    s.title()->setText(u"T"_s);
    // Button 6 gives the width 300 expected in the image link below.
    s.child<QRadioButton>(u"optDivSize_6"_s)->setChecked(true);
    s.choosePicture({u"http://img.example/p.png"_s}, 0);
    s.click(u"Command5"_s);

    const QString click = ClickRedirectBase.toString();
    const QString pixel = ImpressionPixelBase.toString();
    // In this address the colon and the slashes are escaped and the blanks are not.
    const QString redirect = u"&a8ejpredirect=http%3A%2F%2Fshop.example%2Fa b "_s;
    QCOMPARE(boxText(s.box(u"txtA8ImageLink"_s)),
             u"<a href=\""_s + click + u"CODE1"_s + redirect +
                 u"\" target=\"_blank\">\r\n"
                 u"<img border=\"0\" alt=\"\" src=\"http://img.example/p.png\" width=\"300\" ></a>\r\n"
                 u"<img border=\"0\" width=\"1\" height=\"1\" src=\""_s +
                 pixel + u"CODE1\" alt=\"\">"_s);
    QCOMPARE(boxText(s.box(u"txtA8TextLink"_s)), u"<a href=\""_s + click + u"CODE2"_s + redirect +
                                                     u"\" target=\"_blank\">T</a>\r\n"
                                                     u"<img border=\"0\" width=\"1\" height=\"1\" src=\""_s +
                                                     pixel + u"CODE2\" alt=\"\">"_s);
    // The mail box trims what it is given: the URL's trailing blank goes.
    QCOMPARE(boxText(s.box(u"txtA8MailLink"_s)),
             click + u"CODE3&a8ejpredirect=http%3A%2F%2Fshop.example%2Fa b"_s);
}

void TestMainWindow::createWithoutCodes_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all empty") << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("blanks and tabs only") << QStringList{u"  "_s, u"\t"_s, u" \t "_s};
}

void TestMainWindow::createWithoutCodes()
{
    QFETCH(QStringList, codes);
    Started s;
    QVERIFY(s.started);
    s.setCodes(codes[0], codes[1], codes[2]);
    s.fillBoxes(u"i"_s, u"t"_s, u"m"_s);
    // The script has to be ready before the click: the message appears and is answered inside the
    // click, which is why done can be asked right after it.
    ModalScript script;
    script.message(u"A8matコードが設定されていません"_s);
    s.click(u"Command5"_s);
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QCOMPARE(boxText(s.box(u"txtA8ImageLink"_s)), u"i"_s);
    QCOMPARE(boxText(s.box(u"txtA8TextLink"_s)), u"t"_s);
    QCOMPARE(boxText(s.box(u"txtA8MailLink"_s)), u"m"_s);
    // A refused command leaves no trace: the boxes keep their texts and not even the log folder is
    // created.
    QVERIFY(!QFile::exists(s.dir.filePath(u"log"_s)));
}

void TestMainWindow::unwritableLogIsReported()
{
    Started s;
    QVERIFY(s.started);
    // A plain file of that name keeps the folder from being created, so writing the log fails
    // whatever rights the user running the tests has.
    QVERIFY(writeFile(s.dir.filePath(u"log"_s), {})); // a file where the log folder belongs
    QString shown;
    ModalScript script;
    script.messageStartingWith(u"リンクを作成しましたが、ログファイルに記録できませんでした。"_s, &shown);
    s.click(u"Command5"_s);
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    // The message has to name the log file, so that the user can tell which one could not be
    // written.
    QVERIFY2(shown.contains(u"log20240506.txt"_s), qPrintable(shown));
    // The failure concerns the log alone: the links are in their boxes all the same.
    QVERIFY(boxText(s.box(u"txtA8ImageLink"_s)).startsWith(u"<a href="_s));
}

void TestMainWindow::copy_data()
{
    // Buttons 0, 1 and 3 copy the image, text and mail box; 2 copies image and text together.
    QTest::addColumn<int>("button");
    // State of the <br> check box as the settings store it: 0 unchecked, 1 checked, 2 grayed. It
    // matters for button 2 only, and there grayed counts as unchecked.
    QTest::addColumn<int>("br");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("clipboard");

    const QString image = u"<a href=\"x\">\r\n<img src=\"p\"></a>\r\n<img src=\"q\">"_s;
    const QString text = u"<a href=\"x\">T</a>\r\n<img src=\"q\">"_s;
    QTest::newRow("0: image") << 0 << 1 << image << text << u"M"_s << image + u"\r\n"_s;
    QTest::newRow("1: text") << 1 << 1 << image << text << u"M"_s << text + u"\r\n"_s;
    QTest::newRow("3: mail") << 3 << 1 << image << text << u"M"_s << u"M\r\n"_s;
    QTest::newRow("2, checked: a <br> line")
        << 2 << 1 << image << text << u"M"_s << image + u"\r\n<br>\r\n"_s + text + u"\r\n"_s;
    QTest::newRow("2, unchecked: an empty line")
        << 2 << 0 << image << text << u"M"_s << image + u"\r\n\r\n"_s + text + u"\r\n"_s;
    QTest::newRow("2, grayed: an empty line")
        << 2 << 2 << image << text << u"M"_s << image + u"\r\n\r\n"_s + text + u"\r\n"_s;
    // An empty box is copied like any other: the line break that ends every copy is then all there
    // is, and it replaces the former clipboard content.
    QTest::newRow("0: empty box") << 0 << 1 << u""_s << text << u"M"_s << u"\r\n"_s;
    QTest::newRow("3: empty box") << 3 << 1 << image << text << u""_s << u"\r\n"_s;
    // Both texts are empty, but the frame around them stays: the break after the image, the <br>
    // line, and the break after the text.
    QTest::newRow("2, checked, both empty") << 2 << 1 << u""_s << u""_s << u""_s << u"\r\n<br>\r\n\r\n"_s;
    QTest::newRow("2, unchecked, both empty") << 2 << 0 << u""_s << u""_s << u""_s << u"\r\n\r\n\r\n"_s;
    // Copying takes the box as it stands. Trimming belongs to clicking into the box, and the copy
    // button does not set it off.
    QTest::newRow("0: edited, blanks kept") << 0 << 1 << u" x\t"_s << text << u"M"_s << u" x\t\r\n"_s;
}

void TestMainWindow::copy()
{
    QFETCH(int, button);
    QFETCH(int, br);
    QFETCH(QString, image);
    QFETCH(QString, text);
    QFETCH(QString, mail);
    QFETCH(QString, clipboard);
    Started s({u"chkBr | "_s + QString::number(br)});
    QVERIFY(s.started);
    s.fillBoxes(image, text, mail);
    // A known other text, so that a button that copies nothing cannot pass on what an earlier row
    // left behind.
    QGuiApplication::clipboard()->setText(u"former content"_s);
    s.click(u"Command6_"_s + QString::number(button));
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::copyIsConfirmed_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("a copy button") << u"Command6_1"_s;
    QTest::newRow("the tall copy button") << u"Command6_2"_s;
}

// A copy button says briefly, at itself, that it copied.
void TestMainWindow::copyIsConfirmed()
{
    QFETCH(QString, button);
    Started s;
    QVERIFY(s.started && s.exposed);
    // A tip still open from before would satisfy the wait below without any copy.
    QVERIFY(!QToolTip::isVisible());
    s.click(button);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), u"コピーしました"_s);
    const QWidget *copyButton = s.child<QWidget>(button);
    // In screen coordinates, as the tip is a window of its own and its position is given on the
    // screen.
    const QRect buttonArea(copyButton->mapToGlobal(QPoint(0, 0)), copyButton->size());
    const QWidget *tip = tipLabel();
    QVERIFY(tip);
    const QString where = u"tip at %1, %2"_s.arg(tip->x()).arg(tip->y());
    // The tip may begin anywhere from the button's top edge to 40 pixels below its bottom edge,
    // which leaves room for the offset that Qt gives a tip.
    QVERIFY2(tip->y() >= buttonArea.top() && tip->y() <= buttonArea.bottom() + 40, qPrintable(where));
    // A screen smaller than the window pushes the tip onto itself.
    if (copyButton->screen()->geometry().contains(buttonArea))
        QVERIFY2(tip->x() >= buttonArea.left() - 40 && tip->x() <= buttonArea.right(), qPrintable(where));
    // The tip has to go away by itself: no mouse movement or key press helps it here.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
}

void TestMainWindow::mailBoxTrimsAndSelects_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    // How often the box reports a change, the input itself included. The count shows that the
    // reaction comes to rest and does not rewrite a text that needs no trimming.
    QTest::addColumn<int>("changes");

    // Each rewrite is a change that runs the reaction again, until trimming changes nothing: "x \t"
    // trims to "x ", which trims to "x".
    QTest::newRow("pasted, trimmed twice")
        << false << u"  http://m.example/x \t"_s << u"http://m.example/x"_s << 3;
    // The paste is the first change and taking off the tab the second; the reaction to that finds
    // nothing more to trim.
    QTest::newRow("pasted, trimmed once")
        << false << u"\thttp://m.example/x"_s << u"http://m.example/x"_s << 2;
    QTest::newRow("pasted, already trimmed")
        << false << u"http://m.example/x"_s << u"http://m.example/x"_s << 1;
    QTest::newRow("pasted spaces only") << false << u"   "_s << u""_s << 2;
    QTest::newRow("pasted tabs only") << false << u"\t\t"_s << u""_s << 2;
    // "a" is selected as soon as it is typed, so "b" takes its place instead of following it. Two
    // keystrokes make two changes.
    QTest::newRow("typed: each keystroke replaces the selection") << true << u"ab"_s << u"b"_s << 2;
    // The blank is one change and its removal the other. An empty box has nothing to select, so
    // the next keystroke starts afresh.
    QTest::newRow("typed blank at the end goes") << true << u" "_s << u""_s << 2;
}

void TestMainWindow::mailBoxTrimsAndSelects()
{
    QFETCH(bool, typed);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, changes);
    Started s;
    QVERIFY(s.started && s.exposed);
    QPlainTextEdit *mail = s.box(u"txtA8MailLink"_s);
    mail->setFocus();
    // Connected after the window is up, so only the changes caused by the input are counted.
    QSignalSpy changed(mail, &QPlainTextEdit::textChanged);
    if (typed) {
        QTest::keyClicks(mail, input);
    } else {
        QGuiApplication::clipboard()->setText(input);
        // Pasting brings the whole text in as one change, where typing makes at least one for each
        // character.
        mail->paste();
    }
    QCOMPARE(changed.size(), changes);
    QCOMPARE(boxText(mail), text);
    // Text that is left must be selected from end to end, so that it can be copied or replaced at
    // once.
    QCOMPARE(allSelected(mail), !text.isEmpty());
    if (text.isEmpty())
        QVERIFY(!mail->textCursor().hasSelection());
}

void TestMainWindow::clickSelectsTheWholeLink_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("text");

    const QString link = u"<a href=\"x\">\r\n<img src=\"p\"></a>\r\n<img src=\"q\">"_s;
    QTest::newRow("image box") << u"txtA8ImageLink"_s << u"  "_s + link + u"\t"_s << false << link;
    // Spaces are taken off first and tabs second, each once. Here the tab shields the space from
    // the first step and is removed by the second, so one space stays.
    QTest::newRow("trimming: spaces, then tabs")
        << u"txtA8ImageLink"_s << link + u" \t"_s << false << link + u" "_s;
    QTest::newRow("text box") << u"txtA8TextLink"_s << u"\t"_s + link << false << link;
    QTest::newRow("double click") << u"txtA8TextLink"_s << link << true << link;
    // The same order empties this one: the outer spaces go first, then the tab that was between
    // them.
    QTest::newRow("blanks only") << u"txtA8ImageLink"_s << u" \t "_s << false << u""_s;
}

void TestMainWindow::clickSelectsTheWholeLink()
{
    QFETCH(QString, boxName);
    QFETCH(QString, input);
    QFETCH(bool, doubleClick);
    QFETCH(QString, text);
    Started s;
    QVERIFY(s.started && s.exposed);
    QPlainTextEdit *box = s.box(boxName);
    // The box is filled by the program, which must not trim or select anything yet; the line below
    // makes sure that what follows is the work of the click.
    box->setPlainText(lineBreaksAsLineFeeds(input));
    QVERIFY(!box->textCursor().hasSelection());
    const QPoint inside(40, 8); // on the first line, in the middle of its text
    // A double click normally selects one word. It must end with the whole link selected, just as
    // a single click does.
    if (doubleClick)
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, inside);
    else
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, inside);
    // One click trims once. This differs from the mail box, which goes on until nothing changes,
    // and is why a blank can remain.
    QCOMPARE(boxText(box), text);
    QCOMPARE(allSelected(box), !text.isEmpty());
    QCOMPARE(box->window()->focusWidget(), box);
}

void TestMainWindow::chosenPictureStaysChosen_data()
{
    QTest::addColumn<int>("clickedRow"); // -1: below the entries
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("space"); // Space instead of the click
    // The entry chosen afterwards. Row 1 is chosen beforehand, so 1 means that the choice has
    // survived and 2 that it has moved.
    QTest::addColumn<int>("chosenRow");

    QTest::newRow("click on another entry") << 2 << Qt::KeyboardModifiers() << false << 2;
    QTest::newRow("click below the entries") << -1 << Qt::KeyboardModifiers() << false << 1;
    // In many lists Ctrl takes a chosen entry out of the selection; here it has to stay.
    QTest::newRow("Ctrl+click on the chosen entry")
        << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1;
    QTest::newRow("Ctrl+Space on the chosen entry")
        << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 1;
}

// Only another entry takes the choice: nothing a user does leaves the list with no picture chosen,
// which would take the picture out of the next image link without a word.
void TestMainWindow::chosenPictureStaysChosen()
{
    QFETCH(int, clickedRow);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, space);
    QFETCH(int, chosenRow);
    Started s;
    QVERIFY(s.started && s.exposed);
    const QStringList urls{u"http://a/0.jpg"_s, u"http://a/1.jpg"_s, u"http://a/2.jpg"_s};
    s.choosePicture(urls, 1);
    auto *list = s.child<QListWidget>(u"List1"_s);
    // Entries are drawn, and mouse events received, by the viewport inside the list, and item
    // positions are counted from its corner.
    QWidget *surface = list->viewport();
    if (space) {
        list->setFocus();
        QTest::keyClick(surface, Qt::Key_Space, modifiers);
    } else {
        // The second point is 20 pixels in and 4 above the lower edge, which is free space as long
        // as three entries do not fill the list.
        const QPoint at = clickedRow >= 0 ? list->visualItemRect(list->item(clickedRow)).center()
                                          : QPoint(20, surface->height() - 4);
        // Checks the point itself: an entry must be there exactly when the row is not -1.
        // Otherwise a taller entry would turn the click below the entries into a click on one.
        QVERIFY(!list->itemAt(at) == (clickedRow < 0));
        QTest::mouseClick(surface, Qt::LeftButton, modifiers, at);
    }
    // The selection is checked and not the current row, since a list can have a current entry that
    // is not selected.
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(list->row(chosen.first()), chosenRow);
    // The address shown beside the list must agree with the choice, whether it moved or stayed.
    QCOMPARE(boxText(s.box(u"txtTextPrev"_s)), urls.at(chosenRow));
}

void TestMainWindow::typingInTheImageBoxSetsOffNothing()
{
    Started s;
    QVERIFY(s.started && s.exposed);
    QPlainTextEdit *box = s.box(u"txtA8ImageLink"_s);
    box->setFocus();
    // Typed blanks at both ends would be trimmed in the mail box. Here they stay and nothing is
    // selected, so the user can edit a link by hand.
    QTest::keyClicks(box, u" a "_s);
    QCOMPARE(boxText(box), u" a "_s);
    QVERIFY(!box->textCursor().hasSelection());
}

void TestMainWindow::grayedBrTogglesLikeAnyCheckBox()
{
    // The value 2 restores the third, grayed state, which the clicks below leave for good.
    Started s({u"chkBr | 2"_s});
    QVERIFY(s.started && s.exposed);
    auto *br = s.child<QCheckBox>(u"chkBr"_s);
    QCOMPARE(br->checkState(), Qt::PartiallyChecked);
    QList<Qt::CheckState> states;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(br, Qt::LeftButton, {}, QPoint(6, br->height() / 2));
        states << br->checkState();
    }
    // The first click checks the box, and from there it alternates. Three clicks are enough to see
    // that gray does not return, as it would in a true three-state box.
    QCOMPARE(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<bool>("widthOptions");
    QTest::newRow("width options hidden") << false;
    QTest::newRow("width options shown") << true;
}

// Tab goes through the four steps in turn, then the output area and the left pane, and back to the
// URL; Shift+Tab goes the same way back.
void TestMainWindow::tabOrder()
{
    QFETCH(bool, widthOptions);
    // Both states of the setting are tried because hidden width buttons must drop out of the order
    // without leaving a gap.
    Started s({u"SizeChangeVisible | "_s + (widthOptions ? u"1"_s : u"0"_s)});
    QVERIFY(s.started && s.exposed);
    s.window->activateWindow();
    // Keyboard focus exists only in the active window; without this wait focusWidget could still
    // be null when the walk begins.
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // Previews that show a picture take no focus either.
    QSignalSpy previewed(s.child<QWebEngineView>(u"WebBrowser3"_s), &QWebEngineView::loadFinished);
    s.choosePicture({u"http://a/1.jpg"_s}, 0);
    // A web view could take the focus when its page arrives, so the walk starts only after the
    // preview has loaded.
    QVERIFY(previewed.wait(WebWaitMs));
    QStringList expected{u"txtUrl"_s,   u"cmdLoad"_s, u"txtTitle"_s,
                         u"chkHttps"_s, u"List1"_s,   u"txtTextPrev"_s};
    if (widthOptions)
        expected << u"optDivSize_9"_s; // the chosen one of the group; the arrow keys choose another
    expected << u"Command5"_s << u"txtA8ImageLink"_s << u"Command6_0"_s << u"txtA8TextLink"_s
             << u"Command6_1"_s << u"Command6_2"_s << u"txtA8MailLink"_s << u"Command6_3"_s << u"chkBr"_s
             << u"cmdHistory"_s << u"Command4"_s << u"Command3"_s;

    // Starts at the URL box, notes the focused widget and then presses the key, one time more than
    // there are stops. With the width options hidden there are 18 stops, so 19 names are noted,
    // and the last must be the URL box again.
    const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QStringList visited;
        s.child<QWidget>(u"txtUrl"_s)->setFocus(Qt::OtherFocusReason);
        for (qsizetype step = 0; step <= expected.size(); ++step) {
            QWidget *focused = QApplication::focusWidget();
            // Widgets are compared by object name, so a failure prints the order that was actually
            // walked.
            visited << (focused ? focused->objectName() : u"(none)"_s);
            QTest::keyClick(focused, key, modifiers);
        }
        return visited;
    };
    QStringList forward = expected;
    forward << u"txtUrl"_s;
    QCOMPARE(walk(Qt::Key_Tab, Qt::NoModifier), forward);
    // The way back begins at the URL box too, then takes the stops from the last to the first,
    // which is the URL box once more.
    QStringList backward{u"txtUrl"_s};
    for (auto it = expected.crbegin(); it != expected.crend(); ++it)
        backward << *it;
    // Shift+Tab reaches a Qt program as the key Backtab with Shift held, not as Tab.
    QCOMPARE(walk(Qt::Key_Backtab, Qt::ShiftModifier), backward);
}

// What the opener given to the window does: it reports no failure, reports one while the click is
// still being handled, or reports one later from the event loop. The last two take different paths
// to the same message.
enum class Opening
{
    Opens,
    FailsAtOnce,
    FailsLater
};

void TestMainWindow::helpLinks_data()
{
    QTest::addColumn<QString>("label");
    // Added to the base address of the help pages; empty stands for the base itself.
    QTest::addColumn<QString>("page");
    QTest::addColumn<Opening>("opening");
    QTest::newRow("Lanvoro サイト") << u"lblLanvoro"_s << u""_s << Opening::Opens;
    QTest::newRow("操作方法") << u"Label1"_s << u"doc003.html"_s << Opening::Opens;
    QTest::newRow("Lanvoro サイト, no browser") << u"lblLanvoro"_s << u""_s << Opening::FailsAtOnce;
    QTest::newRow("操作方法, no browser") << u"Label1"_s << u"doc003.html"_s << Opening::FailsAtOnce;
    QTest::newRow("操作方法, the opener finds no browser")
        << u"Label1"_s << u"doc003.html"_s << Opening::FailsLater;
}

// A help link opens its page; when no browser can open it, a message gives the address to open by
// hand.
void TestMainWindow::helpLinks()
{
    QFETCH(QString, label);
    QFETCH(QString, page);
    QFETCH(Opening, opening);
    // Declared before the window, because the opener handed to the window writes into it by
    // reference for as long as the window lives.
    QList<QUrl> opened;
    // This opener takes the place of a real browser: it notes each address asked for and calls
    // back as the row demands.
    Started s({}, testDependencies([&](const QString &url, const std::function<void()> &failed) {
                  opened << QUrl(url);
                  if (opening == Opening::FailsAtOnce)
                      failed();
                  else if (opening == Opening::FailsLater)
                      QTimer::singleShot(50, failed);
              }));
    QVERIFY(s.started && s.exposed);
    auto *link = s.child<QLabel>(label);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    ModalScript script;
    // The expected message is scripted before the click, since an immediate failure shows it
    // within the click. When the page opens, none is scripted and the script is done from the
    // start.
    if (opening != Opening::Opens)
        script.selectableMessage(unopenedHelpPage(HelpSiteBase() + page));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, 4));
    // Exactly one address: one click must not open the page twice, nor try again after a failure.
    QCOMPARE(opened, QList<QUrl>{QUrl(HelpSiteBase() + page)});
    // Waited for, because the later failure brings its message only after the event loop has run.
    QTRY_VERIFY(script.done());
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));

    // Without a configured site the pages shipped with the program are opened.
    QVERIFY(HelpSiteBase().endsWith(u'/'));
    // For local pages the files must really exist. The empty page stands for index.html here, as a
    // folder address alone names no file.
    if (QUrl(HelpSiteBase()).isLocalFile())
        QVERIFY(
            QFile::exists(QUrl(HelpSiteBase() + (page.isEmpty() ? u"index.html"_s : page)).toLocalFile()));
}

void TestMainWindow::openUrlTellsWhenNoBrowserShowsIt_data()
{
    // The desktop's opener on the path, as a script: empty for none.
    QTest::addColumn<QByteArray>("opener");
    // Whether the failure callback is expected, once; otherwise it must not come at all.
    QTest::addColumn<bool>("failed");

    // The folder on the path stays empty, so there is no program to start.
    QTest::newRow("no opener and no browser") << QByteArray() << true;
    // What the opener says where it finds no browser: "no method available for opening".
    QTest::newRow("the opener finds no browser") << QByteArray("exit 3") << true;
    QTest::newRow("the browser cannot start") << QByteArray("exit 4") << true;
    QTest::newRow("the opener hands the page on") << QByteArray("exit 0") << false;
}

// The program's own opener runs the desktop's opener on the address, as its one argument, and tells
// when no browser shows the page.
void TestMainWindow::openUrlTellsWhenNoBrowserShowsIt()
{
    QFETCH(QByteArray, opener);
    QFETCH(bool, failed);
    // This folder becomes the whole search path, so the opener and browsers installed on the
    // machine are not found by name and no real window opens.
    QTemporaryDir bin;
    const QString ran = bin.filePath(u"ran"_s);
    // Without a script the folder is left empty, which is the case of no opener.
    if (!opener.isEmpty()) {
        const QString script = bin.filePath(u"xdg-open"_s);
        // Builtins only: the path holds nothing but the opener.
        QVERIFY(writeFile(script, "#!/bin/sh\nprintf '%s' \"$#:$1\" >\"" + QFile::encodeName(ran) + "\"\n" +
                                      opener + "\n"));
        // Without the right to execute, the script would not be found as a program and the row
        // would test a missing opener instead.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The restoring lines below rely on this difference.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", QFile::encodeName(bin.path()));
    // These variables can name a browser of their own, which would open the page in spite of the
    // emptied path.
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    const QString page = HelpSiteBase() + u"doc003.html"_s;
    // Shared with the callback, which may come after a failed check has ended the test function.
    const auto failures = std::make_shared<int>(0);
    OpenUrl(page, [failures] { ++*failures; });
    // Put back before any check can end the function, so a failure here does not leave later tests
    // with a useless path.
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    if (!defaultBrowser.isNull())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
    if (!opener.isEmpty()) {
        // The script writes the number of its arguments and the first one: "1:" and the address.
        // An address split or passed with something extra would give another number. It runs as a
        // process of its own, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(ran), "1:" + page.toUtf8(), WebWaitMs);
    }
    // The failure is known only after the opener has ended or could not be started, so it may come
    // well after OpenUrl has returned.
    if (failed)
        QTRY_COMPARE_WITH_TIMEOUT(*failures, 1, WebWaitMs);
    QTest::qWait(300); // time for the end of an opener that handed the page on, or for a second call
    // Compared again after the pause: a failure must be told once and not twice, and an opener
    // that ended with 0 must not be reported.
    QCOMPARE(*failures, failed ? 1 : 0);
}

LANVORO_TEST_GUI_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
