// The windows as laid out: sizes, fonts (emoji included), and every caption whole within its control.

#include "tests/support/modalscript.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/codesettingsdialog.h"
#include "ui/disclaimerdialog.h"
#include "ui/fittinglabel.h"
#include "ui/linebox.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"

#include <memory>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QStatusBar>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// The captions that do not fit the control they stand in.
QStringList clippedCaptions(const QWidget *window)
{
    QStringList clipped;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || label->objectName() == u"STB1_panel1"_s)
            continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width() &&
                                                  label->sizeHint().height() <= label->height() + 2;
        if (!fits)
            clipped << label->objectName() + u" needs "_s +
                           QString::number(label->wordWrap() ? label->heightForWidth(label->width())
                                                             : label->sizeHint().height()) +
                           u" px in "_s + QString::number(label->height());
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // A push button's caption may wrap (the tall copy button's does); the others stay on one line.
        bool fits = button->sizeHint().width() <= button->width();
        if (qobject_cast<const QPushButton *>(button)) {
            const QRect text =
                QFontMetrics(button->font())
                    .boundingRect(QRect(0, 0, button->width() - 6, 1000), Qt::TextWordWrap, button->text());
            fits = text.width() <= button->width() - 6 && text.height() <= button->height() - 4;
        }
        if (!fits)
            clipped << button->objectName() + u" needs "_s + QString::number(button->sizeHint().width()) +
                           u" px in "_s + QString::number(button->width());
    }
    return clipped;
}

// The shown controls beside `control` in its container that it overlaps. (The designed layout has
// labels that reach one pixel into the box under them; a control added to it must stand clear.)
QStringList overlappedBy(const QWidget *control)
{
    QStringList overlapped;
    for (const QWidget *other :
         control->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != control && !other->isHidden() && other->geometry().intersects(control->geometry()))
            overlapped << other->objectName();
    }
    return overlapped;
}

// How the code status panel fits its text into its width at the window's font: the lines it draws.
TextFit panelFit(const Started &s)
{
    const auto *panel = s.child<FittingLabel>(u"STB1_panel1"_s);
    return fitText(panel->text(), s.window->font(), panel->contentsRect().width() - 2 * panel->margin(),
                   panel->frameWidth() > 0, panel);
}

} // namespace

class TestLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void namedFontIsSubstituted();
    void emojiAreDrawnInColour_data();
    void emojiAreDrawnInColour();
    void mainWindow();
    void designedBackgrounds_data();
    void designedBackgrounds();
    void codeStatusIsShownWhole_data();
    void codeStatusIsShownWhole();
    void reasonGivesTheCodeStatusBack_data();
    void reasonGivesTheCodeStatusBack();
    void codeSettingsDialog();
    void disclaimerDialog();
};

void TestLayout::initTestCase()
{
    ui::installFonts();
}

void TestLayout::namedFontIsSubstituted()
{
    const QFontInfo shown(ui::pGothic(12));
    QVERIFY2(shown.family() == u"IPAPGothic"_s || shown.family() == u"Noto Sans CJK JP"_s,
             qPrintable(shown.family()));
}

void TestLayout::emojiAreDrawnInColour_data()
{
    QTest::addColumn<QString>("box");

    QTest::newRow("title box") << u"txtTitle"_s;
    QTest::newRow("text link box") << u"txtA8TextLink"_s;
}

// Page titles carry emoji, which go on into the text link: each finds a glyph of the colour emoji
// font (no box, no plain outline of a system font), and the box draws it in colour.
void TestLayout::emojiAreDrawnInColour()
{
    QFETCH(QString, box);
    Started s;
    QVERIFY(s.started && s.exposed);
    QWidget *widget = s.child<QWidget>(box);
    // A face, a heart with its emoji selector, a gift, a thumb with a skin tone, a flag, a family.
    for (const QString &emoji :
         {u"😀"_s, u"❤️"_s, u"🎁"_s, u"👍🏽"_s, u"🇯🇵"_s, u"👨‍👩‍👧"_s}) {
        QTextLayout layout(u"ギフト"_s + emoji, widget->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList fonts;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            fonts << run.rawFont().familyName();
            QVERIFY2(!run.glyphIndexes().contains(0),
                     qPrintable(emoji + u" has no glyph in "_s + fonts.last()));
        }
        QVERIFY2(fonts.contains(u"Noto Color Emoji"_s),
                 qPrintable(emoji + u" drawn in "_s + fonts.join(u", "_s)));
    }

    const QString title = u"送料無料 ギフト 😀🎁"_s;
    if (auto *line = qobject_cast<LineBox *>(widget))
        line->setText(title);
    else
        qobject_cast<TextBox *>(widget)->setText(title);
    const QImage drawn = widget->grab().toImage();
    int colourful = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            colourful += pixel.hsvSaturationF() > 0.5 && pixel.valueF() > 0.5;
        }
    }
    QVERIFY2(colourful >= 20, qPrintable(QString::number(colourful)));
}

void TestLayout::mainWindow()
{
    Started s({u"SizeChangeVisible | 1"_s});
    QVERIFY(s.started && s.exposed);
    const MainWindow &window = *s.window;
    QCOMPARE(window.objectName(), u"Lanvoro"_s);
    QCOMPARE(window.windowTitle(), u"Lanvoro"_s);
    QCOMPARE(window.size(), QSize(979, 700));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(window.findChild<QStatusBar *>(u"STB1"_s)->geometry(), QRect(0, 675, 979, 25));
    QCOMPARE(window.findChild<QWidget *>(u"txtUrl"_s)->geometry(), QRect(408, 8, 453, 17));
    QCOMPARE(window.findChild<QWidget *>(u"Command6_2"_s)->geometry(), QRect(888, 512, 81, 89));
    QCOMPARE(window.findChild<QWidget *>(u"optDivSize_9"_s)->geometry(), QRect(336, 24, 77, 17));
    // Under the banner of step 3, left of the list it fills.
    QCOMPARE(window.findChild<QWidget *>(u"chkHttps"_s)->geometry(), QRect(144, 160, 137, 17));
    QVERIFY(window.acceptDrops());
    QStringList clipped = clippedCaptions(s.window.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u' ')));
    const QStringList overlapped = overlappedBy(window.findChild<QWidget *>(u"chkHttps"_s));
    QVERIFY2(overlapped.isEmpty(), qPrintable(overlapped.join(u' ')));
}

void TestLayout::designedBackgrounds_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");

    const QPalette system = ui::lightDesignPalette();
    QTest::newRow("left pane: white") << u"Picture5"_s << QPoint(1, 300) << QColor(Qt::white);
    // Beside the 120-pixel logo: the colour of a text box's background, so the logo stands on white.
    QTest::newRow("logo: window background")
        << u"Picture6"_s << QPoint(120, 120) << system.color(QPalette::Base);
    QTest::newRow("chosen picture's URL: button face")
        << u"txtTextPrev"_s << QPoint(340, 24) << system.color(QPalette::Button);
    QTest::newRow("rule under step 4: dark shadow")
        << u"Line1"_s << QPoint(0, 0) << system.color(QPalette::Shadow);
    QTest::newRow("rule under step 4: white below") << u"Line2"_s << QPoint(0, 0) << QColor(Qt::white);
}

void TestLayout::designedBackgrounds()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    Started s;
    QVERIFY(s.started && s.exposed);
    const QImage drawn = s.child<QWidget>(control)->grab().toImage();
    QCOMPARE(drawn.pixelColor(at * drawn.devicePixelRatio()).name(), colour.name());
}

void TestLayout::codeStatusIsShownWhole_data()
{
    QTest::addColumn<QStringList>("atStart"); // the codes of the settings file
    QTest::addColumn<QStringList>("stored");  // then stored by the code settings dialog, if any
    QTest::addColumn<int>("lines");

    // Codes as long as those of real official links, and longer.
    const auto codes = [](qsizetype length) {
        QStringList three;
        for (const QChar last : {u'1', u'2', u'3'})
            three << u"4BAFPJ+9N3QGQ+2HOM+BW8O1+5ZEMP+3K7T9WQ+2HOM"_s.left(length - 1) + last;
        return three;
    };
    const QStringList none{u""_s, u""_s, u""_s};
    QTest::newRow("three codes of 34 characters: one line") << QStringList() << codes(34) << 1;
    QTest::newRow("three codes of 40 characters: two lines") << QStringList() << codes(40) << 2;
    QTest::newRow("40 characters, read at start") << codes(40) << QStringList() << 2;
    QTest::newRow("two lines, then none set") << codes(40) << none << 1;
}

// The code status panel holds the whole text readably: on one line, in a smaller size of the window's
// font when the designed size cannot hold it, or on two lines in a bar grown into the room above it.
// Its tooltip holds the text too.
void TestLayout::codeStatusIsShownWhole()
{
    QFETCH(QStringList, atStart);
    QFETCH(QStringList, stored);
    QFETCH(int, lines);
    QStringList settings;
    if (!atStart.isEmpty())
        settings = {u"a8matimage | "_s + atStart[0], u"a8mattext | "_s + atStart[1],
                    u"a8matmail | "_s + atStart[2]};
    Started s(settings);
    QVERIFY(s.started && s.exposed);
    const QStringList codes = stored.isEmpty() ? atStart : stored;
    if (!stored.isEmpty()) {
        s.setCodes(stored[0], stored[1], stored[2]);
        ModalScript script;
        script.dialog(u"GetA8mat"_s,
                      [](QDialog *dialog) { dialog->findChild<QPushButton *>(u"Command3"_s)->click(); });
        s.click(u"Command4"_s);
        QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures()));
    }

    const auto shown = [](const QString &code) {
        return code.isEmpty() ? u"[Nothing]"_s : u'[' + code + u']';
    };
    const QString status = codeStatusText(shown(codes[0]), shown(codes[1]), shown(codes[2]));
    auto *panel = s.child<FittingLabel>(u"STB1_panel1"_s);
    QCOMPARE(panel->text(), status);
    QCOMPARE(panel->toolTip(), status);
    const TextFit fit = panelFit(s);
    QCOMPARE(panel->font(), fit.font);
    QVERIFY(fit.font.pointSizeF() >= TextFit::SmallestOneLine);
    const QStringList drawn = fit.lines;
    QCOMPARE(drawn.size(), lines);
    QCOMPARE(drawn.join(u' '), status);
    const QFontMetricsF metrics(panel->font());
    const qreal room = panel->contentsRect().width() - metrics.horizontalAdvance(u'x') / 2;
    for (const QString &line : drawn)
        QVERIFY2(metrics.horizontalAdvance(line) <= room,
                 qPrintable(u"%1 px of text in %2 px"_s.arg(metrics.horizontalAdvance(line)).arg(room)));
    QVERIFY(panel->neededHeight() <= panel->height());

    const QRect bar = s.child<QWidget>(u"STB1"_s)->geometry();
    QCOMPARE(bar.bottom(), s.window->height() - 1);
    QCOMPARE(bar.height() > 25, lines > 1);
    for (const char *above : {"txtA8MailLink", "Command6_3", "chkBr", "Command3"})
        QVERIFY2(s.child<QWidget>(QString::fromLatin1(above))->geometry().bottom() < bar.top(), above);
}

void TestLayout::reasonGivesTheCodeStatusBack_data()
{
    QTest::addColumn<int>("codeLength");
    QTest::addColumn<int>("lines");
    QTest::newRow("code status on one line") << 34 << 1;
    QTest::newRow("code status on two lines") << 40 << 2;
}

// The reason for a failed load stands in the status bar for a while, in the room the code status had;
// then the code status is back as it was.
void TestLayout::reasonGivesTheCodeStatusBack()
{
    QFETCH(int, codeLength);
    QFETCH(int, lines);
    const QString code = u"4BAFPJ+9N3QGQ+2HOM+BW8O1+5ZEMP+3K7T9WQ+2HOM"_s.left(codeLength);
    Started s({u"a8matimage | "_s + code, u"a8mattext | "_s + code, u"a8matmail | "_s + code});
    QVERIFY(s.started && s.exposed);
    auto *bar = s.child<QStatusBar>(u"STB1"_s);
    auto *panel = s.child<FittingLabel>(u"STB1_panel1"_s);
    const QRect barGeometry = bar->geometry();
    QCOMPARE(panelFit(s).lines.size(), lines);

    s.click(u"cmdLoad"_s); // with no URL: fails at once
    QCOMPARE(s.child<QLabel>(u"LblStatus"_s)->text(), u"Error"_s);
    QCOMPARE(bar->currentMessage(), u"URL が入力されていません"_s);
    QVERIFY(!panel->isVisible());
    QCOMPARE(bar->geometry(), barGeometry);

    QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), 10000);
    QVERIFY(panel->isVisible());
    QCOMPARE(bar->geometry(), barGeometry);
    const TextFit fit = panelFit(s);
    QCOMPARE(panel->font(), fit.font);
    QCOMPARE(fit.lines.size(), lines);
    QCOMPARE(fit.lines.join(u' '), panel->text());
    QVERIFY(panel->neededHeight() <= panel->height());
}

void TestLayout::codeSettingsDialog()
{
    ProgramState state;
    CodeSettingsDialog dialog(state, QPoint(0, 0), openNowhere);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(674, 628));
    QCOMPARE(QFontInfo(dialog.font()).pointSize(), 12);
    QStringList clipped = clippedCaptions(&dialog);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u' ')));
}

void TestLayout::disclaimerDialog()
{
    ProgramState state;
    DisclaimerDialog dialog(state, fixedClock());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.objectName(), u"Kakunin"_s);
    QCOMPARE(dialog.windowTitle(), u"「Lanvoro」の了承事項"_s);
    QCOMPARE(dialog.size(), QSize(645, 397));
    // Five lines; the last one's line break would only add an empty row.
    const QStringList lines = dialog.findChild<QLabel *>(u"Label1"_s)->text().split(u'\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[3].isEmpty() && !lines[4].isEmpty());
    QVERIFY(lines[0].contains(u"A8"_s) && lines[0].contains(u"楽天市場"_s));
    QVERIFY(lines[1].startsWith(u"ご利用される場合はご自身の責任においてご利用ください。"_s));
    QVERIFY(dialog.findChild<QCheckBox *>(u"chkNext"_s)->isChecked());
    QStringList clipped = clippedCaptions(&dialog);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u' ')));
}

LANVORO_TEST_GUI_MAIN(TestLayout)
#include "tst_layout.moc"
