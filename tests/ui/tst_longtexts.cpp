// The main window with the texts of a hostile page: a picture URL of 10 MB, a title of 10 MB, a list
// of 100,000 picture URLs of 1 KB each. The window takes them as a load does, draws them, lets the
// user choose, type and create, and every text stays whole: the list, the boxes, the links, the log
// and the clipboard. (How fast it answers is measured by bench_window.)

#include "core/linkbuilder.h"
#include "tests/support/longtexts.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/pageload/pageloader.h"
#include "ui/textbox.h"

#include <QClipboard>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace longtexts;
using namespace uitest;

namespace {

constexpr qsizetype TenMegabytes = 10 * 1024 * 1024;

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Long texts are compared without printing them.
bool same(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return true;
    qWarning("%lld characters where %lld were expected", qlonglong(actual.size()),
             qlonglong(expected.size()));
    return false;
}

} // namespace

class TestLongTexts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stayWhole_data();
    void stayWhole();
};

void TestLongTexts::initTestCase()
{
    ui::installFonts();
}

void TestLongTexts::stayWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<int>("chosen");

    QTest::newRow("a picture URL of 10 MB") << u"商品"_s << QStringList{pictureUrl(TenMegabytes, 0)} << 0;
    QTest::newRow("a title of 10 MB") << longTitle(TenMegabytes) << QStringList{pictureUrl(64, 0)} << 0;
    QStringList pictures;
    for (int i = 0; i < 100000; ++i)
        pictures << pictureUrl(1024, i);
    QTest::newRow("100,000 picture URLs of 1 KB") << u"商品"_s << pictures << 54321;
}

void TestLongTexts::stayWhole()
{
    QFETCH(QString, title);
    QFETCH(QStringList, pictures);
    QFETCH(int, chosen);
    Started s;
    QVERIFY(s.started && s.exposed);
    s.setCodes(u"IMG"_s, u"TXT"_s, u"MAIL"_s);
    const QString url = u"https://item.rakuten.co.jp/shop/item-1/"_s;
    s.child<QLineEdit>(u"txtUrl"_s)->setText(url);
    auto *list = s.child<QListWidget>(u"List1"_s);

    showLoadDisplay({title, pictures}, s.title(), list);
    s.window->repaint();
    QVERIFY(listTexts(list) == pictures);
    QVERIFY(same(s.title()->text(), title));

    list->setCurrentRow(chosen);
    list->scrollToItem(list->currentItem());
    s.window->repaint();
    QVERIFY(same(s.child<TextBox>(u"txtTextPrev"_s)->text(), pictures[chosen]));

    s.title()->setFocus();
    QTest::keyClick(s.title(), Qt::Key_Exclam, Qt::ShiftModifier);
    QVERIFY(same(s.title()->text(), title + u"!"_s));

    s.click(u"Command5"_s);
    s.window->repaint();
    const QString image = makeImageLink(u"IMG"_s, url, s.window->MakeImageTag());
    const QString text = makeTextLink(u"TXT"_s, url, title + u"!"_s);
    const QString mail = makeMailLink(u"MAIL"_s, url);
    QVERIFY(image.contains(pictures[chosen]));
    QVERIFY(same(s.child<TextBox>(u"txtA8ImageLink"_s)->text(), image));
    QVERIFY(same(s.child<TextBox>(u"txtA8TextLink"_s)->text(), text));
    QVERIFY(same(s.child<TextBox>(u"txtA8MailLink"_s)->text(), mail));
    QVERIFY(same(s.log(), logRecord(image, text, mail)));

    s.click(u"Command6_2"_s);
    QVERIFY(same(QGuiApplication::clipboard()->text(), image + u"\r\n<br>\r\n"_s + text + u"\r\n"_s));
    s.window->close();
    QVERIFY(!s.window->isVisible());
}

LANVORO_TEST_GUI_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
