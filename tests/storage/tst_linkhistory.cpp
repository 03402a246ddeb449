// Reading a working folder's link log back: every log file by date, records whole, edited, torn and
// broken across two files, files that cannot be read, and nothing written.
//
// tests/fixtures/history/log holds CP932 files with CR LF line ends unless said otherwise:
//   log20240105.txt  two whole records, one with a title of two lines in half-width katakana
//   log20240106.txt  a record saved with LF line ends, a note after it, a record whose date line was
//                    deleted, and one whose title holds a byte pair CP932 does not assign
//   log20240107.txt  a record broken off after its image section, the day's last
//   log20240108.txt  the rest of that record, then a record of 00:00:01 the next day (created just
//                    after midnight, so in this file)
//   log20240110.txt  a record cut short inside its text link, no line end at the end
//   memo.txt, log20240111.txt.bak   no log files

#include "core/linkbuilder.h"
#include "storage/cp932.h"
#include "storage/linkhistory.h"
#include "storage/linklog.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
Q_DECLARE_METATYPE(LinkBoxes)

namespace {

constexpr auto ImageCode = u"3T9ZQK+6B1DXE+2HOM+BW8O1";
constexpr auto TextCode = u"3T9ZQK+6B1DXE+2HOM+BWGDT";

// Date, title, product URL and the links held ("ITM"), newest first.
QList<QStringList> rows(const LinkHistory &history)
{
    QList<QStringList> shown;
    for (const LogRecord &r : history.records) {
        QString held;
        for (std::size_t kind = 0; kind < LinkKindCount; ++kind)
            held += r.held[kind] ? u"ITM"_s[qsizetype(kind)] : u'-';
        shown << QStringList{history.dateOf(r), r.title.in(history.text).toString(), r.productUrl, held};
    }
    return shown;
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readFile(path));
    }
    return files;
}

} // namespace

class TestLinkHistory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyRecordNewestFirst();
    void linksAsTheBoxesHeldThem_data();
    void linksAsTheBoxesHeldThem();
    void readsBackWhatTheLogWrites_data();
    void readsBackWhatTheLogWrites();
    void unreadableFileIsNamedAndTheOthersRead_data();
    void unreadableFileIsNamedAndTheOthersRead();
    void noLogFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLinkHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(copyFixtureFolder(u"history"_s, m_dir->path()));
}

void TestLinkHistory::everyRecordNewestFirst()
{
    const QMap<QString, QByteArray> before = contents(m_dir->path());
    const LinkHistory history = ReadLinkHistory(m_dir->path());
    const QList<QStringList> expected{
        {u"2024/01/10 08:00:00"_s, u"カメラ ケー"_s, u"https://item.rakuten.co.jp/shop-g/camera/"_s,
         u"IT-"_s},
        {u"2024/01/09 00:00:01"_s, u"時計"_s, u"https://item.rakuten.co.jp/shop-f/clock/"_s, u"ITM"_s},
        {u"2024/01/07 23:59:58"_s, u"ダイニングテーブル 幅120cm"_s,
         u"https://item.rakuten.co.jp/shop-e/table/"_s, u"ITM"_s},
        {u"2024/01/06 20:00:00"_s, u"壊れた\uFFFD文字"_s, u"https://item.rakuten.co.jp/shop-h/broken/"_s,
         u"ITM"_s},
        {u"2024/01/06"_s, u"パン 詰め合わせ"_s, u"https://item.rakuten.co.jp/shop-d/bread/"_s, u"ITM"_s},
        {u"2024/01/06 09:00:00"_s, u"ＰＯＬＯ シャツ"_s, u"http://item.rakuten.co.jp/shop-c/polo/"_s,
         u"ITM"_s},
        {u"2024/01/05 18:30:15"_s, u"ｷﾞﾌﾄ ﾎﾞｯｸｽ\r\n限定"_s,
         u"https://item.rakuten.co.jp/shop-b/box-2/?variant=1&x=%E3%81%82"_s, u"ITM"_s},
        {u"2024/01/05 10:00:00"_s, u"【送料無料】ギフトセット 詰め合わせ"_s,
         u"https://item.rakuten.co.jp/shop-a/gift-1/"_s, u"ITM"_s},
    };
    QCOMPARE(rows(history), expected);
    QVERIFY(history.unreadable.empty());
    QCOMPARE(contents(m_dir->path()), before);
}

void TestLinkHistory::linksAsTheBoxesHeldThem_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("link");

    const QString polo = u"http://item.rakuten.co.jp/shop-c/polo/"_s;
    const QString table = u"https://item.rakuten.co.jp/shop-e/table/"_s;
    const auto pictureOf = [](const QString &name) {
        return u"<img border=\"0\" alt=\"\" src=\"https://thumbnail.image.rakuten.co.jp/"_s + name +
               u".jpg\">"_s;
    };
    QTest::newRow("a file with LF line ends gives CR LF")
        << 5 << int(LinkKind::Image) << makeImageLink(ImageCode, polo, pictureOf(u"shop-c/polo"_s));
    QTest::newRow("the image link before the break of a record")
        << 2 << int(LinkKind::Image) << makeImageLink(ImageCode, table, pictureOf(u"shop-e/table"_s));
    QTest::newRow("the text link after it, in the next file")
        << 2 << int(LinkKind::Text) << makeTextLink(TextCode, table, u"ダイニングテーブル 幅120cm"_s);
    QTest::newRow("a title of two lines")
        << 6 << int(LinkKind::Text)
        << makeTextLink(TextCode, u"https://item.rakuten.co.jp/shop-b/box-2/?variant=1&x=%E3%81%82"_s,
                        u"ｷﾞﾌﾄ ﾎﾞｯｸｽ\r\n限定"_s);
}

void TestLinkHistory::linksAsTheBoxesHeldThem()
{
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QString, link);
    const LinkHistory history = ReadLinkHistory(m_dir->path());
    QVERIFY(history.records.size() > std::size_t(row));
    QCOMPARE(linkText(history.text, history.records[std::size_t(row)].links[std::size_t(kind)]), link);
}

void TestLinkHistory::readsBackWhatTheLogWrites_data()
{
    QTest::addColumn<LinkBoxes>("boxes");

    const QString url = u"https://item.rakuten.co.jp/shop/item/?a=1&b=%20"_s;
    QTest::newRow("fresh links") << LinkBoxes{makeImageLink(ImageCode, url, u"<img src=\"x\">"),
                                              makeTextLink(TextCode, url, u"タイトル"),
                                              makeMailLink(u"M", url)};
    QTest::newRow("empty boxes") << LinkBoxes{};
    QTest::newRow("empty lines at a box's start and end")
        << LinkBoxes{u"\r\nfirst\r\n"_s, u"\r\n\r\n"_s, u"last\r\n"_s};
    QTest::newRow("a line break alone, blanks alone") << LinkBoxes{u"\r\n"_s, u" \t "_s, u"\t"_s};
    QTest::newRow("notes typed over the links") << LinkBoxes{u"メモ"_s, u"a\r\n\r\n\r\nb"_s, u"<!--x-->"_s};
}

void TestLinkHistory::readsBackWhatTheLogWrites()
{
    QFETCH(LinkBoxes, boxes);
    const QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"log"_s));
    const QDateTime stamp(QDate(2024, 2, 3), QTime(4, 5, 6));
    const QString two = linkLogRecord(stamp, boxes) + linkLogRecord(stamp.addSecs(1), boxes);
    QVERIFY(writeFile(dir.filePath(u"log/log20240203.txt"_s), encodeCp932(two, questionMarkFallback)));
    const LinkHistory history = ReadLinkHistory(dir.path());
    QCOMPARE(history.records.size(), std::size_t(2));
    for (const LogRecord &r : history.records) {
        QCOMPARE(linkText(history.text, r.links[0]), boxes.imageLink);
        QCOMPARE(linkText(history.text, r.links[1]), boxes.textLink);
        QCOMPARE(linkText(history.text, r.links[2]), boxes.mailLink);
    }
    QCOMPARE(history.dateOf(history.records[0]), u"2024/02/03 04:05:07"_s);
}

void TestLinkHistory::unreadableFileIsNamedAndTheOthersRead_data()
{
    QTest::addColumn<bool>("pipe"); // else a folder
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder of the name") << false << u"同じ名前のフォルダーがあります。"_s;
    // Nobody writes into it: reading it would wait for ever.
    QTest::newRow("a named pipe of the name")
        << true << u"通常のファイルではありません（名前付きパイプや装置です）。"_s;
}

void TestLinkHistory::unreadableFileIsNamedAndTheOthersRead()
{
    QFETCH(bool, pipe);
    QFETCH(QString, cause);
    const QString path = m_dir->filePath(u"log/log20240109.txt"_s);
    QVERIFY(pipe ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkpath(path));
    const LinkHistory history = ReadLinkHistory(m_dir->path());
    QCOMPARE(history.unreadable.size(), std::size_t(1));
    QCOMPARE(history.unreadable[0].name, u"log20240109.txt"_s);
    QCOMPARE(history.unreadable[0].cause, cause);
    QCOMPARE(history.records.size(), std::size_t(8));
}

void TestLinkHistory::noLogFolder()
{
    const QTemporaryDir empty;
    const LinkHistory history = ReadLinkHistory(empty.path());
    QVERIFY(history.records.empty());
    QVERIFY(history.unreadable.empty());
    QVERIFY(!QDir(empty.filePath(u"log"_s)).exists());
}

LANVORO_TEST_CORE_MAIN(TestLinkHistory)
#include "tst_linkhistory.moc"
