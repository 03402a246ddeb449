/*
 * Checks the 14-digit stamp that MakeKakuninStamp builds from a time, and DateCheck, which decides
 * whether a stamp is acceptable. The digits are pairs in the order second, minute, hour, day,
 * month, year within the century, century. The first table goes from a time to its stamp and on to
 * the verdict, while the second feeds DateCheck hand-written stamps at the edges of each pair's
 * range.
 */
#include "core/kakuninstamp.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

class TestKakuninStamp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void make_data();
    void make();
    void check_data();
    void check();
};

void TestKakuninStamp::make_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("valid");
    // 2024-03-05 07:08:09 becomes 09 08 07 05 03 24 20.
    QTest::newRow("example") << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)) << u"09080705032420"_s << true;
    QTest::newRow("first valid year")
        << QDateTime(QDate(2005, 1, 1), QTime(0, 0, 0)) << u"00000001010520"_s << true;
    QTest::newRow("last valid year") << QDateTime(QDate(2050, 12, 31), QTime(23, 59, 59))
                                     << u"59592331125020"_s << true;
    // Making a stamp and accepting it are separate: the stamp is built for any of these years, but
    // DateCheck takes only 2005 to 2050.
    QTest::newRow("2051 no longer valid")
        << QDateTime(QDate(2051, 6, 1), QTime(12, 0, 0)) << u"00001201065120"_s << false;
    QTest::newRow("next century") << QDateTime(QDate(2100, 2, 3), QTime(4, 5, 6)) << u"06050403020021"_s
                                  << false;
}

void TestKakuninStamp::make()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, stamp);
    QFETCH(bool, valid);
    QCOMPARE(MakeKakuninStamp(time), stamp);
    QCOMPARE(DateCheck(stamp), valid);
}

void TestKakuninStamp::check_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << u"09080705032420"_s << true;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("13 characters") << u"0908070503242"_s << false;
    QTest::newRow("15 characters") << u"090807050324200"_s << false;
    QTest::newRow("blanks and tabs around") << u" \t09080705032420\t "_s << true;
    // The day is checked against 1 to 31 alone, without regard to the month.
    QTest::newRow("day 31 in february") << u"00000031022420"_s << true;
    QTest::newRow("day 0") << u"00000000022420"_s << false;
    QTest::newRow("day 32") << u"00000032022420"_s << false;
    QTest::newRow("month 0") << u"00000001002420"_s << false;
    QTest::newRow("month 13") << u"00000001132420"_s << false;
    // Minute and second may both be 60, one more than a clock shows, and 61 is refused. The hour
    // has no such margin and ends at 23.
    QTest::newRow("minute and second 60") << u"60600001012420"_s << true;
    QTest::newRow("second 61") << u"61000001012420"_s << false;
    QTest::newRow("minute 61") << u"00610001012420"_s << false;
    QTest::newRow("hour 23") << u"00002301012420"_s << true;
    QTest::newRow("hour 24") << u"00002401012420"_s << false;
    QTest::newRow("year 2004") << u"00000001010420"_s << false;
    QTest::newRow("year 2005") << u"00000001010520"_s << true;
    QTest::newRow("year 2050") << u"00000001015020"_s << true;
    QTest::newRow("year 2051") << u"00000001015120"_s << false;
    QTest::newRow("century 19") << u"00000001019919"_s << false;
    QTest::newRow("letters") << u"0908070503242X"_s << false;
    // QString's number conversion would read "+9" and " 9" as 9, so these rows demand that each
    // character be a digit.
    QTest::newRow("signs") << u"+9080705032420"_s << false;
    QTest::newRow("blank inside") << u"09 80705032420"_s << false;
    // The first character is a digit to Unicode, and QChar::isDigit() says so too, but only ASCII
    // digits may pass.
    QTest::newRow("full-width digits") << u"０9080705032420"_s << false;
}

void TestKakuninStamp::check()
{
    QFETCH(QString, stamp);
    QFETCH(bool, valid);
    QCOMPARE(DateCheck(stamp), valid);
}

LANVORO_TEST_CORE_MAIN(TestKakuninStamp)
#include "tst_kakuninstamp.moc"
