// The code settings dialog: codes extracted afresh from the stored links, the change step, the three
// outcomes of "更新", cancel and the close box, the help labels and where the dialog opens.

#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/codesettingsdialog.h"
#include "ui/shell.h"
#include "ui/widgettext.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// A dialog opened on its own, with the state it works on and what its help labels opened.
class Opened
{
public:
    // Only waits for the window and keeps the result in `exposed`, because a failed QVERIFY in
    // here would leave the constructor and not the test. Tests that need the window on screen
    // check `exposed` themselves.
    explicit Opened(const A8matRecord &stored = {}, UrlOpener openUrl = openNowhere)
    {
        // Replaces only the A8matRecord part of the state and leaves the rest at its defaults. It
        // comes before the dialog is built, so the dialog starts from the stored links.
        static_cast<A8matRecord &>(state) = stored;
        dialog = std::make_unique<CodeSettingsDialog>(state, QPoint(100, 50), std::move(openUrl));
        dialog->show();
        exposed = QTest::qWaitForWindowExposed(dialog.get());
    }

    QPlainTextEdit *box(int slot) const
    {
        // The lookup goes by object name, slot 0 being the image link, 1 the text link and 2 the
        // mail link. A renamed widget gives null here, and the callers use the result unchecked.
        return dialog->findChild<QPlainTextEdit *>(u"txtA8LinkOrg_"_s + QString::number(slot));
    }
    QString code(int slot) const
    {
        return dialog->findChild<QLabel *>(u"lblA8Mat_"_s + QString::number(slot))->text();
    }
    QStringList codes() const { return {code(0), code(1), code(2)}; }
    // Replaces the whole text instead of adding to it. setPlainText emits textChanged as typing
    // does, so the dialog reacts as it would to a user's paste.
    void paste(int slot, const QString &text) const { box(slot)->setPlainText(lineBreaksAsLineFeeds(text)); }
    void click(const char *name) const
    {
        // click() runs the button's handler before it returns, and a message box raised by it runs
        // inside this call. A test expecting one must therefore set up its ModalScript first.
        dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    // A copy of the record part alone, so what a test holds does not follow later changes to the
    // state.
    A8matRecord stored() const { return state; }

    // Declared before the dialog that works on it: members are destroyed in reverse order, so the
    // state outlives the dialog.
    ProgramState state;
    std::unique_ptr<CodeSettingsDialog> dialog;
    bool exposed = false;
};

// The record as one list, the three link texts first and then their three codes. The data rows use
// the same order, so one QCOMPARE covers the record and names the first index that differs.
QStringList fields(const A8matRecord &r)
{
    return {r.A8ImageLinkOrg, r.A8TextLinkOrg, r.A8MailLinkOrg, r.A8matImage, r.A8matText, r.A8matMail};
}

} // namespace

// Each test function builds its own Opened, so no row sees what another stored.
class TestCodeSettingsDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layout();
    void opening_data();
    void opening();
    void changeStep_data();
    void changeStep();
    void update_data();
    void update();
    void cancelAfterNoneSetKeepsWhatWasStored();
    void leavingStoresNothing_data();
    void leavingStoresNothing();
    void helpLabels_data();
    void helpLabels();
};

void TestCodeSettingsDialog::initTestCase()
{
    ui::installFonts();
}

void TestCodeSettingsDialog::layout()
{
    Opened o;
    QVERIFY(o.exposed);
    QCOMPARE(o.dialog->objectName(), u"GetA8mat"_s);
    QCOMPARE(o.dialog->windowTitle(), u"A8matコード設定"_s);
    QCOMPARE(o.dialog->size(), QSize(674, 628));
    // At 15 twips to the pixel, 300 twips are 20 pixels: (100, 50) becomes (120, 70).
    QCOMPARE(o.dialog->pos(), QPoint(120, 70)); // 300 twips right of and below the main window
    QCOMPARE(o.dialog->findChild<QLabel *>(u"Label2"_s)->text(),
             u"\n「楽天市場アフィリエイトプログラム個別商品広告（画像・テキスト・メール）作成ツール」\n\n"
             u"で作られた「画像リンク」「テキストリンク」「メールリンク」を\n"
             u"それぞれ下のテキストボックスに貼り付けてください。\n\nA8matコードを抽出します。"_s);
    for (int slot = 0; slot < 3; ++slot) {
        const QLabel *code = o.dialog->findChild<QLabel *>(u"lblA8Mat_"_s + QString::number(slot));
        // QRect::right() is left + width - 1, so the added 1 gives the true edge.
        QCOMPARE(code->geometry().right() + 1, 625); // the codes line up on the right
    }
}

void TestCodeSettingsDialog::opening_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("nothing stored") << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}
                                    << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("three links") << QStringList{officialImageLink(u"I1"_s),
                                                officialImageLink(u"T2"_s),
                                                officialMailLink(u"M3"_s),
                                                u"I1"_s,
                                                u"T2"_s,
                                                u"M3"_s}
                                 << QStringList{u"I1"_s, u"T2"_s, u"M3"_s};
    // The second link yields no code and the third is empty, so both labels must be blank although
    // "old" and "x" are stored for them.
    QTest::newRow("stored codes are never shown, the links' are")
        << QStringList{officialImageLink(u"fresh"_s), u"no code here"_s, u""_s, u"stale"_s, u"old"_s, u"x"_s}
        << QStringList{u"fresh"_s, u""_s, u""_s};
}

void TestCodeSettingsDialog::opening()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, codes);
    Opened o({stored[0], stored[1], stored[2], stored[3], stored[4], stored[5]});
    for (int slot = 0; slot < 3; ++slot)
        QCOMPARE(boxText(o.box(slot)), stored[slot]);
    QCOMPARE(o.codes(), codes);
}

void TestCodeSettingsDialog::changeStep_data()
{
    // The texts are pasted into slot 1 one after another, and only the code left after the last is
    // compared.
    QTest::addColumn<QStringList>("pastes");
    QTest::addColumn<QString>("code");

    QTest::newRow("a link") << QStringList{officialMailLink(u"M1"_s)} << u"M1"_s;
    QTest::newRow("emptied: the code stays") << QStringList{officialMailLink(u"M1"_s), u""_s} << u"M1"_s;
    QTest::newRow("no code in it: the code stays")
        << QStringList{officialMailLink(u"M1"_s), u"hello"_s} << u"M1"_s;
    // Here both markers are present with nothing between them. That counts as a code found, an
    // empty one, and clears M1, whereas "hello" has no markers and leaves it.
    QTest::newRow("an empty code replaces it")
        << QStringList{officialMailLink(u"M1"_s), u"a8mat=&a8ejpredirect=x"_s} << u""_s;
    QTest::newRow("a second link replaces it")
        << QStringList{officialMailLink(u"M1"_s), officialMailLink(u"M2"_s)} << u"M2"_s;
    QTest::newRow("markup stays text") << QStringList{u"a8mat=<b>x</b>&a8ejpredirect="_s} << u"<b>x</b>"_s;
}

void TestCodeSettingsDialog::changeStep()
{
    QFETCH(QStringList, pastes);
    QFETCH(QString, code);
    Opened o;
    for (const QString &text : pastes)
        o.paste(1, text);
    QCOMPARE(o.code(1), code);
    // A paste into one box must not reach the code of another.
    QCOMPARE(o.code(0), u""_s);
}

void TestCodeSettingsDialog::update_data()
{
    // An empty `message` means that the row expects no message box. `stored` is the whole record
    // afterwards, in the order of fields().
    QTest::addColumn<QStringList>("pastes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("stored");

    const QString image = officialImageLink(u"I1"_s);
    const QString text = officialImageLink(u"T2"_s);
    const QString mail = officialMailLink(u"M3"_s);
    const QStringList nothing{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    QTest::newRow("stored, multi-line links kept whole")
        << QStringList{image, text, mail} << u""_s << true
        << QStringList{image, text, mail, u"I1"_s, u"T2"_s, u"M3"_s};
    // Two slots have empty codes here, and they must not count as duplicates of each other.
    QTest::newRow("stored, one code") << QStringList{u""_s, u""_s, mail} << u""_s << true
                                      << QStringList{u""_s, u""_s, mail, u""_s, u""_s, u"M3"_s};
    // The first two links differ as texts but both carry I1, so it is the codes that are compared.
    // Not even the link texts are stored.
    QTest::newRow("duplicate: nothing stored")
        << QStringList{image, officialMailLink(u"I1"_s), mail}
        << u"同じA8matコードが設定されています。もう一度リンクコードを見直してください"_s << false << nothing;
    // Unlike the duplicate case, this one writes the record before the dialog stays open: the
    // three texts, with empty codes.
    QTest::newRow("none set: the texts are stored")
        << QStringList{u"pasted"_s, u""_s, u"no code"_s} << u"A8matコードが設定されていません｡"_s << false
        << QStringList{u"pasted"_s, u""_s, u"no code"_s, u""_s, u""_s, u""_s};
}

void TestCodeSettingsDialog::update()
{
    QFETCH(QStringList, pastes);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QFETCH(QStringList, stored);
    Opened o;
    QVERIFY(o.exposed);
    for (int slot = 0; slot < 3; ++slot)
        o.paste(slot, pastes[slot]);
    ModalScript script;
    if (!message.isEmpty())
        script.message(message);
    o.click("cmdOk");
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QCOMPARE(o.dialog->isVisible(), !closes);
    if (closes)
        QCOMPARE(o.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(fields(o.stored()), stored);
}

// The failed update has already replaced the stored link and blanked its code "old". Cancelling
// afterwards must not bring them back.
void TestCodeSettingsDialog::cancelAfterNoneSetKeepsWhatWasStored()
{
    Opened o({officialImageLink(u"old"_s), u""_s, u""_s, u"old"_s, u""_s, u""_s});
    QVERIFY(o.exposed);
    o.paste(0, u"a8mat=&a8ejpredirect="_s); // the empty code
    ModalScript script;
    script.message(u"A8matコードが設定されていません｡"_s);
    o.click("cmdOk");
    o.click("Command3");
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(!o.dialog->isVisible());
    QCOMPARE(fields(o.stored()),
             (QStringList{u"a8mat=&a8ejpredirect="_s, u""_s, u""_s, u""_s, u""_s, u""_s}));

    // Reopened, the dialog shows what the stored links yield now.
    Opened again(o.stored());
    QCOMPARE(again.codes(), (QStringList{u""_s, u""_s, u""_s}));
}

void TestCodeSettingsDialog::leavingStoresNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << u"cancel"_s;
    QTest::newRow("close box") << u"close"_s;
    QTest::newRow("Escape does not close") << u"escape"_s;
}

void TestCodeSettingsDialog::leavingStoresNothing()
{
    QFETCH(QString, how);
    const A8matRecord before{officialImageLink(u"I1"_s), u""_s, u""_s, u"I1"_s, u""_s, u""_s};
    Opened o(before);
    QVERIFY(o.exposed);
    // The pastes change what the boxes show, so a way out that wrote the record would be caught by
    // the comparison with `before`.
    o.paste(0, officialImageLink(u"NEW"_s));
    o.paste(2, officialMailLink(u"M"_s));
    if (how == u"cancel"_s)
        o.click("Command3");
    else if (how == u"close"_s)
        o.dialog->close();
    else
        QTest::keyClick(o.dialog.get(), Qt::Key_Escape);
    // Escape must leave the dialog open, while the other two ways hide it. The record stays the
    // same in all three.
    QCOMPARE(o.dialog->isVisible(), how == u"escape"_s);
    QCOMPARE(fields(o.stored()), fields(before));
}

void TestCodeSettingsDialog::helpLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("opens");
    QTest::newRow("A8matコード設定 の説明") << u"Label1_3"_s << true;
    QTest::newRow("A8楽天 画像リンク") << u"Label1_0"_s << true;
    QTest::newRow("A8楽天 テキストリンク") << u"Label1_1"_s << true;
    QTest::newRow("A8楽天 メールリンク") << u"Label1_2"_s << true;
    QTest::newRow("A8matコード設定 の説明, no browser") << u"Label1_3"_s << false;
}

void TestCodeSettingsDialog::helpLabels()
{
    QFETCH(QString, label);
    QFETCH(bool, opens);
    QList<QUrl> opened;
    // Stands in for the browser: it notes the address and, in the "no browser" row, reports
    // failure at once through the callback. It captures locals by reference, so they are declared
    // before the dialog that keeps it.
    Opened o({}, [&](const QString &url, const std::function<void()> &failed) {
        opened << QUrl(url);
        if (!opens)
            failed();
    });
    QVERIFY(o.exposed);
    // All four labels lead to this same page and anchor.
    const QString page = HelpSiteBase() + u"doc002.html#idx002"_s;
    ModalScript script;
    if (!opens)
        script.selectableMessage(unopenedHelpPage(page));
    QTest::mouseClick(o.dialog->findChild<QLabel *>(label), Qt::LeftButton, {}, QPoint(4, 4));
    // Comparing the whole list also shows that one click opens the page once, even when opening
    // fails.
    QCOMPARE(opened, QList<QUrl>{QUrl(page)});
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    QVERIFY(script.done());
    QVERIFY(o.dialog->isVisible());
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after the
// class, as the next line does.
LANVORO_TEST_GUI_MAIN(TestCodeSettingsDialog)
#include "tst_codesettingsdialog.moc"
