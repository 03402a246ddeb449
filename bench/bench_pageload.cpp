// The load command against a loopback server, with the real browser. Run it on the offscreen
// platform and on X11 (xvfb-run); the X11 platform lays out and draws as a user's desktop does.
//  - ClickToList/<MB>: a generated Japanese shop page of 1 or 16 MB, from load() (the click on
//    読み込み) to the picture list filled, and its phases.
//  - LoadMemory/<MB>: the memory (PSS) of the process tree before, at its peak during and after
//    the load of the same page.
//  - CompletionToList: from the browser's document-complete of the 1 MB page to the list filled.
//  - WaitCpu: the CPU the program spends while the server holds its answer back, as a share of one
//    core; the browser's helper processes (renderer, zygote) are counted apart.
//  - IdleAfterBusyTimer: the CPU of the process tree 30 s after a page whose timer keeps a core busy.
//  - AfterRunawayScript: a page whose script never yields times out; how long its renderer lives on
//    and burns CPU after the time-out, and how long the next page of the same host takes.

#include "tests/support/fixtureserver.h"
#include "tests/support/processtree.h"
#include "tests/support/testenvironment.h"
#include "ui/linebox.h"
#include "ui/mainwindow.h"
#include "ui/pageload/pageloader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

using namespace proctree;

namespace {

constexpr qsizetype MiB = qsizetype(1) << 20;
constexpr int HoldMs = 2000;
constexpr int LoadTimeoutMs = 30000; // the program's

// One item block of a shop page: description, two accepted pictures, one https picture, the
// block's JSON for the page's scripts and a script that reads it. Pictures point at a port the
// browser refuses to contact, so nothing leaves the loopback and nothing waits on pictures.
QString productBlock(int n, std::mt19937 &random)
{
    const QString id = QString::number(n);
    const QString price = QString::number(1000 + random() % 90000);
    QString block = u"<div class=\"item-block\" id=\"item-"_s + id +
                    u"\"><h2>【送料無料】国産 天然木 まな板 "_s + id + u"号 北欧 おしゃれ ギフト</h2>\n"_s;
    block += u"<a href=\"https://127.0.0.1:1/item/"_s + id +
             u"/\"><img src=\"http://127.0.0.1:1/cabinet/img_"_s + id +
             u".jpg?_ex=300x300\" alt=\"商品画像\" width=\"300\"></a>\n"_s;
    block += u"<img src=\"https://127.0.0.1:1/thumb/"_s + id + u".jpg\" alt=\"\">\n"_s;
    block += u"<script type=\"application/json\" id=\"data-"_s + id + u"\">{\"itemId\":"_s + id +
             u",\"price\":"_s + price + u",\"image\":\"http://127.0.0.1:1/cabinet/sub_"_s + id +
             u".png\",\"tags\":[\"キッチン\",\"木製\",\"日本製\"],\"stock\":true}</script>\n"_s;
    block +=
        u"<script>(function(){var d=JSON.parse(document.getElementById(\"data-"_s + id +
        u"\").textContent);window.items=(window.items||[]);window.items.push(d.itemId);})();</script>\n"_s;
    block += u"<p class=\"desc\">"_s;
    for (int i = 0; i < 12; ++i)
        block += u"ひのきの香りがやさしい一枚板のまな板です。抗菌性に優れ、包丁あたりも柔らかく、"_s
                 u"毎日のお料理が楽しくなります。サイズ約30×20cm、厚さ2cm。"_s;
    block += u"</p></div>\n"_s;
    return block;
}

QByteArray productPage(qsizetype bytes, int *pictures)
{
    std::mt19937 random(20240601);
    QString page = u"<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"_s
                   u"<title>【楽天市場】国産ひのき まな板 30cm 日本製：木工房たなか</title>"_s
                   u"<style>.item-block{margin:4px}.desc{color:#333}</style></head><body>\n"_s;
    QByteArray utf8;
    int n = 0;
    while (utf8.size() < bytes - 8192) {
        QString blocks;
        for (int i = 0; i < 16; ++i)
            blocks += productBlock(n++, random);
        utf8 += blocks.toUtf8();
    }
    *pictures = 2 * n;
    return page.toUtf8() + utf8 + "</body></html>\n";
}

double selfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each counter the median of its samples.
void setMedians(benchmark::State &state,
                std::initializer_list<std::pair<const char *, const std::vector<double> &>> samples)
{
    for (const auto &[name, values] : samples)
        state.counters[name] = median(values);
}

const char *resultName(PageLoad result)
{
    switch (result) {
    case PageLoad::Completed:
        return "completed";
    case PageLoad::TimedOut:
        return "timed out";
    case PageLoad::Failed:
        return "failed";
    case PageLoad::Cancelled:
        break;
    }
    return "cancelled";
}

struct Bench
{
    FixtureServer server;
    std::map<int, int> pictures; // of the shop page of so many MB

    Bench()
    {
        if (!server.listen())
            qFatal("no loopback port");
        for (const int mb : {1, 16}) {
            FixtureServer::Route page;
            page.body = productPage(mb * MiB, &pictures[mb]);
            server.setRoute(u"/item"_s + QString::number(mb) + u".html"_s, page);
        }
        FixtureServer::Route held;
        held.body = "<html><head><title>held</title></head><body></body></html>";
        held.delayMs = HoldMs;
        server.setRoute(u"/held.html"_s, held);
        server.serveFixture(u"/busy.html"_s, u"busy.html"_s, "text/html");
        server.serveFixture(u"/busy_timer.html"_s, u"busy_timer.html"_s, "text/html");
        server.serveFixture(u"/bare.html"_s, u"bare.html"_s, "text/html");
    }

    QString url(const QString &path) const { return server.url(path).toString(); }
};

Bench *bench = nullptr;

// The load command on the shop page of so many MB: the loader and the window's three controls.
struct ShopPageLoad
{
    explicit ShopPageLoad(int mb) : mb(mb), url(bench->url(u"/item"_s + QString::number(mb) + u".html"_s)) {}

    PageLoad run()
    {
        const LoadOutcome outcome = loader.load(url, LoadTimeoutMs);
        readAt = clock.nsecsElapsed();
        showLoadDisplay(loadDisplay(outcome), &title, &list);
        return outcome.result;
    }
    void label(benchmark::State &state, PageLoad result) const
    {
        if (result == PageLoad::Completed && list.count() == bench->pictures.at(mb))
            state.SetLabel(resultName(result));
        else
            state.SetLabel(std::string("WRONG: ") + resultName(result) + ", " + std::to_string(list.count()) +
                           " pictures");
    }

    int mb;
    QString url;
    PageLoader loader;
    LineBox title;
    QListWidget list;
    QElapsedTimer clock;
    qint64 readAt = 0;
};

// Reading the memory of the tree takes the time of a core: it is measured in LoadMemory, apart.
void ClickToList(benchmark::State &state)
{
    ShopPageLoad shop(int(state.range(0)));
    shop.clock.start();
    qint64 completedAt = 0;
    QObject::connect(&shop.loader, &PageLoader::documentComplete,
                     [&] { completedAt = shop.clock.nsecsElapsed(); });
    std::vector<double> total, navigation, read, fill;
    PageLoad result = PageLoad::Completed;
    for (auto _ : state) {
        completedAt = 0;
        const qint64 startedAt = shop.clock.nsecsElapsed();
        result = shop.run();
        const qint64 filledAt = shop.clock.nsecsElapsed();
        state.SetIterationTime(double(filledAt - startedAt) / 1e9);
        total.push_back(double(filledAt - startedAt) / 1e6);
        if (completedAt > 0) {
            navigation.push_back(double(completedAt - startedAt) / 1e6);
            read.push_back(double(shop.readAt - completedAt) / 1e6);
        }
        fill.push_back(double(filledAt - shop.readAt) / 1e6);
        QTest::qWait(500); // the page's teardown, out of the next load's time
    }
    shop.label(state, result);
    state.counters["pictures"] = double(shop.list.count());
    // median_ms: load() called to the list filled; navigation_ms: to the document-complete;
    // read_ms: from there to the HTML in hand; fill_ms: title and list.
    setMedians(state,
               {{"median_ms", total}, {"navigation_ms", navigation}, {"read_ms", read}, {"fill_ms", fill}});
}
BENCHMARK(ClickToList)->Arg(1)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClickToList)->Arg(16)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// PSS of the process tree before a load, at its peak while the page loads (sampled every 250 ms),
// and 1 s after the list is filled.
void LoadMemory(benchmark::State &state)
{
    ShopPageLoad shop(int(state.range(0)));
    std::vector<double> peak, before, after;
    PageLoad result = PageLoad::Completed;
    for (auto _ : state) {
        before.push_back(treePssMb());
        double peakMb = before.back();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peakMb = std::max(peakMb, treePssMb()); });
        sampler.start(250);
        result = shop.run();
        sampler.stop();
        peak.push_back(std::max(peakMb, treePssMb()));
        QTest::qWait(1000);
        after.push_back(treePssMb());
        state.SetIterationTime(1);
    }
    shop.label(state, result);
    setMedians(state, {{"pss_before_MB", before}, {"pss_peak_MB", peak}, {"pss_after_MB", after}});
}
BENCHMARK(LoadMemory)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMemory)->Arg(16)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void CompletionToList(benchmark::State &state)
{
    PageLoader loader;
    LineBox title;
    QListWidget list;
    QElapsedTimer clock;
    clock.start();
    qint64 completedAt = 0;
    QObject::connect(&loader, &PageLoader::documentComplete, [&] { completedAt = clock.nsecsElapsed(); });
    const QString url = bench->url(u"/item1.html"_s);
    qsizetype htmlChars = 0;
    for (auto _ : state) {
        const LoadOutcome outcome = loader.load(url, LoadTimeoutMs);
        showLoadDisplay(loadDisplay(outcome), &title, &list);
        const qint64 filledAt = clock.nsecsElapsed();
        if (outcome.result != PageLoad::Completed || list.count() != bench->pictures[1]) {
            state.SkipWithError("the page did not load whole");
            break;
        }
        state.SetIterationTime(double(filledAt - completedAt) / 1e9);
        htmlChars = outcome.html.size();
    }
    state.counters["pictures"] = double(list.count());
    state.counters["html_chars"] = double(htmlChars);
}
BENCHMARK(CompletionToList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Arg 0: the wait follows a small page; Arg 1: it follows the 1 MB shop page.
void WaitCpu(benchmark::State &state)
{
    PageLoader loader;
    const QString held = bench->url(u"/held.html"_s);
    const QString before = state.range(0) == 0 ? held : bench->url(u"/item1.html"_s);
    double selfShare = 0;
    double helperShare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loader.load(before, LoadTimeoutMs);
        state.ResumeTiming();
        // Sampled inside the wait, clear of the navigation's start and of the answer.
        QElapsedTimer clock;
        double self0 = 0;
        double helpers0 = 0;
        qint64 window = 0;
        QTimer::singleShot(200, [&] {
            clock.start();
            self0 = selfCpuSeconds();
            helpers0 = treeCpuSeconds(true);
        });
        QTimer::singleShot(HoldMs - 100, [&] {
            const double wall = double(clock.nsecsElapsed()) / 1e9;
            selfShare += (selfCpuSeconds() - self0) / wall;
            helperShare += (treeCpuSeconds(true) - helpers0) / wall;
            window = clock.nsecsElapsed();
        });
        if (loader.load(held, LoadTimeoutMs).result != PageLoad::Completed) {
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

void IdleAfterBusyTimer(benchmark::State &state)
{
    constexpr int SettleMs = 30000;
    constexpr int WindowMs = 5000;
    PageLoader loader;
    PageLoad result = PageLoad::Completed;
    double share = 0;
    for (auto _ : state) {
        result = loader.load(bench->url(u"/busy_timer.html"_s), LoadTimeoutMs).result;
        QTest::qWait(SettleMs);
        const double cpu0 = treeCpuSeconds();
        QTest::qWait(WindowMs);
        share = (treeCpuSeconds() - cpu0) / (WindowMs / 1000.0);
        state.SetIterationTime(WindowMs / 1000.0);
    }
    state.SetLabel(resultName(result));
    state.counters["tree_cpu_%"] = 100 * share;
}
BENCHMARK(IdleAfterBusyTimer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void AfterRunawayScript(benchmark::State &state)
{
    constexpr int TimeoutMs = 1000;
    constexpr int WatchMs = 3000;
    PageLoader loader;
    std::vector<double> gone, firstSecond, nextLoad;
    PageLoad result = PageLoad::TimedOut;
    PageLoad nextResult = PageLoad::Completed;
    for (auto _ : state) {
        qint64 renderer = 0;
        {
            const RendererLookUp lookUp(loader.findChild<QWebEnginePage *>(u"WebBrowser1"_s));
            result = loader.load(bench->url(u"/busy.html"_s), TimeoutMs).result;
            if (!lookUp.pids().isEmpty())
                renderer = lookUp.pids().last();
        }

        // Watch the renderer: when it ends, and the CPU it burns in the first second.
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = processCpuSeconds(renderer);
        double cpuAtOneSecond = -1;
        qint64 goneAt = -1;
        while (clock.elapsed() < WatchMs && goneAt < 0) {
            QTest::qWait(10);
            if (!processRuns(renderer))
                goneAt = clock.elapsed();
            if (cpuAtOneSecond < 0 && clock.elapsed() >= 1000)
                cpuAtOneSecond = processCpuSeconds(renderer);
        }
        if (cpuAtOneSecond < 0) // gone within the second: what it had used by then
            cpuAtOneSecond = goneAt >= 0 ? cpu0 : processCpuSeconds(renderer);
        gone.push_back(goneAt >= 0 ? double(goneAt) : double(WatchMs));
        firstSecond.push_back(100 * std::max(0.0, cpuAtOneSecond - cpu0));

        clock.restart();
        nextResult = loader.load(bench->url(u"/bare.html"_s), LoadTimeoutMs).result;
        nextLoad.push_back(double(clock.elapsed()));
        state.SetIterationTime(double(gone.back()) / 1000.0);
    }
    state.SetLabel(std::string(resultName(result)) + ", next load " + resultName(nextResult));
    // renderer_gone_ms: WatchMs when it still ran at the end of the watch.
    setMedians(
        state,
        {{"renderer_gone_ms", gone}, {"renderer_cpu_%_1st_s", firstSecond}, {"next_load_ms", nextLoad}});
}
BENCHMARK(AfterRunawayScript)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    testenv::prepare(home);
    useBrowserSwitches();
    testenv::GuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench shared;
    bench = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
