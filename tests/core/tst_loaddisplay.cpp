/*
 * Checks what the window shows after a page load has ended. loadDisplay turns the outcome and the
 * HTML into a title and a list of pictures, and failureReason turns the same kind of outcome into
 * a Japanese message for the user. Both are plain functions fed with a PageLoad result, so no
 * browser is needed. The rows cover completed, timed out, failed and cancelled loads.
 */
#include "core/loaddisplay.h"
#include "tests/support/testenvironment.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

// The tables keep their values in QVariants, so these types are declared to Qt's type system for
// use as columns.
Q_DECLARE_METATYPE(PageLoad)
Q_DECLARE_METATYPE(ImageSchemes)
Q_DECLARE_METATYPE(LoadFailure)

class TestLoadDisplay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ofOutcome_data();
    void ofOutcome();
    void failureReason_data();
    void failureReason();
};

void TestLoadDisplay::ofOutcome_data()
{
    QTest::addColumn<PageLoad>("result");
    QTest::addColumn<QString>("html");
    QTest::addColumn<ImageSchemes>("schemes");
    QTest::addColumn<std::optional<QString>>("title"); // nullopt: the title box keeps its text
    QTest::addColumn<QStringList>("pictures");

    // Two http pictures with an https one between them, and numbered out of order. The result thus
    // shows both whether https was filtered and that the page's order was kept.
    const QString page = u"<html><head><title>新しい商品</title></head><body><img src=\"http://a/2.jpg\">"
                         u"<img src=\"https://a/3.jpg\"><img src=\"http://a/1.jpg\"></body></html>"_s;
    const auto http = ImageSchemes::Http;
    // 3.jpg is missing because it is https. The other two keep their page order, 2 before 1, since
    // they share an extension.
    QTest::newRow("completed") << PageLoad::Completed << page << http
                               << std::optional<QString>(u"新しい商品"_s)
                               << QStringList{u"http://a/2.jpg"_s, u"http://a/1.jpg"_s};
    QTest::newRow("completed, https pictures too")
        << PageLoad::Completed << page << ImageSchemes::HttpAndHttps
        << std::optional<QString>(u"新しい商品"_s)
        << QStringList{u"http://a/2.jpg"_s, u"https://a/3.jpg"_s, u"http://a/1.jpg"_s};
    // A completed load of an empty page sets the title to an empty string. That differs from
    // nullopt in the rows below: here the title box is cleared, there it keeps its text.
    QTest::newRow("completed, nothing in it")
        << PageLoad::Completed << QString() << http << std::optional<QString>(QString()) << QStringList();
    // A load that did not complete yields no title and no pictures, whatever kept it from
    // completing.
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

    // The designated initialisers set only what loadDisplay needs here. The other members of the
    // outcome keep their defaults.
    const LoadDisplay display = loadDisplay({.result = result, .html = html}, schemes);

    QCOMPARE(display.title, title);
    QCOMPARE(display.pictures, pictures);
}

void TestLoadDisplay::failureReason_data()
{
    QTest::addColumn<PageLoad>("result");
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QString>("detail");
    // Only the time-out messages use this number. The other rows pass 30000 and expect it to leave
    // no trace in the text.
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("reason");

    const auto failed = PageLoad::Failed;
    // An empty reason means there is nothing to report. That holds for a cancelled load as well as
    // for a completed one.
    QTest::newRow("completed") << PageLoad::Completed << LoadFailure::None << QString() << 30000 << QString();
    QTest::newRow("cancelled") << PageLoad::Cancelled << LoadFailure::None << QString() << 30000 << QString();
    QTest::newRow("refused") << failed << LoadFailure::Refused << QString() << 30000
                             << u"接続できませんでした（サーバーが拒否しました）"_s;
    QTest::newRow("host not found") << failed << LoadFailure::HostNotFound << QString() << 30000
                                    << u"サーバーが見つかりません"_s;
    // Milliseconds are shown as seconds without needless decimals: 30000 gives "30", not "30.000".
    QTest::newRow("time-out in whole seconds") << PageLoad::TimedOut << LoadFailure::TimedOut << QString()
                                               << 30000 << u"30 秒以内に読み込めませんでした"_s;
    // Integer division would turn 800 into 0 seconds, so the fraction must survive as "0.8".
    QTest::newRow("time-out under a second") << PageLoad::TimedOut << LoadFailure::TimedOut << QString()
                                             << 800 << u"0.8 秒以内に読み込めませんでした"_s;
    // Nothing is rounded: 12345 gives "12.345".
    QTest::newRow("time-out in seconds and a part")
        << PageLoad::TimedOut << LoadFailure::TimedOut << QString() << 12345
        << u"12.345 秒以内に読み込めませんでした"_s;
    QTest::newRow("download") << failed << LoadFailure::Download << QString() << 30000
                              << u"ダウンロードになるページは読み込みません"_s;
    QTest::newRow("not a web address") << failed << LoadFailure::NotWebAddress << QString() << 30000
                                       << u"http と https のページだけ読み込みます"_s;
    QTest::newRow("no address") << failed << LoadFailure::NoAddress << QString() << 30000
                                << u"URL が入力されていません"_s;
    // For this failure the detail carries the status as text, which the message puts in brackets
    // behind "HTTP".
    QTest::newRow("error status") << failed << LoadFailure::HttpStatus << u"404"_s << 30000
                                  << u"サーバーがエラーを返しました（HTTP 404）"_s;
    QTest::newRow("renderer ended") << failed << LoadFailure::RendererEnded << QString() << 30000
                                    << u"ページを表示する処理が途中で終わりました"_s;
    // The detail is passed on untranslated, in brackets. The next row has no detail, and then the
    // brackets go too, so no empty pair is left behind.
    QTest::newRow("other, in the browser's words")
        << failed << LoadFailure::Other << u"net::ERR_EMPTY_RESPONSE"_s << 30000
        << u"読み込めませんでした（net::ERR_EMPTY_RESPONSE）"_s;
    QTest::newRow("other, no words") << failed << LoadFailure::Other << QString() << 30000
                                     << u"読み込めませんでした"_s;
}

void TestLoadDisplay::failureReason()
{
    QFETCH(PageLoad, result);
    QFETCH(LoadFailure, failure);
    QFETCH(QString, detail);
    QFETCH(int, timeoutMs);
    QFETCH(QString, reason);
    // The "::" reaches the free function, which the test method of the same name would otherwise
    // hide.
    QCOMPARE(::failureReason({.result = result, .failure = failure, .detail = detail}, timeoutMs), reason);
}

LANVORO_TEST_CORE_MAIN(TestLoadDisplay)
#include "tst_loaddisplay.moc"
