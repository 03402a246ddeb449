// The windows on a desktop whose theme is dark: they keep their own light design, the same as on a
// light desktop, and every text stays readable on what it is drawn on.

#include "tests/support/colours.h"
#include "tests/support/testenvironment.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/bannerpicture.h"
#include "ui/codesettingsdialog.h"
#include "ui/disclaimerdialog.h"
#include "ui/historydialog.h"
#include "ui/linebox.h"

#include <cmath>
#include <functional>
#include <memory>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace uitest;

namespace {

// A text as drawn: its colour and the colour under it.
struct Drawn
{
    QString where;
    QColor text;
    QColor background;
    friend bool operator==(const Drawn &, const Drawn &) = default;
};

char *toString(const Drawn &drawn)
{
    return QTest::toString(drawn.where + u": "_s + drawn.text.name() + u" on "_s + drawn.background.name());
}

// The colour a widget is drawn on: its own background where it fills it, else that of the first
// widget above it that does (a window always does).
QColor backgroundOf(const QWidget *widget)
{
    const QWidget *filled = widget;
    while (!filled->autoFillBackground() && !filled->isWindow())
        filled = filled->parentWidget();
    return filled->palette().color(filled->backgroundRole());
}

// Every text of a window with its colours: captions, buttons, check boxes and option buttons, the
// text boxes and the lists with their selection. Hidden ones too, as they show in their turn.
QList<Drawn> drawnTexts(const QWidget *window)
{
    QList<Drawn> texts;
    const auto boxTexts = [&texts](const QString &name, const QWidget *box) {
        const QPalette &palette = box->palette();
        texts.append({name, palette.color(QPalette::Text), palette.color(QPalette::Base)});
        texts.append({name + u" selected"_s, palette.color(QPalette::HighlightedText),
                      palette.color(QPalette::Highlight)});
    };
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (insideWebView(widget))
            continue;
        const QString name = widget->objectName();
        const QColor text = widget->palette().color(widget->foregroundRole());
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
            texts.append({name, text, backgroundOf(label)});
        else if (qobject_cast<const QPushButton *>(widget))
            texts.append({name, text, widget->palette().color(widget->backgroundRole())});
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
                 button && !button->text().isEmpty())
            texts.append({name, text, backgroundOf(button)});
        else if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const LineBox *>(widget))
            boxTexts(name, widget);
        else if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget))
            boxTexts(name, area->viewport());
    }
    return texts;
}

// The texts of the message box that `raise` brings up, answered with OK once looked at; `whileOpen`
// runs first, with the box on the screen.
QList<Drawn> textsOfMessage(const std::function<void()> &raise, const std::function<void()> &whileOpen)
{
    QList<Drawn> texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        whileOpen();
        texts = drawnTexts(box);
        box->accept();
    });
    poll.start(10);
    raise();
    return texts;
}

enum class Dark
{
    Never,
    BeforeItOpens,
    WhileItIsOpen,
};

// The texts of one of the windows, with the desktop turning dark (or not) before or while it is open.
QList<Drawn> textsOf(const QString &which, Dark dark)
{
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    const auto turnDark = [dark](Dark when) {
        if (dark != when)
            return;
        QApplication::setPalette(darkDesktopPalette());
        // Some widgets hear of it through posted events.
        QCoreApplication::processEvents();
    };
    turnDark(Dark::BeforeItOpens);
    ProgramState state;
    const QTemporaryDir emptyFolder;
    LinkChecks checks;
    if (which == u"message box"_s) {
        Started s;
        s.setCodes({}, {}, {});
        return textsOfMessage([&] { s.click(u"Command5"_s); }, [&] { turnDark(Dark::WhileItIsOpen); });
    }
    std::unique_ptr<Started> main;
    std::unique_ptr<QWidget> dialog;
    const QWidget *window = nullptr;
    if (which == u"Lanvoro"_s) {
        main = std::make_unique<Started>(QStringList{u"SizeChangeVisible | 1"_s});
        main->choosePicture({u"http://image.rakuten.co.jp/shop/cabinet/a.jpg"_s}, 0);
        window = main->window.get();
    } else {
        if (which == u"GetA8mat"_s)
            dialog = std::make_unique<CodeSettingsDialog>(state, QPoint(0, 0), openNowhere);
        else if (which == u"frmHistory"_s)
            dialog = std::make_unique<HistoryDialog>(emptyFolder.path(),
                                                     HistoryDependencies{loopbackNetworkAccess}, checks);
        else
            dialog = std::make_unique<DisclaimerDialog>(state, fixedClock());
        dialog->show();
        window = dialog.get();
    }
    turnDark(Dark::WhileItIsOpen);
    return drawnTexts(window);
}

// The pure red of the design's "code not set" warnings reaches 4.0 : 1 on white at best; on the
// window's face it has 3.5 : 1, as designed.
bool isWarning(const Drawn &drawn)
{
    return drawn.where.startsWith(u"lblEx_"_s);
}

} // namespace

class TestDarkDesktop final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textsKeepTheDesign_data();
    void textsKeepTheDesign();
    void picturesKeepTheDesign();
};

void TestDarkDesktop::initTestCase()
{
    ui::installFonts();
    // A style that draws with the palette it is given, as the desktops' own styles do.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
}

void TestDarkDesktop::textsKeepTheDesign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Dark>("dark");

    for (const QString &window :
         {u"Lanvoro"_s, u"GetA8mat"_s, u"Kakunin"_s, u"frmHistory"_s, u"message box"_s}) {
        QTest::addRow("%s, dark before it opens", qPrintable(window)) << window << Dark::BeforeItOpens;
        QTest::addRow("%s, dark while it is open", qPrintable(window)) << window << Dark::WhileItIsOpen;
    }
}

// Every text of each window is drawn in the colours it has on a light desktop, whether the desktop is
// dark before the window opens or turns dark while it is open, and stands out from what it is drawn
// on by at least 4.5 : 1.
void TestDarkDesktop::textsKeepTheDesign()
{
    QFETCH(QString, window);
    QFETCH(Dark, dark);
    const QList<Drawn> onLight = textsOf(window, Dark::Never);
    const QList<Drawn> onDark = textsOf(window, dark);
    QVERIFY(!onDark.isEmpty());
    QCOMPARE(onDark, onLight);

    QStringList faint;
    for (const Drawn &drawn : onDark) {
        const double ratio = contrast(drawn.text, drawn.background);
        const bool readable =
            isWarning(drawn) ? drawn.text == QColor(255, 0, 0) && ratio >= 3.5 : ratio >= 4.5;
        if (!readable)
            faint << QString::fromLatin1(toString(drawn)) + u" (%1 : 1)"_s.arg(ratio, 0, 'f', 2);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u"; "_s)));
}

// The widgets that draw pictures of their own, as a light desktop shows them: the step banners and the
// etched rule under step 4, by name.
QMap<QString, QImage> drawnPictures(bool dark)
{
    const auto restore = qScopeGuard([light = QApplication::palette()] { QApplication::setPalette(light); });
    if (dark)
        QApplication::setPalette(darkDesktopPalette());
    Started s;
    QMap<QString, QImage> pictures;
    for (const char *name : {"Picture1", "Picture3", "Picture2", "Picture4", "Line1", "Line2"}) {
        QWidget *widget = s.child<QWidget>(QString::fromLatin1(name));
        pictures.insert(widget->objectName(), widget->grab().toImage());
    }
    return pictures;
}

// The banners draw their own dark red letters and the rule its own shades: on a dark desktop they are
// drawn as on a light one, the banners' letters standing out from the window by at least 4.5 : 1.
void TestDarkDesktop::picturesKeepTheDesign()
{
    const QMap<QString, QImage> onLight = drawnPictures(false);
    const QMap<QString, QImage> onDark = drawnPictures(true);
    for (auto picture = onDark.begin(); picture != onDark.end(); ++picture) {
        QVERIFY2(picture.value() == onLight.value(picture.key()), qPrintable(picture.key()));
        if (!picture.key().startsWith(u"Picture"_s))
            continue;
        const QImage &banner = picture.value();
        // The corner below the letters is the background; the letters' colour is what differs most.
        const QColor background = banner.pixelColor(banner.width() - 1, banner.height() - 1);
        double most = 1;
        for (int y = 0; y < banner.height(); ++y) {
            for (int x = 0; x < banner.width(); ++x)
                most = std::max(most, contrast(banner.pixelColor(x, y), background));
        }
        QVERIFY2(most >= 4.5,
                 qPrintable(picture.key() + u": %1 : 1 on "_s.arg(most, 0, 'f', 2) + background.name()));
    }
}

LANVORO_TEST_GUI_MAIN(TestDarkDesktop)
#include "tst_darkdesktop.moc"
