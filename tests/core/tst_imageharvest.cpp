/*
 * Checks HarvestImageUrls, which pulls image addresses out of a page's HTML, in three ways.
 * Hand-written tables run it and the slower harvestmodel version over the same rows, so the model
 * is itself held to known answers. Random pages made of short fragments must then give the same
 * list from both, for each choice of schemes. A last page with very large offsets goes through
 * both as well. The lists are compared with order and duplicates, since both are part of the
 * result.
 */
#include "core/imageharvest.h"
#include "tests/support/harvestmodel.h"
#include "tests/support/testenvironment.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// Lets ImageSchemes travel through a QVariant, which is how the test tables store a column and
// QFETCH reads it back.
Q_DECLARE_METATYPE(ImageSchemes)

class TestImageHarvest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void harvest_data();
    void harvest();
    void harvestWithHttps_data();
    void harvestWithHttps();
    void agreesWithStepByStepModel_data();
    void agreesWithStepByStepModel();
    void longPage();
};

namespace {

// Pieces that hit every branch of a pass: quotes, the nine extensions and near misses, accepted and
// rejected schemes, and characters whose case mapping is not one to one (U+0130) or leads to an ASCII
// letter (U+017F, the long s, upper-cases to "S").
const QStringList &pieces()
{
    // The double quote stands here three times so that it is drawn more often than other pieces.
    // With the two pieces that begin with a quote, 5 of the 36 entries carry one, and without
    // enough quotes hardly any page would hold a complete value.
    static const QStringList list = {
        u"\""_s,       u"\""_s,         u"\""_s,         u".jpg"_s,    u".JPG"_s,     u".jpeg"_s,
        u".JPEG"_s,    u".gif"_s,       u".GIF"_s,       u".BMP"_s,    u".bmp"_s,     u".png"_s,
        u".PNG"_s,     u".Jpg"_s,       u".jpe"_s,       u"http://"_s, u"HTTP://a"_s, u"HtTp:/"_s,
        u"https://"_s, u"\"http://"_s,  u"\"https://"_s, u"HTTPS:/"_s, u"hTtPs"_s,    u"x"_s,
        u"."_s,        u"<"_s,          u">"_s,          u" "_s,       u"/"_s,        u"jpg"_s,
        u"\u0130"_s,   u"\U0001F5BC"_s, u"\u5199"_s,     u"'"_s,       u"\n"_s,       u"\u017F"_s,
    };
    return list;
}

QString randomPage(QRandomGenerator &random)
{
    // The upper bound is exclusive, so a page has 0 to 39 pieces and the empty page is among the
    // cases.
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

    QTest::newRow("img tag") << u"<img src=\"http://a/1.jpg\">"_s << QStringList{u"http://a/1.jpg"_s};
    QTest::newRow("capitals, listed as written")
        << u"<IMG SRC=\"HTTP://A/1.JPG\">"_s << QStringList{u"HTTP://A/1.JPG"_s};
    // The scheme is matched in any mix of cases, unlike the extension: "HtTp" is taken here, while
    // ".Jpg" further down is not.
    QTest::newRow("mixed-case scheme") << u"\"HtTp://a/1.png\""_s << QStringList{u"HtTp://a/1.png"_s};
    QTest::newRow("https") << u"<img src=\"https://a/1.jpg\">"_s << QStringList{};
    QTest::newRow("relative") << u"<img src=\"/1.jpg\">"_s << QStringList{};
    QTest::newRow("protocol-relative") << u"<img src=\"//a/1.jpg\">"_s << QStringList{};
    // Extensions count only in the exact spellings that have a pass of their own, so neither
    // ".Jpg" nor a lower-case ".bmp" yields an entry.
    QTest::newRow("mixed-case extension") << u"\"http://a/1.Jpg\""_s << QStringList{};
    QTest::newRow("lower-case bmp") << u"\"http://a/1.bmp\""_s << QStringList{};
    QTest::newRow("upper-case BMP") << u"\"http://a/1.BMP\""_s << QStringList{u"http://a/1.BMP"_s};
    QTest::newRow("webp") << u"\"http://a/1.webp\""_s << QStringList{};
    // ".jpg" is not a part of ".jpeg", so the earlier .jpg pass does not find this value and it is
    // listed once.
    QTest::newRow("jpeg from its own pass only")
        << u"\"http://a/1.jpeg\""_s << QStringList{u"http://a/1.jpeg"_s};
    // The extension only locates a value. The entry is the whole text between the quotes, so
    // "?w=2" stays in it.
    QTest::newRow("entry runs to closing quote")
        << u"\"http://a/1.jpg?w=2\""_s << QStringList{u"http://a/1.jpg?w=2"_s};
    QTest::newRow("extension inside the URL")
        << u"\"http://a/1.jpg.html\""_s << QStringList{u"http://a/1.jpg.html"_s};
    // The list is grouped by extension first. The .jpg pass gives 2, the .JPG pass gives 3, and
    // the .png pass gives 1 although it stands first on the page.
    QTest::newRow("pass order, then page order")
        << u"\"http://a/1.png\" \"http://a/2.jpg\" \"http://a/3.JPG\""_s
        << QStringList{u"http://a/2.jpg"_s, u"http://a/3.JPG"_s, u"http://a/1.png"_s};
    // The page holds the values in exactly the reverse of the pass order, so a result sorted by
    // page position could not match.
    QTest::newRow("all nine passes in table order")
        << u"\"http://a/9.PNG\" \"http://a/8.png\" \"http://a/7.BMP\" \"http://a/6.GIF\" \"http://a/5.gif\" "
           u"\"http://a/4.JPEG\" \"http://a/3.jpeg\" \"http://a/2.JPG\" \"http://a/1.jpg\""_s
        << QStringList{u"http://a/1.jpg"_s,  u"http://a/2.JPG"_s, u"http://a/3.jpeg"_s,
                       u"http://a/4.JPEG"_s, u"http://a/5.gif"_s, u"http://a/6.GIF"_s,
                       u"http://a/7.BMP"_s,  u"http://a/8.png"_s, u"http://a/9.PNG"_s};
    QTest::newRow("duplicates stay") << u"\"http://a/1.jpg\" \"http://a/1.jpg\""_s
                                     << QStringList{u"http://a/1.jpg"_s, u"http://a/1.jpg"_s};
    // Each pass works on its own and does not know what another one listed. The .jpg pass finds
    // "2.jpg" and the .gif pass finds "1.gif" in the same value, which is therefore listed twice.
    QTest::newRow("two extensions of two passes")
        << u"\"http://a/1.gif?f=2.jpg\""_s
        << QStringList{u"http://a/1.gif?f=2.jpg"_s, u"http://a/1.gif?f=2.jpg"_s};
    // Within one pass the search goes on behind the closing quote, so the second ".jpg" of the
    // same value is not met again.
    QTest::newRow("two extensions of one pass")
        << u"\"http://a/1.jpg?f=2.jpg\""_s << QStringList{u"http://a/1.jpg?f=2.jpg"_s};
    QTest::newRow("later bare occurrence adds nothing")
        << u"<img src=\"http://a/2.jpg\"><p>1.jpg</p>"_s << QStringList{u"http://a/2.jpg"_s};
    QTest::newRow("earlier bare occurrence shifts the quotes")
        << u"<p>1.jpg</p><img src=\"http://a/2.jpg\">"_s << QStringList{};
    // The nearest quotes around "1.jpg" are the one that ends "x.html" and the one that opens the
    // src value. The text between them starts with ">" and is rejected. The src quote is then used
    // up as a closing quote, so 2.jpg has no opening quote left and is lost too.
    QTest::newRow("markup between two values is the candidate")
        << u"<a href=\"x.html\">1.jpg</a><img src=\"http://a/2.jpg\">"_s << QStringList{};
    QTest::newRow("extension alone") << u"\".jpg\""_s << QStringList{};
    QTest::newRow("scheme cut short") << u"\"http:/.jpg\""_s << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    // Only double quotes delimit a value. Single quotes and bare addresses give nothing.
    QTest::newRow("no double quote") << u"<img src='http://a/1.jpg'> http://a/2.png"_s << QStringList{};
    QTest::newRow("non-ASCII kept as written") << u"\"http://a/\u5199\u771f\U0001F5BC.jpg\""_s
                                               << QStringList{u"http://a/\u5199\u771f\U0001F5BC.jpg"_s};

    // An occurrence after the last double quote has an opening quote but no closing one: it adds
    // nothing, and nothing earlier is lost.
    QTest::newRow("open quote after the last value")
        << u"<img src=\"http://a/1.png\"> 2.jpg"_s << QStringList{u"http://a/1.png"_s};
    QTest::newRow("unterminated value") << u"<img src=\"http://a/1.jpg"_s << QStringList{};
    QTest::newRow("unterminated value after a complete one")
        << u"\"http://a/1.jpg\" \"http://a/2.jpg"_s << QStringList{u"http://a/1.jpg"_s};
}

void TestImageHarvest::harvest()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    // Called without a scheme argument on purpose: this table also pins the default, which leaves
    // https out, as its "https" row shows.
    QCOMPARE(HarvestImageUrls(html), expected);
    QCOMPARE(harvestmodel::HarvestImageUrls(html), expected);
}

void TestImageHarvest::harvestWithHttps_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("httpOnly");
    QTest::addColumn<QStringList>("withHttps");

    QTest::newRow("img tag") << u"<img src=\"https://a/1.jpg\">"_s << QStringList{}
                             << QStringList{u"https://a/1.jpg"_s};
    QTest::newRow("capitals, listed as written")
        << u"<IMG SRC=\"HTTPS://A/1.JPG\">"_s << QStringList{} << QStringList{u"HTTPS://A/1.JPG"_s};
    QTest::newRow("mixed-case scheme")
        << u"\"hTtPs://a/1.png\""_s << QStringList{} << QStringList{u"hTtPs://a/1.png"_s};
    // The .jpg pass lists 2, 3 and 4 in page order with the two schemes mixed, and the .png pass
    // adds 1 at the end. Two runs, one for each scheme, joined together would give another order.
    QTest::newRow("http and https in page order within a pass")
        << u"\"https://a/1.png\" \"https://a/2.jpg\" \"http://a/3.jpg\" \"https://a/4.jpg\""_s
        << QStringList{u"http://a/3.jpg"_s}
        << QStringList{u"https://a/2.jpg"_s, u"http://a/3.jpg"_s, u"https://a/4.jpg"_s, u"https://a/1.png"_s};
    QTest::newRow("earlier bare occurrence shifts the quotes")
        << u"<p>1.jpg</p><img src=\"https://a/2.jpg\">"_s << QStringList{} << QStringList{};
    QTest::newRow("markup between two values is the candidate")
        << u"<a href=\"x.html\">1.jpg</a><img src=\"https://a/2.jpg\">"_s << QStringList{} << QStringList{};
    QTest::newRow("two extensions of two passes")
        << u"\"https://a/1.gif?f=2.jpg\""_s << QStringList{}
        << QStringList{u"https://a/1.gif?f=2.jpg"_s, u"https://a/1.gif?f=2.jpg"_s};
    QTest::newRow("scheme cut short")
        << u"\"https:/.jpg\" \"https:.jpg\" \"https.jpg\""_s << QStringList{} << QStringList{};
    // The scheme must stand at the very start and be followed by "://". "httpss" has a letter too
    // many, and "shttps" merely contains the right text.
    QTest::newRow("other schemes stay out")
        << u"\"httpss://a/1.jpg\" \"shttps://a/2.jpg\" \"ftp://a/3.jpg\" \"//a/4.jpg\" \"/5.jpg\""_s
        << QStringList{} << QStringList{};
    QTest::newRow("unterminated value")
        << u"\"https://a/1.jpg\" \"https://a/2.jpg"_s << QStringList{} << QStringList{u"https://a/1.jpg"_s};
}

void TestImageHarvest::harvestWithHttps()
{
    QFETCH(QString, html);
    QFETCH(QStringList, httpOnly);
    QFETCH(QStringList, withHttps);
    QCOMPARE(HarvestImageUrls(html, ImageSchemes::Http), httpOnly);
    QCOMPARE(HarvestImageUrls(html, ImageSchemes::HttpAndHttps), withHttps);
    QCOMPARE(harvestmodel::HarvestImageUrls(html, ImageSchemes::Http), httpOnly);
    QCOMPARE(harvestmodel::HarvestImageUrls(html, ImageSchemes::HttpAndHttps), withHttps);
    // picturesTaken narrows a list that was harvested with both schemes. For Http it must give
    // exactly what a harvest for http alone gives, with the same order and duplicates, and for
    // HttpAndHttps it must leave the list as it is.
    QCOMPARE(picturesTaken(withHttps, ImageSchemes::Http), httpOnly);
    QCOMPARE(picturesTaken(withHttps, ImageSchemes::HttpAndHttps), withHttps);
}

void TestImageHarvest::agreesWithStepByStepModel_data()
{
    QTest::addColumn<ImageSchemes>("schemes");
    QTest::newRow("http") << ImageSchemes::Http;
    QTest::newRow("http and https") << ImageSchemes::HttpAndHttps;
}

void TestImageHarvest::agreesWithStepByStepModel()
{
    QFETCH(ImageSchemes, schemes);
    // The fixed seed makes a failure repeatable and gives both rows of the table the same 30000
    // pages.
    QRandomGenerator random(20240611);
    qsizetype acceptedTotal = 0;
    qsizetype httpsTotal = 0;
    for (int i = 0; i < 30000; ++i) {
        const QString page = randomPage(random);
        const QStringList expected = harvestmodel::HarvestImageUrls(page, schemes);
        const QStringList actual = HarvestImageUrls(page, schemes);
        // Printed before the comparison, because QCOMPARE leaves the function when it fails and
        // reports only the first difference, not the page that led to it.
        if (actual != expected) {
            qWarning().noquote() << "page:" << harvestmodel::printable(page);
            qWarning().noquote() << "model:" << harvestmodel::printable(expected.join(u'|'));
            qWarning().noquote() << "fast: " << harvestmodel::printable(actual.join(u'|'));
        }
        QCOMPARE(actual, expected);
        acceptedTotal += expected.size();
        httpsTotal +=
            expected.filter(QRegularExpression(u"^https"_s, QRegularExpression::CaseInsensitiveOption))
                .size();
    }
    // Guards against a generator that only ever makes pages without an entry, or without an https one.
    QVERIFY(acceptedTotal > 1000);
    // Both sides are bool, so one line covers both rows: with HttpAndHttps more than 100 https
    // entries must have turned up, and with Http the count must not exceed 100.
    QCOMPARE(httpsTotal > 100, schemes == ImageSchemes::HttpAndHttps);
}

// Positions far beyond 16 bits, and a value that is itself longer than 32,766 characters.
void TestImageHarvest::longPage()
{
    const QString far = u"http://a/far.JPEG"_s;
    // 9 + 40000 + 4 = 40013 characters in a single value.
    const QString huge = u"http://a/"_s + QString(40000, u'y') + u".gif"_s;
    // The bare "1.png" sits between the quote that closes 0.jpg and the one that opens the src
    // value. Its candidate is thus about 70000 characters of filler, which is rejected for lacking
    // a scheme. The far value begins at offset 70033, beyond what 16 bits can hold.
    const QString html = u"\"http://a/0.jpg\""_s + QString(40000, u'x') + u" 1.png "_s +
                         QString(30000, u'x') + u"<img src=\""_s + far + u"\">\""_s + huge +
                         u"\"<p>end</p>"_s;
    QVERIFY(html.size() > 32766 * 3);
    // Page order and pass order agree here (.jpg, .JPEG, .gif), so a difference points to the
    // large offsets and not to sorting.
    const QStringList expected{u"http://a/0.jpg"_s, far, huge};
    QCOMPARE(HarvestImageUrls(html), expected);
    QCOMPARE(harvestmodel::HarvestImageUrls(html), expected);
}

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
LANVORO_TEST_CORE_MAIN(TestImageHarvest)
#include "tst_imageharvest.moc"
