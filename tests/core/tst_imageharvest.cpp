#include "core/imageharvest.h"
#include "tests/support/harvestmodel.h"
#include "tests/support/testenvironment.h"

#include <QRandomGenerator>

class TestImageHarvest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void harvest_data();
    void harvest();
    void agreesWithStepByStepModel();
    void longPage();
};

namespace {

// Pieces that hit every branch of a pass: quotes, the nine extensions and near misses, accepted and
// rejected schemes, and characters whose case mapping is not one to one.
const QStringList &pieces()
{
    static const QStringList list = {
        u"\""_qs,       u"\""_qs,        u"\""_qs,   u".jpg"_qs,    u".JPG"_qs,       u".jpeg"_qs,
        u".JPEG"_qs,    u".gif"_qs,      u".GIF"_qs, u".BMP"_qs,    u".bmp"_qs,       u".png"_qs,
        u".PNG"_qs,     u".Jpg"_qs,      u".jpe"_qs, u"http://"_qs, u"HTTP://a"_qs,   u"HtTp:/"_qs,
        u"https://"_qs, u"\"http://"_qs, u"x"_qs,    u"."_qs,       u"<"_qs,          u">"_qs,
        u" "_qs,        u"/"_qs,         u"jpg"_qs,  u"\u0130"_qs,  u"\U0001F5BC"_qs, u"\u5199"_qs,
        u"'"_qs,        u"\n"_qs,
    };
    return list;
}

QString randomPage(QRandomGenerator &random)
{
    const int count = random.bounded(0, 40);
    QString page;
    for (int i = 0; i < count; ++i)
        page += pieces().at(random.bounded(int(pieces().size())));
    return page;
}

} // namespace

void TestImageHarvest::harvest_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("img tag") << u"<img src=\"http://a/1.jpg\">"_qs << QStringList{u"http://a/1.jpg"_qs};
    QTest::newRow("capitals, listed as written")
        << u"<IMG SRC=\"HTTP://A/1.JPG\">"_qs << QStringList{u"HTTP://A/1.JPG"_qs};
    QTest::newRow("mixed-case scheme") << u"\"HtTp://a/1.png\""_qs << QStringList{u"HtTp://a/1.png"_qs};
    QTest::newRow("https") << u"<img src=\"https://a/1.jpg\">"_qs << QStringList{};
    QTest::newRow("relative") << u"<img src=\"/1.jpg\">"_qs << QStringList{};
    QTest::newRow("protocol-relative") << u"<img src=\"//a/1.jpg\">"_qs << QStringList{};
    QTest::newRow("mixed-case extension") << u"\"http://a/1.Jpg\""_qs << QStringList{};
    QTest::newRow("lower-case bmp") << u"\"http://a/1.bmp\""_qs << QStringList{};
    QTest::newRow("upper-case BMP") << u"\"http://a/1.BMP\""_qs << QStringList{u"http://a/1.BMP"_qs};
    QTest::newRow("webp") << u"\"http://a/1.webp\""_qs << QStringList{};
    QTest::newRow("jpeg from its own pass only")
        << u"\"http://a/1.jpeg\""_qs << QStringList{u"http://a/1.jpeg"_qs};
    QTest::newRow("entry runs to closing quote")
        << u"\"http://a/1.jpg?w=2\""_qs << QStringList{u"http://a/1.jpg?w=2"_qs};
    QTest::newRow("extension inside the URL")
        << u"\"http://a/1.jpg.html\""_qs << QStringList{u"http://a/1.jpg.html"_qs};
    QTest::newRow("pass order, then page order")
        << u"\"http://a/1.png\" \"http://a/2.jpg\" \"http://a/3.JPG\""_qs
        << QStringList{u"http://a/2.jpg"_qs, u"http://a/3.JPG"_qs, u"http://a/1.png"_qs};
    QTest::newRow("all nine passes in table order")
        << u"\"http://a/9.PNG\" \"http://a/8.png\" \"http://a/7.BMP\" \"http://a/6.GIF\" \"http://a/5.gif\" "
           u"\"http://a/4.JPEG\" \"http://a/3.jpeg\" \"http://a/2.JPG\" \"http://a/1.jpg\""_qs
        << QStringList{u"http://a/1.jpg"_qs,  u"http://a/2.JPG"_qs, u"http://a/3.jpeg"_qs,
                       u"http://a/4.JPEG"_qs, u"http://a/5.gif"_qs, u"http://a/6.GIF"_qs,
                       u"http://a/7.BMP"_qs,  u"http://a/8.png"_qs, u"http://a/9.PNG"_qs};
    QTest::newRow("duplicates stay") << u"\"http://a/1.jpg\" \"http://a/1.jpg\""_qs
                                     << QStringList{u"http://a/1.jpg"_qs, u"http://a/1.jpg"_qs};
    QTest::newRow("two extensions of two passes")
        << u"\"http://a/1.gif?f=2.jpg\""_qs
        << QStringList{u"http://a/1.gif?f=2.jpg"_qs, u"http://a/1.gif?f=2.jpg"_qs};
    QTest::newRow("two extensions of one pass")
        << u"\"http://a/1.jpg?f=2.jpg\""_qs << QStringList{u"http://a/1.jpg?f=2.jpg"_qs};
    QTest::newRow("later bare occurrence adds nothing")
        << u"<img src=\"http://a/2.jpg\"><p>1.jpg</p>"_qs << QStringList{u"http://a/2.jpg"_qs};
    QTest::newRow("earlier bare occurrence shifts the quotes")
        << u"<p>1.jpg</p><img src=\"http://a/2.jpg\">"_qs << QStringList{};
    QTest::newRow("markup between two values is the candidate")
        << u"<a href=\"x.html\">1.jpg</a><img src=\"http://a/2.jpg\">"_qs << QStringList{};
    QTest::newRow("extension alone") << u"\".jpg\""_qs << QStringList{};
    QTest::newRow("scheme cut short") << u"\"http:/.jpg\""_qs << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("no double quote") << u"<img src='http://a/1.jpg'> http://a/2.png"_qs << QStringList{};
    QTest::newRow("non-ASCII kept as written") << u"\"http://a/\u5199\u771f\U0001F5BC.jpg\""_qs
                                               << QStringList{u"http://a/\u5199\u771f\U0001F5BC.jpg"_qs};

    // An occurrence after the last double quote has an opening quote but no closing one: it adds
    // nothing, and nothing earlier is lost.
    QTest::newRow("open quote after the last value")
        << u"<img src=\"http://a/1.png\"> 2.jpg"_qs << QStringList{u"http://a/1.png"_qs};
    QTest::newRow("unterminated value") << u"<img src=\"http://a/1.jpg"_qs << QStringList{};
    QTest::newRow("unterminated value after a complete one")
        << u"\"http://a/1.jpg\" \"http://a/2.jpg"_qs << QStringList{u"http://a/1.jpg"_qs};
}

void TestImageHarvest::harvest()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QCOMPARE(HarvestImageUrls(html), expected);
    QCOMPARE(harvestmodel::HarvestImageUrls(html), expected);
}

void TestImageHarvest::agreesWithStepByStepModel()
{
    QRandomGenerator random(20240611);
    qsizetype acceptedTotal = 0;
    for (int i = 0; i < 30000; ++i) {
        const QString page = randomPage(random);
        const QStringList expected = harvestmodel::HarvestImageUrls(page);
        const QStringList actual = HarvestImageUrls(page);
        if (actual != expected) {
            qWarning().noquote() << "page:" << harvestmodel::printable(page);
            qWarning().noquote() << "model:" << harvestmodel::printable(expected.join(u'|'));
            qWarning().noquote() << "fast: " << harvestmodel::printable(actual.join(u'|'));
        }
        QCOMPARE(actual, expected);
        acceptedTotal += expected.size();
    }
    // Guards against a generator that only ever makes pages without an entry.
    QVERIFY(acceptedTotal > 1000);
}

// Positions far beyond 16 bits, and a value that is itself longer than 32,766 characters.
void TestImageHarvest::longPage()
{
    const QString far = u"http://a/far.JPEG"_qs;
    const QString huge = u"http://a/"_qs + QString(40000, u'y') + u".gif"_qs;
    const QString html = u"\"http://a/0.jpg\""_qs + QString(40000, u'x') + u" 1.png "_qs +
                         QString(30000, u'x') + u"<img src=\""_qs + far + u"\">\""_qs + huge +
                         u"\"<p>end</p>"_qs;
    QVERIFY(html.size() > 32766 * 3);
    const QStringList expected{u"http://a/0.jpg"_qs, far, huge};
    QCOMPARE(HarvestImageUrls(html), expected);
    QCOMPARE(harvestmodel::HarvestImageUrls(html), expected);
}

LANVORO_TEST_CORE_MAIN(TestImageHarvest)
#include "tst_imageharvest.moc"
