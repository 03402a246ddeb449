#include "core/loaddisplay.h"
#include "tests/support/testenvironment.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(PageLoad)
Q_DECLARE_METATYPE(ImageSchemes)

class TestLoadDisplay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ofOutcome_data();
    void ofOutcome();
};

void TestLoadDisplay::ofOutcome_data()
{
    QTest::addColumn<PageLoad>("result");
    QTest::addColumn<QString>("html");
    QTest::addColumn<ImageSchemes>("schemes");
    QTest::addColumn<std::optional<QString>>("title"); // nullopt: the title box keeps its text
    QTest::addColumn<QStringList>("pictures");

    const QString page = u"<html><head><title>新しい商品</title></head><body><img src=\"http://a/2.jpg\">"
                         u"<img src=\"https://a/3.jpg\"><img src=\"http://a/1.jpg\"></body></html>"_s;
    const auto http = ImageSchemes::Http;
    QTest::newRow("completed") << PageLoad::Completed << page << http
                               << std::optional<QString>(u"新しい商品"_s)
                               << QStringList{u"http://a/2.jpg"_s, u"http://a/1.jpg"_s};
    QTest::newRow("completed, https pictures too")
        << PageLoad::Completed << page << ImageSchemes::HttpAndHttps
        << std::optional<QString>(u"新しい商品"_s)
        << QStringList{u"http://a/2.jpg"_s, u"https://a/3.jpg"_s, u"http://a/1.jpg"_s};
    QTest::newRow("completed, nothing in it")
        << PageLoad::Completed << QString() << http << std::optional<QString>(QString()) << QStringList();
    QTest::newRow("timed out") << PageLoad::TimedOut << QString() << http << std::optional<QString>()
                               << QStringList();
    QTest::newRow("failed") << PageLoad::Failed << QString() << http << std::optional<QString>()
                            << QStringList();
    QTest::newRow("cancelled") << PageLoad::Cancelled << QString() << http << std::optional<QString>()
                               << QStringList();
}

void TestLoadDisplay::ofOutcome()
{
    QFETCH(PageLoad, result);
    QFETCH(QString, html);
    QFETCH(ImageSchemes, schemes);
    QFETCH(std::optional<QString>, title);
    QFETCH(QStringList, pictures);

    const LoadDisplay display = loadDisplay({result, html}, schemes);

    QCOMPARE(display.title, title);
    QCOMPARE(display.pictures, pictures);
}

LANVORO_TEST_CORE_MAIN(TestLoadDisplay)
#include "tst_loaddisplay.moc"
