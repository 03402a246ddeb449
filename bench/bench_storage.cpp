// The costs of the settings file and the link log: CP932 both ways on a Japanese text, the number text
// and the number reader, and whole operations in a temporary directory: a save (written, synced, read
// back, renamed), a load, and one log record (appended and synced). Text sizes are in mebi-characters
// (UTF-16 code units); bytes/s counts the UTF-16 bytes.

#include "storage/cp932.h"
#include "storage/linklog.h"
#include "storage/settingsfile.h"
#include "storage/settingsnumber.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype MebiChars = qsizetype(1) << 20;

// Kanji, kana, full-width signs, half-width katakana and ASCII, as a product title holds them, with a
// character CP932 lacks now and then.
QString japaneseText(qsizetype size)
{
    const QString piece = u"【送料無料】国産 天然木 ダイニングテーブル 幅120cm ～北欧～ ｵｼｬﾚ① "_s
                          u"<a href=\"https://item.rakuten.co.jp/shop/item-01/\">\U0001F600</a>\r\n"_s;
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

void BM_EncodeCp932(benchmark::State &state)
{
    const QString text = japaneseText(state.range(0) * MebiChars);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeCp932(text, characterReferenceFallback));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_DecodeCp932(benchmark::State &state)
{
    const QString text = japaneseText(state.range(0) * MebiChars);
    const QByteArray bytes = encodeCp932(text, questionMarkFallback);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeCp932(bytes));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// Floats spread over all signs, exponents and mantissas.
std::vector<float> spreadFloats()
{
    std::vector<float> values;
    for (quint64 bits = 0; bits <= 0xFFFFFFFFu; bits += 1048573) {
        const float value = std::bit_cast<float>(quint32(bits));
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

void BM_SignedNumberText(benchmark::State &state)
{
    const std::vector<float> values = spreadFloats();
    for (auto _ : state) {
        for (const float value : values)
            benchmark::DoNotOptimize(signedNumberText(value));
    }
    state.SetItemsProcessed(state.iterations() * qint64(values.size()));
}

void BM_NumberValue(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const float value : spreadFloats())
        texts.push_back(signedNumberText(value));
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(numberValue(text));
    }
    state.SetItemsProcessed(state.iterations() * qint64(texts.size()));
}

// A settings file as a user's: three pasted links, three codes, a stamp and a URL.
void fillSettings(ProgramState &state, WindowSettings &window)
{
    window.position.left = 1500;
    window.position.top = 975.5f;
    window.url = u"https://item.rakuten.co.jp/shop/item-01/"_s;
    state.A8ImageLinkOrg = u"<a href=\"https://px.a8.net/svt/ejp?a8mat=3T1LQ2+4BAFPJ+2HOM+6X1W1\" "_s
                           u"rel=\"nofollow\">\r\n<img border=\"0\" src=\"https://x.example/p.jpg\"></a>"_s;
    state.A8TextLinkOrg = u"<a href=\"https://px.a8.net/svt/ejp?a8mat=3T1LQ2+4BAFPJ+2HOM+6YAZ5\" "_s
                          u"rel=\"nofollow\">楽天市場のテスト商品</a>"_s;
    state.A8MailLinkOrg = u"https://px.a8.net/svt/ejp?a8mat=3T1LQ2+4BAFPJ+2HOM+6YAZ6"_s;
    state.A8matImage = u"3T1LQ2+4BAFPJ+2HOM+6X1W1"_s;
    state.A8matText = u"3T1LQ2+4BAFPJ+2HOM+6YAZ5"_s;
    state.A8matMail = u"3T1LQ2+4BAFPJ+2HOM+6YAZ6"_s;
    state.KakuninStamp = u"09080705032420"_s;
}

void BM_SaveSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    ProgramState settings;
    WindowSettings window;
    fillSettings(settings, window);
    for (auto _ : state) {
        if (!SaveSettings(dir.path(), settings, window).ok())
            state.SkipWithError("SaveSettings failed");
    }
}

void BM_LoadSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    ProgramState settings;
    WindowSettings window;
    fillSettings(settings, window);
    if (!SaveSettings(dir.path(), settings, window).ok())
        state.SkipWithError("SaveSettings failed");
    for (auto _ : state) {
        ProgramState loaded;
        WindowSettings loadedWindow;
        benchmark::DoNotOptimize(LoadSettings(dir.path(), loaded, loadedWindow));
    }
}

void BM_AppendLinkLog(benchmark::State &state)
{
    QTemporaryDir dir;
    const LinkBoxes boxes{u"<a href=\"https://px.a8.net/svt/ejp?a8mat=3T1LQ2+4BAFPJ+2HOM+6X1W1&amp;"_s
                          u"a8ejpredirect=https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem-01%2F\" "_s
                          u"rel=\"nofollow\">\r\n<img src=\"https://x.example/p.jpg\" border=\"0\"></a>"_s,
                          japaneseText(state.range(0)), u"https://px.a8.net/svt/ejp"_s};
    const Clock clock = [] {
        return QDateTime(QDate(2024, 3, 5), QTime(15, 4, 5));
    };
    for (auto _ : state) {
        if (!AppendLinkLog(dir.path(), boxes, clock).ok())
            state.SkipWithError("AppendLinkLog failed");
    }
}

} // namespace

BENCHMARK(BM_EncodeCp932)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCp932)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignedNumberText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NumberValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);
// The text link's length in characters: as a product's title gives it, and a huge one.
BENCHMARK(BM_AppendLinkLog)->Arg(200)->Arg(MebiChars)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
