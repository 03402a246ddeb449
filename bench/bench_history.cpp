// The history of created links at the scale of years of daily use: 100,000 records in 3,650 daily log
// files. Times reading them back, opening the window on them, each keystroke of the search, and a
// link check of 500 product pages against a server on 127.0.0.1. Run it offscreen and under Xvfb
// (QT_QPA_PLATFORM=xcb): the offscreen platform hides part of the drawing cost.

#include "core/freedmemory.h"
#include "core/linkbuilder.h"
#include "storage/cp932.h"
#include "storage/linkhistory.h"
#include "storage/linklog.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/testfiles.h"
#include "tests/support/windowbenchmark.h"
#include "tests/support/windowtest.h"
#include "ui/appearance.h"
#include "ui/historydialog.h"
#include "ui/mainwindow.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using testenv::secondsOf;

constexpr int RecordCount = 100000;
constexpr int DayCount = 3650;

const QStringList TitleWords{u"【送料無料】"_s, u"ギフト"_s,  u"セット"_s,   u"詰め合わせ"_s, u"国産"_s,
                             u"天然木"_s,       u"ﾀﾞｲﾆﾝｸﾞ"_s, u"テーブル"_s, u"幅120cm"_s,    u"北欧"_s,
                             u"ＰＯＬＯ"_s,     u"シャツ"_s,  u"メンズ"_s,   u"レディース"_s, u"2024年"_s};

// The boxes of one creation: a product of some shop, a title of a few words, a picture.
LinkBoxes boxesOf(int n)
{
    const QString url = u"https://item.rakuten.co.jp/shop-%1/item-%2/"_s.arg(n % 997).arg(n);
    QString title;
    for (int word = 0; word < 6; ++word)
        title += TitleWords[(n * 7 + word * 3) % TitleWords.size()] + u' ';
    title += QString::number(n);
    const QString picture =
        u"https://thumbnail.image.rakuten.co.jp/@0_mall/shop-%1/cabinet/%2.jpg"_s.arg(n % 997).arg(n);
    const QString tag = MakeImageTag(picture, u"300");
    return {makeImageLink(u"3T9ZQK+6B1DXE+2HOM+BW8O1", url, tag),
            makeTextLink(u"3T9ZQK+6B1DXE+2HOM+BWGDT", url, title),
            makeMailLink(u"3T9ZQK+6B1DXE+2HOM+BYLJL", url)};
}

// A working folder whose log holds RecordCount records over DayCount days, made once.
const QTemporaryDir &historyFolder()
{
    static const QTemporaryDir *folder = [] {
        auto *dir = new QTemporaryDir;
        QDir(dir->path()).mkdir(u"log"_s);
        const QDate first(2015, 1, 1);
        int n = 0;
        for (int day = 0; day < DayCount; ++day) {
            const QDate date = first.addDays(day);
            QString text;
            const int until = int(qint64(RecordCount) * (day + 1) / DayCount);
            for (int second = 0; n < until; ++n, second += 97)
                text += linkLogRecord(QDateTime(date, QTime(9, 0).addSecs(second)), boxesOf(n));
            writeFile(dir->filePath(u"log/log"_s + date.toString(u"yyyyMMdd"_s) + u".txt"_s),
                      encodeCp932(text, questionMarkFallback));
        }
        return dir;
    }();
    return *folder;
}

void ReadHistory(benchmark::State &state)
{
    const QString folder = historyFolder().path();
    for (auto _ : state) {
        const LinkHistory history = ReadLinkHistory(folder);
        benchmark::DoNotOptimize(history.records.data());
        state.counters["records"] = double(history.records.size());
        state.counters["text_MB"] = double(history.text.size()) * 2 / 1e6;
    }
}
BENCHMARK(ReadHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

// A shown history window, its table drawn.
std::unique_ptr<HistoryDialog> openWindow(const QString &folder, LinkChecks &checks)
{
    auto dialog = std::make_unique<HistoryDialog>(
        folder, HistoryDependencies{uitest::loopbackNetworkAccess, LinkCheckTimeoutMs}, checks);
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog.get());
    dialog->repaint();
    QCoreApplication::processEvents();
    return dialog;
}

// From the button's click to the window shown with every record: reading, the search index, the
// table. window_MB is what the process grew by with the first window open.
void OpenWindow(benchmark::State &state)
{
    const QString folder = historyFolder().path();
    const double before = residentMegabytes();
    bool first = true;
    for (auto _ : state) {
        LinkChecks checks;
        std::unique_ptr<HistoryDialog> dialog;
        state.SetIterationTime(secondsOf([&] { dialog = openWindow(folder, checks); }));
        if (std::exchange(first, false))
            state.counters["window_MB"] = residentMegabytes() - before;
        state.counters["rows"] = dialog->findChild<QTableView *>(u"tblHistory"_s)->model()->rowCount();
    }
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The history opened from the main window's button and closed at once, as a user looks something up:
// the time is the whole round; closed_MB is what the process keeps of the window's memory after it.
void OpenAndCloseFromMainWindow(benchmark::State &state)
{
    const QTemporaryDir &folder = historyFolder();
    uitest::writeSettings(folder, uitest::quietStart());
    ProgramState programState;
    MainWindow window(programState, folder.path(), uitest::testDependencies());
    (void)window.runLoadStep();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto *button = window.findChild<QPushButton *>(u"cmdHistory"_s);
    returnFreedMemory(); // what making the folder left free is no part of the window's memory
    const double before = residentMegabytes();
    for (auto _ : state) {
        QTimer::singleShot(0, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        state.SetIterationTime(secondsOf([&] { button->click(); }));
    }
    state.counters["closed_MB"] = residentMegabytes() - before;
}
BENCHMARK(OpenAndCloseFromMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Typing a search word one character at a time, then taking it back: each keystroke with the table
// drawn again. The time is that of the slowest keystroke; mean_ms is the mean.
void Keystroke(benchmark::State &state)
{
    LinkChecks checks;
    const std::unique_ptr<HistoryDialog> dialog = openWindow(historyFolder().path(), checks);
    auto *box = dialog->findChild<QLineEdit *>(u"txtSearch"_s);
    auto *table = dialog->findChild<QTableView *>(u"tblHistory"_s);
    const QString word = u"テーブル 12"_s;
    const auto press = [&](Qt::Key key, const QString &text) {
        return secondsOf([&] {
            QTest::sendKeyEvent(QTest::Click, box, key, text, Qt::NoModifier);
            table->viewport()->repaint();
            QCoreApplication::processEvents();
        });
    };
    double slowest = 0;
    double total = 0;
    int strokes = 0;
    for (auto _ : state) {
        for (const QChar c : word) {
            const double seconds = press(Qt::Key_unknown, QString(c));
            slowest = std::max(slowest, seconds);
            total += seconds;
            ++strokes;
        }
        for (qsizetype i = 0; i < word.size(); ++i) {
            const double seconds = press(Qt::Key_Backspace, {});
            slowest = std::max(slowest, seconds);
            total += seconds;
            ++strokes;
        }
        state.SetIterationTime(slowest);
    }
    state.counters["mean_ms"] = total / strokes * 1e3;
    state.counters["strokes"] = strokes;
}
BENCHMARK(Keystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// "リンク切れ確認" over 500 records of 500 product pages on 127.0.0.1: 200, 404, 410 and a redirect
// to another page, a quarter each; until the last result is shown.
void Check500(benchmark::State &state)
{
    constexpr int Pages = 500;
    FixtureServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    const QTemporaryDir folder;
    QDir(folder.path()).mkdir(u"log"_s);
    QString text;
    for (int n = 0; n < Pages; ++n) {
        const QString path = u"/item-%1/"_s.arg(n);
        FixtureServer::Route route;
        route.body = QByteArray(20000, 'x');
        route.status = std::array{200, 404, 410, 302}[n % 4];
        if (route.status == 302)
            route.headers = {{"Location", "/shop-top.html"}};
        server.setRoute(path, route);
        const QString url = server.url(path).toString();
        text += linkLogRecord(
            QDateTime(QDate(2024, 6, 1), QTime(0, 0).addSecs(n)),
            {makeImageLink(u"I", url, u""), makeTextLink(u"T", url, u"t"), makeMailLink(u"M", url)});
    }
    server.setRoute(u"/shop-top.html"_s, {});
    writeFile(folder.filePath(u"log/log20240601.txt"_s), encodeCp932(text, questionMarkFallback));
    for (auto _ : state) {
        LinkChecks checks;
        const std::unique_ptr<HistoryDialog> dialog = openWindow(folder.path(), checks);
        auto *check = dialog->findChild<QPushButton *>(u"cmdCheck"_s);
        auto *stop = dialog->findChild<QPushButton *>(u"cmdStopCheck"_s);
        state.SetIterationTime(secondsOf([&] {
            check->click();
            while (stop->isEnabled())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }));
        state.counters["checked"] = double(checks.size());
    }
}
BENCHMARK(Check500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return testenv::runWindowBenchmarks(argc, argv);
}
