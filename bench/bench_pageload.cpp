// The load command against a loopback server, with the real browser:
//  - CompletionToList: from the browser's document-complete of a generated 1 MB shop page to the
//    picture list filled (outerHTML read back, title, harvest, QListWidget). Time is per load.
//  - WaitCpu: the CPU the program spends while the server holds its answer back, as a share of one
//    core; the browser's helper processes (renderer, zygote) are counted apart.

#include "tests/ui/fixtureserver.h"
#include "ui/pageloader.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qsizetype PageBytes = qsizetype(1) << 20;
constexpr int HoldMs = 2000;

// One item block of a shop page: description, two accepted pictures, one https picture, the
// block's JSON for the page's scripts and a script that reads it. Pictures point at a port the
// browser refuses to contact, so nothing leaves the loopback and nothing waits on pictures.
QString productBlock(int n, std::mt19937 &random)
{
    const QString id = QString::number(n);
    const QString price = QString::number(1000 + random() % 90000);
    QString block = u"<div class=\"item-block\" id=\"item-"_qs + id +
                    u"\"><h2>【送料無料】国産 天然木 まな板 "_qs + id + u"号 北欧 おしゃれ ギフト</h2>\n"_qs;
    block += u"<a href=\"https://127.0.0.1:1/item/"_qs + id +
             u"/\"><img src=\"http://127.0.0.1:1/cabinet/img_"_qs + id +
             u".jpg?_ex=300x300\" alt=\"商品画像\" width=\"300\"></a>\n"_qs;
    block += u"<img src=\"https://127.0.0.1:1/thumb/"_qs + id + u".jpg\" alt=\"\">\n"_qs;
    block += u"<script type=\"application/json\" id=\"data-"_qs + id + u"\">{\"itemId\":"_qs + id +
             u",\"price\":"_qs + price + u",\"image\":\"http://127.0.0.1:1/cabinet/sub_"_qs + id +
             u".png\",\"tags\":[\"キッチン\",\"木製\",\"日本製\"],\"stock\":true}</script>\n"_qs;
    block +=
        u"<script>(function(){var d=JSON.parse(document.getElementById(\"data-"_qs + id +
        u"\").textContent);window.items=(window.items||[]);window.items.push(d.itemId);})();</script>\n"_qs;
    block += u"<p class=\"desc\">"_qs;
    for (int i = 0; i < 12; ++i)
        block += u"ひのきの香りがやさしい一枚板のまな板です。抗菌性に優れ、包丁あたりも柔らかく、"_qs
                 u"毎日のお料理が楽しくなります。サイズ約30×20cm、厚さ2cm。"_qs;
    block += u"</p></div>\n"_qs;
    return block;
}

QByteArray productPage(int *pictures)
{
    std::mt19937 random(20240601);
    QString page = u"<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"_qs
                   u"<title>【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか</title>"_qs
                   u"<style>.item-block{margin:4px}.desc{color:#333}</style></head><body>\n"_qs;
    int n = 0;
    while (page.toUtf8().size() < PageBytes - 8192) {
        for (int i = 0; i < 16; ++i)
            page += productBlock(n++, random);
    }
    page += u"</body></html>\n"_qs;
    *pictures = 2 * n;
    return page.toUtf8();
}

// CPU seconds of this process (its browser threads included).
double selfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of all processes descended from this one (the browser's helpers), from /proc.
double helperCpuSeconds()
{
    std::multimap<qint64, qint64> children;
    std::map<qint64, double> cpu;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const QString &entry : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(u"/proc/"_qs + entry + u"/stat"_qs);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the parenthesised name: state ppid ... utime(14) stime(15).
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        children.emplace(fields[1].toLongLong(), pid);
        cpu[pid] = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
    }
    double total = 0;
    QList<qint64> pending{qint64(getpid())};
    while (!pending.isEmpty()) {
        const auto [first, last] = children.equal_range(pending.takeLast());
        for (auto it = first; it != last; ++it) {
            total += cpu[it->second];
            pending.append(it->second);
        }
    }
    return total;
}

struct Bench
{
    FixtureServer server;
    int pictures = 0;

    Bench()
    {
        if (!server.listen())
            qFatal("no loopback port");
        FixtureServer::Route page;
        page.body = productPage(&pictures);
        server.setRoute(u"/item.html"_qs, page);
        FixtureServer::Route held;
        held.body = "<html><head><title>held</title></head><body></body></html>";
        held.delayMs = HoldMs;
        server.setRoute(u"/held.html"_qs, held);
    }
};

Bench *bench = nullptr;

void CompletionToList(benchmark::State &state)
{
    PageLoader loader(30000);
    QLabel status;
    QLineEdit title;
    QListWidget list;
    QElapsedTimer clock;
    clock.start();
    qint64 completedAt = 0;
    QObject::connect(&loader, &PageLoader::documentComplete, [&] { completedAt = clock.nsecsElapsed(); });
    const QString url = bench->server.url(u"/item.html"_qs).toString();
    double readSeconds = 0;
    double navigationSeconds = 0;
    qsizetype htmlChars = 0;
    for (auto _ : state) {
        const qint64 startedAt = clock.nsecsElapsed();
        const LoadOutcome outcome = loader.load(url);
        const qint64 readAt = clock.nsecsElapsed();
        showLoadDisplay(loadDisplay(outcome), &status, &title, &list);
        const qint64 filledAt = clock.nsecsElapsed();
        if (outcome.result != PageLoad::Completed || list.count() != bench->pictures) {
            state.SkipWithError("the page did not load whole");
            break;
        }
        state.SetIterationTime(double(filledAt - completedAt) / 1e9);
        readSeconds += double(readAt - completedAt) / 1e9;
        navigationSeconds += double(completedAt - startedAt) / 1e9;
        htmlChars = outcome.html.size();
    }
    state.counters["pictures"] = double(list.count());
    state.counters["html_chars"] = double(htmlChars);
    // read_ms: completion to the HTML in hand; navigation_ms: load() called to completion (for scale).
    state.counters["read_ms"] = benchmark::Counter(readSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["navigation_ms"] =
        benchmark::Counter(navigationSeconds * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CompletionToList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Arg 0: the wait follows a small page; Arg 1: it follows the 1 MB shop page, whose renderer is still
// settling while the next answer is held back.
void WaitCpu(benchmark::State &state)
{
    PageLoader loader(30000);
    const QString held = bench->server.url(u"/held.html"_qs).toString();
    const QString before = state.range(0) == 0 ? held : bench->server.url(u"/item.html"_qs).toString();
    double selfShare = 0;
    double helperShare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loader.load(before);
        state.ResumeTiming();
        // Sampled inside the wait, clear of the navigation's start and of the answer.
        QElapsedTimer clock;
        double self0 = 0;
        double helpers0 = 0;
        qint64 window = 0;
        QTimer::singleShot(200, [&] {
            clock.start();
            self0 = selfCpuSeconds();
            helpers0 = helperCpuSeconds();
        });
        QTimer::singleShot(HoldMs - 100, [&] {
            const double wall = double(clock.nsecsElapsed()) / 1e9;
            selfShare += (selfCpuSeconds() - self0) / wall;
            helperShare += (helperCpuSeconds() - helpers0) / wall;
            window = clock.nsecsElapsed();
        });
        if (loader.load(held).result != PageLoad::Completed) {
            state.SkipWithError("the held page did not load");
            break;
        }
        state.SetIterationTime(double(window) / 1e9);
    }
    const double iterations = double(state.iterations());
    state.counters["self_cpu_%"] = 100 * selfShare / iterations;
    state.counters["helpers_cpu_%"] = 100 * helperShare / iterations;
}
BENCHMARK(WaitCpu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) // Chromium's sandbox refuses root; a measuring run only
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench shared;
    bench = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
