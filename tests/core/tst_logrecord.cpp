// Reading the link log back: whole records, records a user edited, cut short or broke off, and the
// title and product URL taken from the links.

#include "core/linkbuilder.h"
#include "core/logrecord.h"
#include "tests/support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The query, the "%20" and the fragment are there to show that a product URL comes back from a
// link exactly as it went in.
const QString Url = u"https://item.rakuten.co.jp/shop/item-1/?q=a&b=%20#x"_s;
const QString Title = u"【送料無料】ギフト <b>セット</b>"_s;
// The three links carry different codes, so a parser that mixed up the sections would be noticed.
// They are built from Url and Title and must therefore be defined after them, as constants in one
// source file are initialised in the order they stand.
const QString Image =
    makeImageLink(u"IMG"_s, Url, u"<img border=\"0\" alt=\"\" src=\"http://img.example/a.jpg\">"_s);
const QString Text = makeTextLink(u"TXT"_s, Url, Title);
const QString Mail = makeMailLink(u"MAIL"_s, Url);

QString heading(const QString &name)
{
    return u"<!-- ["_s + name + u"] -->\r\n"_s;
}

// The sections of one record as the log writes them, without its date line.
QString sections(const QString &image, const QString &text, const QString &mail)
{
    // Each section is its heading, an empty line, the link and another empty line. The comment
    // "<!-- -->" marks the end of the record, followed by three empty lines.
    return heading(u"画像リンク"_s) + u"\r\n"_s + image + u"\r\n\r\n"_s + heading(u"テキストリンク"_s) +
           u"\r\n"_s + text + u"\r\n\r\n"_s + heading(u"メールリンク"_s) + u"\r\n"_s + mail +
           u"\r\n\r\n<!-- -->\r\n\r\n\r\n\r\n"_s;
}

QString record(const QString &stamp, const QString &image, const QString &text, const QString &mail)
{
    return u"<!-- "_s + stamp + u" -->\r\n"_s + sections(image, text, mail);
}

// One record as the test compares it: date, the three links (CR LF), which are held ("ITM", "-" for a
// missing one), title, product URL.
QStringList described(QStringView log, const LogRecord &r)
{
    // One letter for each kind in the order image, text, mail, so "I-M" is a record whose text
    // link is missing. A short string shows in one glance which flag is wrong when a comparison
    // fails.
    QString held;
    for (std::size_t kind = 0; kind < LinkKindCount; ++kind)
        held += r.held[kind] ? u"ITM"_s[qsizetype(kind)] : u'-';
    // The stamp and the title are spans that mean something only together with the log they were
    // read from, so the same text must be passed here as was parsed. The product URL is a string
    // of its own, since decoding makes it differ from the text in the log.
    return {r.stamp.in(log).toString(),
            linkText(log, r.links[0]),
            linkText(log, r.links[1]),
            linkText(log, r.links[2]),
            held,
            r.title.in(log).toString(),
            r.productUrl};
}

// What a complete record must give. The title comes from the text link, and the product URL is the
// decoded redirect target.
QStringList whole(const QString &stamp)
{
    return {stamp, Image, Text, Mail, u"ITM"_s, Title, Url};
}

} // namespace

// parse covers whole logs, while redirectTarget and anchorText check on single links the two
// functions that recover the product URL and the title.
class TestLogRecord final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void recordStartsAtItsFirstLine();
    void redirectTarget_data();
    void redirectTarget();
    void anchorText_data();
    void anchorText();
};

void TestLogRecord::parse_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QList<QStringList>>("records");

    const QString first = u"2024/05/06 07:08:09"_s;
    const QString second = u"2024/05/06 21:00:00"_s;
    QTest::newRow("empty file") << u""_s << QList<QStringList>{};
    QTest::newRow("one whole record") << record(first, Image, Text, Mail) << QList<QStringList>{whole(first)};
    QTest::newRow("two records, in the order they stand")
        << record(first, Image, Text, Mail) + record(second, Image, Text, Mail)
        << QList<QStringList>{whole(first), whole(second)};
    // The log has LF only, yet the links are expected with CR LF again, so a link copied out of an
    // edited file equals the one first written.
    QTest::newRow("saved by an editor with LF line ends")
        << QString(record(first, Image, Text, Mail)).replace(u"\r\n"_s, u"\n"_s)
        << QList<QStringList>{whole(first)};
    // The last 8 characters are the four CR LF pairs behind the end mark, so the log now stops
    // right after "<!-- -->".
    QTest::newRow("no line end after the last line")
        << record(first, Image, Text, Mail).chopped(8) << QList<QStringList>{whole(first)};

    const QString multiLine = makeTextLink(u"TXT"_s, Url, u"上の行\r\n\r\n下の行"_s);
    // An empty line does not end a link. Only the empty lines next to the headings are left out,
    // and those inside the title are kept.
    QTest::newRow("a title of several lines, one of them empty")
        << record(first, Image, multiLine, Mail)
        << QList<QStringList>{{first, Image, multiLine, Mail, u"ITM"_s, u"上の行\r\n\r\n下の行"_s, Url}};
    // The product URL can come from whichever link is there. The title has no such substitute:
    // without a text link it stays empty.
    QTest::newRow("empty boxes: only the mail link held")
        << record(first, u""_s, u""_s, Mail)
        << QList<QStringList>{{first, u""_s, u""_s, Mail, u"--M"_s, u""_s, Url}};
    // The blanks are returned as they stand, but the link does not count as held.
    QTest::newRow("a box of blanks holds no link")
        << record(first, u"  \t"_s, Text, Mail)
        << QList<QStringList>{{first, u"  \t"_s, Text, Mail, u"-TM"_s, Title, Url}};
    // Held means that the box has some text, not that the text is a link. The product URL is then
    // found in one of the other links.
    QTest::newRow("a box the user typed into, empty lines inside")
        << record(first, u"メモ\r\n\r\nです"_s, Text, Mail)
        << QList<QStringList>{{first, u"メモ\r\n\r\nです"_s, Text, Mail, u"ITM"_s, Title, Url}};

    // Edited by hand.
    QTest::newRow("empty lines around the links deleted")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + Image + u"\r\n"_s +
               heading(u"テキストリンク"_s) + Text + u"\r\n"_s + heading(u"メールリンク"_s) + Mail +
               u"\r\n<!-- -->\r\n"_s
        << QList<QStringList>{whole(first)};
    QTest::newRow("the text section deleted")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + u"\r\n"_s + Image + u"\r\n\r\n"_s +
               heading(u"メールリンク"_s) + u"\r\n"_s + Mail + u"\r\n\r\n<!-- -->\r\n"_s
        << QList<QStringList>{{first, Image, u""_s, Mail, u"I-M"_s, u""_s, Url}};
    // A heading opens a record by itself when none is open, and its stamp is then empty.
    QTest::newRow("the date line deleted: a record without a date")
        << record(first, Image, Text, Mail) + sections(Image, Text, Mail)
        << QList<QStringList>{whole(first), {u""_s, Image, Text, Mail, u"ITM"_s, Title, Url}};
    // The date is kept as written and not interpreted, so an unusual form survives.
    QTest::newRow("a date written another way")
        << record(u"2024/5/6 7:08"_s, Image, Text, Mail) << QList<QStringList>{whole(u"2024/5/6 7:08"_s)};
    // After the end mark, text is skipped until a date line or a heading comes, even if it holds
    // an anchor.
    QTest::newRow("notes between records are no part of them")
        << record(first, Image, Text, Mail) + u"ここまで確認済み\r\n<a href=\"x\">memo</a>\r\n"_s +
               record(second, Image, Text, Mail)
        << QList<QStringList>{whole(first), whole(second)};

    // Cut short, or broken off where the next one starts.
    QTest::newRow("cut in the middle of the image link")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + u"\r\n"_s + Image.left(40)
        << QList<QStringList>{{first, Image.left(40), u""_s, u""_s, u"I--"_s, u""_s, u""_s}};
    // The log ends before the mail heading. The trailing empty lines are separators and are
    // trimmed from the text link, as in a whole record.
    QTest::newRow("cut after the text link: its empty lines are no part of it")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + u"\r\n"_s + Image + u"\r\n\r\n"_s +
               heading(u"テキストリンク"_s) + u"\r\n"_s + Text + u"\r\n\r\n\r\n"_s
        << QList<QStringList>{{first, Image, Text, u""_s, u"IT-"_s, Title, Url}};
    // A date line ends an open record at once. What was read so far is kept, and the missing links
    // stay empty.
    QTest::newRow("broken off by the next record's date")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + u"\r\n"_s + Image + u"\r\n\r\n"_s +
               record(second, Image, Text, Mail)
        << QList<QStringList>{{first, Image, u""_s, u""_s, u"I--"_s, u""_s, Url}, whole(second)};
    // The headings run image, text, mail. An image heading after a text section cannot belong to
    // the same record, so it starts a new one without a date.
    QTest::newRow("broken off by a heading that cannot follow")
        << u"<!-- "_s + first + u" -->\r\n"_s + heading(u"画像リンク"_s) + u"\r\n"_s + Image + u"\r\n\r\n"_s +
               heading(u"テキストリンク"_s) + u"\r\n"_s + Text + u"\r\n\r\n"_s + sections(Image, Text, Mail)
        << QList<QStringList>{{first, Image, Text, u""_s, u"IT-"_s, Title, Url},
                              {u""_s, Image, Text, Mail, u"ITM"_s, Title, Url}};
    // Only the text link's second line, the pixel, is left at the top. No heading precedes it, so
    // it is dropped, and the record starts at the mail heading.
    QTest::newRow("the end of a record without its start")
        << u"\r\n"_s + Text.section(u"\r\n"_s, 1) + u"\r\n\r\n"_s + heading(u"メールリンク"_s) + u"\r\n"_s +
               Mail + u"\r\n\r\n<!-- -->\r\n\r\n\r\n\r\n"_s + record(second, Image, Text, Mail)
        << QList<QStringList>{{u""_s, u""_s, u""_s, Mail, u"--M"_s, u""_s, Url}, whole(second)};
    // A date line alone is enough for a record, with no links and no product URL.
    QTest::newRow("a date line and nothing else")
        << u"<!-- "_s + first + u" -->\r\n"_s
        << QList<QStringList>{{first, u""_s, u""_s, u""_s, u"---"_s, u""_s, u""_s}};
}

void TestLogRecord::parse()
{
    QFETCH(QString, log);
    QFETCH(QList<QStringList>, records);
    QList<QStringList> read;
    // The records refer to positions in log, so log has to stay unchanged while they are
    // described.
    for (const LogRecord &r : parseLinkLog(log))
        read << described(log, r);
    QCOMPARE(read, records);
}

void TestLogRecord::recordStartsAtItsFirstLine()
{
    const QString first = record(u"2024/05/06 07:08:09"_s, Image, Text, Mail);
    const QString log = first + u"memo\r\n"_s + sections(Image, Text, Mail);
    const std::vector<LogRecord> records = parseLinkLog(log);
    QCOMPARE(records.size(), std::size_t(2));
    QCOMPARE(records[0].start, 0);
    // "memo" and its CR LF are 6 characters. The undated record thus starts at its first heading
    // and not at the note before it.
    QCOMPARE(records[1].start, first.size() + 6);
}

void TestLogRecord::redirectTarget_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("url"); // "-": none

    QTest::newRow("image link") << Image << Url;
    QTest::newRow("mail link") << Mail << Url;
    // The URL box is not trimmed when a link is built, so trimming here would give another URL
    // than the one entered.
    QTest::newRow("blanks at the URL's end stay")
        << makeTextLink(u"T"_s, u"http://a.example/b "_s, u"t"_s) << u"http://a.example/b "_s;
    // Building encodes ":" and "/" in upper case only. A "%2f", "%3a" or "%20" must have been in
    // the product URL already, and decoding it would change the address.
    QTest::newRow("only upper-case %3A and %2F, as the links are built, are turned back")
        << u"https://px.a8.net/svt/ejp?a8mat=X&a8ejpredirect=http%3A%2F%2Fa.example%2Fp%2fq%3a%20"_s
        << u"http://a.example/p%2fq%3a%20"_s;
    // There is no target attribute here, so the end of the URL must be found by the quote and not
    // by the text that follows it in a built link.
    QTest::newRow("a quote ends an href written another way")
        << u"<a href=\"https://px.a8.net/svt/ejp?a8mat=X&a8ejpredirect=http%3A%2F%2Fa.example%2F\">t</a>"_s
        << u"http://a.example/"_s;
    // An empty target is still a target. It differs from the next row, where no redirect exists
    // and the result is nullopt.
    QTest::newRow("empty URL box") << makeMailLink(u"M"_s, u""_s) << u""_s;
    QTest::newRow("no redirect") << u"<a href=\"http://a.example/\">t</a>"_s << u"-"_s;
}

void TestLogRecord::redirectTarget()
{
    QFETCH(QString, link);
    QFETCH(QString, url);
    QCOMPARE(::redirectTarget(link).value_or(u"-"_s), url);
}

void TestLogRecord::anchorText_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title"); // "-": none

    QTest::newRow("text link") << Text << Title;
    // The first "</a>" belongs to the title. Stopping there would return only "a".
    QTest::newRow("a title holding </a>") << makeTextLink(u"T"_s, Url, u"a</a>b"_s) << u"a</a>b"_s;
    // The first ">" lies inside the href value, so it must not be taken for the end of the opening
    // tag.
    QTest::newRow("a URL with > in it") << makeTextLink(u"T"_s, u"http://a.example/?x=>"_s, u"t"_s) << u"t"_s;
    QTest::newRow("an anchor written another way")
        << u"<A HREF=\"http://a.example/\">名前</A>\r\n<img src=\"x\">"_s << u"名前"_s;
    // Without an end tag the title stops at the line break, so the pixel on the next line does not
    // become part of it.
    QTest::newRow("the end tag lost: to the end of the line")
        << u"<a href=\"http://a.example/\" target=\"_blank\">名前\r\n<img src=\"x\">"_s << u"名前"_s;
    QTest::newRow("no anchor") << u"http://a.example/"_s << u"-"_s;
}

void TestLogRecord::anchorText()
{
    QFETCH(QString, link);
    QFETCH(QString, title);
    const std::optional<TextSpan> found = ::anchorText(link);
    // The span counts from the start of the link passed in, so it is read back with that same
    // string.
    QCOMPARE(found ? found->in(link).toString() : u"-"_s, title);
}

LANVORO_TEST_CORE_MAIN(TestLogRecord)
#include "tst_logrecord.moc"
