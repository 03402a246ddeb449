// Copying a link out of its box by hand: every way out of the three link boxes (Ctrl+C, the context
// menu's copy and cut, dragging, the X11 selection) gives the box's text with CR LF line breaks, as
// the copy buttons do, long lines whole.

#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/textbox.h"

#include <QAction>
#include <QClipboard>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// A picture URL longer than a piece of a box, so that the copies cross the seams between pieces.
QString longPicture()
{
    QString url = u"http://image.example/cabinet/"_s;
    while (url.size() < 2 * TextBox::PieceLength + 100)
        url += u"item0123456789"_s;
    return url + u"a.jpg"_s;
}

QString linkFor(const QString &boxName)
{
    const QString click = u"http://px.a8.net/svt/ejp?a8mat="_s;
    const QString redirect = u"&a8ejpredirect=http%3A%2F%2Fitem.example%2Fshop%2F1%2F"_s;
    const QString pixel =
        u"<img border=\"0\" width=\"1\" height=\"1\" src=\"http://www10.a8.net/0.gif?a8mat="_s;
    if (boxName == u"txtA8ImageLink"_s)
        return u"<a href=\""_s + click + u"IMG"_s + redirect +
               u"\" target=\"_blank\">\r\n<img border=\"0\" "_s + u"alt=\"\" src=\""_s + longPicture() +
               u"\"></a>\r\n"_s + pixel + u"IMG\" alt=\"\">"_s;
    if (boxName == u"txtA8TextLink"_s)
        return u"<a href=\""_s + click + u"TXT"_s + redirect +
               u"\" target=\"_blank\">国産ひのき まな板</a>\r\n"_s + pixel + u"TXT\" alt=\"\">"_s;
    // The mail box holds one link as the create command writes it; a user may paste two.
    return click + u"MAIL"_s + redirect + u"\r\n"_s + click + u"MAIL"_s + redirect + longPicture();
}

// Selects all of the box's text as a user does: a click in the image and text boxes, Ctrl+A in the
// mail box.
void selectByHand(TextBox *box)
{
    if (box->objectName() == u"txtA8MailLink"_s) {
        box->setFocus();
        QTest::keySequence(box, QKeySequence::SelectAll);
    } else {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
    }
}

// Presses in the selection and drags it out; the text that the drag offers.
QString dragOut(TextBox *box)
{
    QString offered;
    const auto take = [&] {
        const QList<QDrag *> drags = box->findChildren<QDrag *>();
        if (!drags.isEmpty() && offered.isNull())
            offered = drags.last()->mimeData()->text();
    };
    // Where the drag runs an event loop of its own (X11), it is looked at and cancelled inside it.
    QTimer::singleShot(0, box, [&] {
        take();
        if (!offered.isNull())
            QTest::keyClick(box->viewport(), Qt::Key_Escape);
    });
    const QPoint from(40, 8);
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(box->viewport(), from + QPoint(0, 3 * QApplication::startDragDistance()));
    take();
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, from);
    return offered;
}

QString triggered(TextBox *box, const char *actionName)
{
    std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QAction *action = menu->findChild<QAction *>(QString::fromLatin1(actionName));
    if (!action || !action->isEnabled())
        return u"(no enabled action)"_s;
    action->trigger();
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TestCopyByHand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void waysOut_data();
    void waysOut();
};

void TestCopyByHand::initTestCase()
{
    ui::installFonts();
}

void TestCopyByHand::waysOut_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("emptied");

    for (const QString &boxName : {u"txtA8ImageLink"_s, u"txtA8TextLink"_s, u"txtA8MailLink"_s}) {
        const QByteArray name = boxName.toLatin1();
        QTest::addRow("%s: Ctrl+C", name.constData()) << boxName << u"Ctrl+C"_s << false;
        QTest::addRow("%s: menu copy", name.constData()) << boxName << u"edit-copy"_s << false;
        QTest::addRow("%s: Ctrl+X", name.constData()) << boxName << u"Ctrl+X"_s << true;
        QTest::addRow("%s: menu cut", name.constData()) << boxName << u"edit-cut"_s << true;
        QTest::addRow("%s: drag", name.constData()) << boxName << u"drag"_s << false;
        QTest::addRow("%s: X11 selection", name.constData()) << boxName << u"selection"_s << false;
    }
}

void TestCopyByHand::waysOut()
{
    QFETCH(QString, boxName);
    QFETCH(QString, way);
    QFETCH(bool, emptied);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (way == u"selection"_s && !clipboard->supportsSelection())
        QSKIP("this platform has no X11 selection");
    Started s;
    QVERIFY(s.started && s.exposed);
    auto *box = s.child<TextBox>(boxName);
    const QString link = linkFor(boxName);
    box->setText(link);
    QCOMPARE(box->text(), link);
    clipboard->setText(u"former content"_s);

    selectByHand(box);
    QCOMPARE(box->selectedText(), link);
    QString out;
    if (way.startsWith(u"Ctrl+"_s)) {
        QTest::keySequence(box, QKeySequence(way));
        out = clipboard->text();
    } else if (way.startsWith(u"edit-"_s)) {
        out = triggered(box, way.toLatin1().constData());
    } else if (way == u"drag"_s) {
        out = dragOut(box);
    } else {
        out = clipboard->text(QClipboard::Selection);
    }
    QCOMPARE(out.size(), link.size());
    QVERIFY(out == link);
    QCOMPARE(box->text(), emptied ? QString() : link);
}

LANVORO_TEST_GUI_MAIN(TestCopyByHand)
#include "tst_copybyhand.moc"
