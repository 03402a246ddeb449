// The engine switches the program adds to the user's own.

#include "core/browserswitches.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

class TestBrowserSwitches final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merged_data();
    void merged();
};

// The feature joins the user's last `--enable-features` list, or comes as a new switch at the end
// when there is none. The comparison is on the whole string, so order and spacing count.
void TestBrowserSwitches::merged_data()
{
    QTest::addColumn<QString>("switches"); // from the environment
    QTest::addColumn<QString>("merged");

    const QString deferred = u"DeferBeginMainFrameDuringLoading"_s;
    QTest::newRow("none") << QString() << u"--enable-features="_s + deferred;
    // The leading blank and the double one between the switches are gone from the result.
    QTest::newRow("others kept") << u" --lang=ja  --disable-gpu"_s
                                 << u"--lang=ja --disable-gpu --enable-features="_s + deferred;
    QTest::newRow("into the user's features")
        << u"--enable-features=A,B --lang=ja"_s << u"--enable-features=A,B,"_s + deferred + u" --lang=ja"_s;
    QTest::newRow("into the last list, the one the engine takes")
        << u"--enable-features=A --enable-features=B"_s
        << u"--enable-features=A --enable-features=B,"_s + deferred;
    // No comma goes in front when the list has no entry yet.
    QTest::newRow("empty list") << u"--enable-features="_s << u"--enable-features="_s + deferred;
    // A feature already listed is not added again, and it keeps its place even when it is not the
    // last entry.
    QTest::newRow("there already") << u"--enable-features="_s + deferred + u",A"_s
                                   << u"--enable-features="_s + deferred + u",A"_s;
}

void TestBrowserSwitches::merged()
{
    QFETCH(QString, switches);
    QFETCH(QString, merged);

    QCOMPARE(withBrowserSwitches(switches), merged);
}

LANVORO_TEST_CORE_MAIN(TestBrowserSwitches)
#include "tst_browserswitches.moc"
