// Picture-URL harvesting on generated pages, next to the cost of one plain scan for double quotes.
// Sizes are in mebi-characters (UTF-16 code units); bytes/s counts the UTF-16 bytes scanned. Each
// harvest runs with http pictures only (https:0) and with https pictures too (https:1).

#include "core/imageharvest.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <QString>
#include <QStringList>
#include <random>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Page
{
    Product,           // img tags, JSON, scripts, CSS and Japanese text, as a shop's item page
    BareExtensions,    // ".jpg" over and over, not a quote anywhere
    AllBareExtensions, // the nine extensions in turn, not a quote anywhere
    HugeQuotedValue,   // one "http://..." value as long as the page, full of extensions
    QuotesOnly,
    ManyEntries,      // nothing but accepted values, one after the other
    ManyHttpsEntries, // nothing but https values: all rejected, or all accepted with https
};

constexpr qsizetype MebiChars = qsizetype(1) << 20;

// One block of an item page. The picture numbers and sizes vary with the generator so that no two
// blocks are alike, but a seed gives the same page on every run.
void appendProductBlock(QString &page, std::mt19937 &random)
{
    const QString n = QString::number(random() % 100000);
    const QString m = QString::number(random() % 1000);
    page += u"<div class=\"item-block\" id=\"item-"_s + n +
            u"\"><h2 class=\"item-name\">"_s
            u"【送料無料】国産 天然木 ダイニングテーブル 幅"_s +
            m + u"cm 北欧 おしゃれ</h2>\n"_s;
    page += u"<a href=\"https://item.rakuten.co.jp/shop-"_s + m + u"/item-"_s + n +
            u"/\" class=\"link\"><img src=\"http://image.rakuten.co.jp/shop-"_s + m +
            u"/cabinet/item/img_"_s + n +
            u".jpg?_ex=128x128\" alt=\"商品画像\" width=\"128\" height=\"128\"></a>\n"_s;
    page += u"<img src=\"https://tshop.r10s.jp/shop-"_s + m + u"/cabinet/thumb/"_s + n +
            u".JPG\" alt=\"\" loading=\"lazy\">\n"_s;
    page += u"<p class=\"description\">天然木の温もりを感じる、シンプルで飽きのこないデザインです。"_s
            u"お部屋の雰囲気に合わせてお選びいただけます。ご注文から3営業日以内に発送いたします。"_s
            u"※モニターの発色により実物と色が異なる場合がございます。Ver. 2.1 対応。</p>\n"_s;
    page += u"<style>.item-block{margin:0 auto;font-size:1.2em}.price{color:#bf0000}"_s
            u".badge{background:url(/img/badge_"_s +
            m + u".png) no-repeat}</style>\n"_s;
    page += u"<script type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"ダイニングテーブル\","_s
            u"\"image\":[\"http://image.rakuten.co.jp/shop-"_s +
            m + u"/cabinet/item/"_s + n + u"_1.jpg\",\"http://image.rakuten.co.jp/shop-"_s + m +
            u"/cabinet/item/"_s + n + u"_2.gif\",\"https://thumbnail.image.rakuten.co.jp/"_s + n +
            u".png\"],\"offers\":{\"price\":\""_s + m + u"80\",\"priceCurrency\":\"JPY\"}}</script>\n"_s;
    page += u"<script>window.dataLayer=window.dataLayer||[];dataLayer.push({'event':'view','id':"_s + n +
            u"});if(a.b&&c.d){e.f(g.h)}</script>\n"_s;
    page += u"<ul class=\"detail\"><li>サイズ：幅"_s + m +
            u"×奥行80×高さ72cm</li><li>重量：約28.5kg</li>"_s
            u"<li>材質：天然木（オーク）</li></ul></div>\n"_s;
}

QString productPage(qsizetype size)
{
    std::mt19937 random(2024);
    QString page = u"<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"EUC-JP\">"_s
                   u"<title>【楽天市場】ダイニングテーブル</title></head><body>\n"_s;
    while (page.size() < size)
        appendProductBlock(page, random);
    return page + u"</body></html>"_s;
}

QString repeated(QStringView piece, qsizetype size)
{
    QString page;
    page.reserve(size + piece.size());
    while (page.size() < size)
        page += piece;
    return page;
}

QString generate(Page kind, qsizetype size)
{
    switch (kind) {
    case Page::Product:
        return productPage(size);
    case Page::BareExtensions:
        return repeated(u".jpg", size);
    case Page::AllBareExtensions:
        return repeated(u".jpg.JPG.jpeg.JPEG.gif.GIF.BMP.png.PNG", size);
    case Page::HugeQuotedValue:
        return u"\"http://a/"_s + repeated(u"x.jpg/y.png/z.GIF/", size) + u"\""_s;
    case Page::QuotesOnly:
        return repeated(u"\"", size);
    case Page::ManyEntries:
        return repeated(u"\"http://a/b.jpg\"", size);
    case Page::ManyHttpsEntries:
        return repeated(u"\"https://a/b.jpg\"", size);
    }
    return {};
}

// Pages are made once, outside the timed loops.
const QString &page(Page kind, qsizetype mebiChars)
{
    static std::map<std::pair<Page, qsizetype>, QString> cache;
    const auto key = std::make_pair(kind, mebiChars);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, generate(kind, mebiChars * MebiChars)).first;
    return it->second;
}

void setThroughput(benchmark::State &state, const QString &html)
{
    state.SetBytesProcessed(state.iterations() * html.size() * qsizetype(sizeof(char16_t)));
    state.SetItemsProcessed(state.iterations() * html.size());
}

void BM_Harvest(benchmark::State &state, Page kind)
{
    const QString &html = page(kind, state.range(0));
    const ImageSchemes schemes = state.range(1) != 0 ? ImageSchemes::HttpAndHttps : ImageSchemes::Http;
    qsizetype entries = 0;
    for (auto _ : state) {
        QStringList urls = HarvestImageUrls(html, schemes);
        entries = urls.size();
        benchmark::DoNotOptimize(urls);
    }
    setThroughput(state, html);
    state.counters["entries"] = double(entries);
}

// The floor: the cost of finding every double quote of the page once.
void BM_QuoteScan(benchmark::State &state, Page kind)
{
    const QString &html = page(kind, state.range(0));
    const QStringView view(html);
    for (auto _ : state) {
        qsizetype quotes = 0;
        for (qsizetype at = view.indexOf(u'"'); at >= 0; at = view.indexOf(u'"', at + 1))
            ++quotes;
        benchmark::DoNotOptimize(quotes);
    }
    setThroughput(state, html);
}

// The floor of a result that holds one value as long as the page: one copy of the page.
void BM_CopyPage(benchmark::State &state, Page kind)
{
    const QString &html = page(kind, state.range(0));
    for (auto _ : state) {
        QString copy = QStringView(html).toString();
        benchmark::DoNotOptimize(copy);
    }
    setThroughput(state, html);
}

} // namespace

// Every case at 1 Mi and at 16 Mi characters, to show that the cost grows with the page, not faster.
static void bothSizes(benchmark::internal::Benchmark *family)
{
    family->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
}

// Both sizes, each with and without https pictures.
static void bothSizesBothSchemes(benchmark::internal::Benchmark *family)
{
    family->ArgNames({"", "https"})->ArgsProduct({{1, 16}, {0, 1}})->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_QuoteScan, product, Page::Product)->Apply(bothSizes);
BENCHMARK_CAPTURE(BM_Harvest, product, Page::Product)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_Harvest, bare_jpg, Page::BareExtensions)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_Harvest, bare_all, Page::AllBareExtensions)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_Harvest, huge_value, Page::HugeQuotedValue)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_CopyPage, huge_value, Page::HugeQuotedValue)->Apply(bothSizes);
BENCHMARK_CAPTURE(BM_Harvest, quotes_only, Page::QuotesOnly)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_QuoteScan, quotes_only, Page::QuotesOnly)->Apply(bothSizes);
BENCHMARK_CAPTURE(BM_Harvest, many_entries, Page::ManyEntries)->Apply(bothSizesBothSchemes);
BENCHMARK_CAPTURE(BM_Harvest, many_https_entries, Page::ManyHttpsEntries)->Apply(bothSizesBothSchemes);

// glibc adapts its allocator to what a process freed last: after the first run a 2 MiB result comes
// from recycled heap memory, while a 32 MiB one is always a fresh mapping that is faulted in page by
// page, and small freed blocks are handed back to the system above 128 KiB. Both sizes would then be
// measured under different conditions. Fixing the two thresholds treats every size alike: large
// blocks are always fresh mappings (as in the program's single run per page), small blocks are reused.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
