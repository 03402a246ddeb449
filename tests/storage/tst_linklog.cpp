/*
 * Runs AppendLinkLog in temporary folders and compares the day's file byte for byte with what
 * record() builds. The _data slots supply the boxes, obstacles and size limits, and the slot of
 * the same name without _data checks one row at a time. Time comes from clockOf(), which fixes
 * file names and stamps and lets a test count the readings. An append reads the clock twice: the
 * first reading names the day's file, the second goes into the record's stamp, so a test must
 * supply its times in that order.
 */
#include "core/linkbuilder.h"
#include "storage/linklog.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
// Lets the boxes travel in a test column. The type given to QFETCH must be the one given to
// addColumn, or Qt Test stops the run.
Q_DECLARE_METATYPE(LinkBoxes)

namespace {

// Hands out the given times one per reading; `readings` counts them.
Clock clockOf(const QList<QDateTime> &times, const std::shared_ptr<int> &readings)
{
    // The counter is shared, so copies of the clock go on counting together. Readings beyond the
    // list repeat its last time; an empty list gives index -1 and thus an invalid QDateTime.
    return [times, readings] {
        return times.value(qMin((*readings)++, int(times.size()) - 1));
    };
}

// One record as the log's reader sees it, headings in CP932 bytes.
QByteArray record(const QByteArray &stamp, const QByteArray &image, const QByteArray &text,
                  const QByteArray &mail)
{
    // The frame holds 17 CR LF pairs: 1 after the stamp, 2 after each of the three headings, 2
    // after each of the three texts and 4 at the end. The physicalLines column builds on that
    // number.
    return "<!-- " + stamp +
           " -->\r\n"
           "<!-- [\x89\xE6\x91\x9C\x83\x8A\x83\x93\x83\x4E] -->\r\n\r\n" // 画像リンク
           + image +
           "\r\n\r\n"
           "<!-- [\x83\x65\x83\x4C\x83\x58\x83\x67\x83\x8A\x83\x93\x83\x4E] -->\r\n\r\n" // テキストリンク
           + text +
           "\r\n\r\n"
           "<!-- [\x83\x81\x81\x5B\x83\x8B\x83\x8A\x83\x93\x83\x4E] -->\r\n\r\n" // メールリンク
           + mail +
           "\r\n\r\n"
           "<!-- -->\r\n\r\n\r\n\r\n";
}

// The file name and the stamp below spell out this same moment, so the three change together.
const QDateTime Afternoon(QDate(2024, 3, 5), QTime(15, 4, 5));
const QString AfternoonFile = u"log/log20240305.txt"_s;
const QByteArray AfternoonStamp = "2024/03/05 15:04:05";

} // namespace

// Qt Test runs the slots in the order declared. Each makes its own temporary folder, so none
// depends on another's files.
class TestLinkLog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void record_data();
    void record();
    void appendsToExistingFile();
    void midnightStraddle();
    void failure_data();
    void failure();
    void fullDiskLeavesOnlyWholeRecords_data();
    void fullDiskLeavesOnlyWholeRecords();
};

void TestLinkLog::record_data()
{
    QTest::addColumn<LinkBoxes>("boxes");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("mail");
    QTest::addColumn<int>("physicalLines");

    const QString url = u"https://item.rakuten.co.jp/shop/item-01/"_s;
    // Latin-1 and CP932 agree on ASCII, which is why toLatin1() can give the expected bytes. A
    // Japanese title needs its CP932 bytes written out, as in a row further down.
    const LinkBoxes fresh{makeImageLink(u"IMG1", url, u"<img src=\"https://x.example/p.jpg\" border=\"0\">"),
                          makeTextLink(u"TXT1", url, u"Title"), makeMailLink(u"MAIL1", url)};
    QTest::newRow("fresh links") << fresh << fresh.imageLink.toLatin1() << fresh.textLink.toLatin1()
                                 << fresh.mailLink.toLatin1() << 20;
    // Empty boxes still produce a whole record with its three headings.
    QTest::newRow("empty boxes") << LinkBoxes{} << QByteArray() << QByteArray() << QByteArray() << 17;
    QTest::newRow("only the mail box set")
        << LinkBoxes{{}, {}, u"m"_s} << QByteArray() << QByteArray() << QByteArray("m") << 17;
    QTest::newRow("japanese title") << LinkBoxes{{}, u"<a>楽天～①</a>"_s, {}} << QByteArray()
                                    << QByteArray("<a>\x8A\x79\x93\x56\x81\x60\x87\x40</a>") << QByteArray()
                                    << 17;
    // A character that CP932 lacks becomes a decimal reference: U+1F600 gives one &#128512; for
    // its surrogate pair, and a lone surrogate 0xD800 gives &#55296;.
    QTest::newRow("unmappable characters as references")
        << LinkBoxes{u"<a>\U0001F600</a>"_s, QString(QChar(0xD800)), u"\u00A5"_s}
        << QByteArray("<a>&#128512;</a>") << QByteArray("&#55296;") << QByteArray("&#165;") << 17;
    // The CR LF inside the first box raises the count from 17 to 18; the lone LF in the third is
    // not a CR LF pair and adds nothing.
    QTest::newRow("box texts unchanged")
        << LinkBoxes{u"  a\r\nb  "_s, u"\t"_s, u"x\ny"_s} << QByteArray("  a\r\nb  ") << QByteArray("\t")
        << QByteArray("x\ny") << 18;
}

void TestLinkLog::record()
{
    QFETCH(LinkBoxes, boxes);
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, mail);
    QFETCH(int, physicalLines);
    QTemporaryDir dir;
    const auto readings = std::make_shared<int>(0);
    const FileResult result = AppendLinkLog(dir.path(), boxes, clockOf({Afternoon, Afternoon}, readings));
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(*readings, 2);
    const QByteArray written = readFile(dir.filePath(AfternoonFile));
    // The :: picks the free function, which the slot of the same name hides inside the class.
    QCOMPARE(written, ::record(AfternoonStamp, image, text, mail));
    QCOMPARE(written.count("\r\n"), physicalLines);
}

void TestLinkLog::appendsToExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"log"_s));
    const QByteArray earlier = "<!-- an earlier run -->\r\n";
    QVERIFY(writeFile(dir.filePath(AfternoonFile), earlier));
    const QDateTime later = Afternoon.addSecs(3600);
    const auto readings = std::make_shared<int>(0);
    // Two readings for each append: the first record gets 15:04:05, the second 16:04:05, both in
    // the same day's file.
    const Clock clock = clockOf({Afternoon, Afternoon, later, later}, readings);

    QVERIFY(AppendLinkLog(dir.path(), LinkBoxes{u"1"_s, {}, {}}, clock).ok());
    QVERIFY(AppendLinkLog(dir.path(), LinkBoxes{u"2"_s, {}, {}}, clock).ok());
    QCOMPARE(readFile(dir.filePath(AfternoonFile)),
             earlier + ::record(AfternoonStamp, "1", {}, {}) + ::record("2024/03/05 16:04:05", "2", {}, {}));
}

void TestLinkLog::midnightStraddle()
{
    QTemporaryDir dir;
    const QDateTime beforeMidnight(QDate(2024, 12, 31), QTime(23, 59, 59, 900));
    const QDateTime midnight(QDate(2025, 1, 1), QTime(0, 0, 0));
    const auto readings = std::make_shared<int>(0);
    // The first reading, a tenth of a second before midnight, chooses the file of 31 December; the
    // second supplies the stamp of 1 January. No file for the new day may appear.
    QVERIFY(AppendLinkLog(dir.path(), LinkBoxes{}, clockOf({beforeMidnight, midnight}, readings)).ok());
    QCOMPARE(readFile(dir.filePath(u"log/log20241231.txt"_s)), ::record("2025/01/01 00:00:00", {}, {}, {}));
    QVERIFY(!QFile::exists(dir.filePath(u"log/log20250101.txt"_s)));
}

enum class Blocker
{
    File,
    Folder,
    Pipe, // that nobody reads: writing into it would wait for ever
};

void TestLinkLog::failure_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the log needs a folder or its day's file
    QTest::addColumn<Blocker>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("log is a file") << u"log"_s << Blocker::File
                                   << u"フォルダーのはずの場所にファイルがあります。"_s;
    QTest::newRow("day's file is a directory")
        << AfternoonFile << Blocker::Folder << u"同じ名前のフォルダーがあります。"_s;
    QTest::newRow("day's file is a named pipe")
        << AfternoonFile << Blocker::Pipe << u"通常のファイルではありません（名前付きパイプや装置です）。"_s;
}

void TestLinkLog::failure()
{
    QFETCH(QString, blocker);
    QFETCH(Blocker, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(blocker);
    // A folder or a pipe in place of the day's file needs the log folder around it, whereas the
    // plain file takes the place of that folder itself.
    if (kind == Blocker::Folder)
        QVERIFY(QDir(dir.path()).mkpath(blocker));
    else if (kind == Blocker::Pipe)
        QVERIFY(QDir(dir.path()).mkpath(u"log"_s) &&
                ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(writeFile(path, "keep"));
    const auto readings = std::make_shared<int>(0);
    const FileResult result =
        AppendLinkLog(dir.path(), LinkBoxes{u"a"_s, {}, {}}, clockOf({Afternoon, Afternoon}, readings));
    // The reason names the day's file even when the obstacle is the log folder above it.
    QCOMPARE(result.reason,
             u"ログファイル「"_s + dir.filePath(AfternoonFile) + u"」を開けませんでした。\n理由: "_s + cause);
    if (blocker == u"log")
        QCOMPARE(readFile(dir.filePath(blocker)), QByteArray("keep"));
}

void TestLinkLog::fullDiskLeavesOnlyWholeRecords_data()
{
    const QString url = u"https://item.rakuten.co.jp/shop/item-01/"_s;
    const LinkBoxes fresh{makeImageLink(u"IMG1", url, u"<img src=\"https://x.example/p.jpg\" border=\"0\">"),
                          makeTextLink(u"TXT1", url, u"Title"), makeMailLink(u"MAIL1", url)};
    // The stamp's length is fixed, so the size holds for whatever time is logged.
    const qint64 recordSize = ::record(AfternoonStamp, fresh.imageLink.toLatin1(), fresh.textLink.toLatin1(),
                                       fresh.mailLink.toLatin1())
                                  .size();
    const QByteArray earlier = ::record("2024/03/05 09:00:00", "1", "2", "3");

    QTest::addColumn<LinkBoxes>("boxes");
    QTest::addColumn<QByteArray>("before"); // the day's file before the creation; null: none yet
    QTest::addColumn<qint64>("limit");
    QTest::newRow("no byte of the record fits") << fresh << earlier << qint64(earlier.size());
    // The limit counts from the start of the file, hence the added size. The stamp line takes 30
    // bytes and the first heading 25, so 150 bytes end 95 bytes into the image link.
    QTest::newRow("the record breaks off in a URL") << fresh << earlier << qint64(earlier.size() + 150);
    QTest::newRow("all but the record's last byte fits")
        << fresh << earlier << qint64(earlier.size() + recordSize - 1);
    QTest::newRow("the day's first record breaks off") << fresh << QByteArray() << qint64(150);
}

void TestLinkLog::fullDiskLeavesOnlyWholeRecords()
{
    QFETCH(LinkBoxes, boxes);
    QFETCH(QByteArray, before);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"log"_s));
    // A null array means no file yet, which differs from an existing empty one.
    if (!before.isNull())
        QVERIFY(writeFile(dir.filePath(AfternoonFile), before));

    const QString said = testfiles::withFileSizeLimit(rlim_t(limit), [&] {
        const auto readings = std::make_shared<int>(0);
        return AppendLinkLog(dir.path(), boxes, clockOf({Afternoon, Afternoon}, readings)).reason;
    });
    QCOMPARE(said, u"ログファイル「"_s + dir.filePath(AfternoonFile) +
                       u"」に書き込めませんでした。\n理由: "_s + testfiles::FileTooLargeCause);
    // Null and empty byte arrays compare equal, so the content check below could not tell a
    // removed file from an empty one.
    QCOMPARE(QFile::exists(dir.filePath(AfternoonFile)), !before.isNull());
    QCOMPARE(readFile(dir.filePath(AfternoonFile)), before);
}

// A Q_OBJECT class declared in a .cpp file needs its moc output included at the end.
LANVORO_TEST_CORE_MAIN(TestLinkLog)
#include "tst_linklog.moc"
