// The page title against the steps as written: "<title" in a lower-cased copy, the next ">", the
// next "</title>"; "" when any of them is missing.

#include "core/webstandard.h"
#include "fuzz/fuzzinput.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString titleByTheSteps(const QString &html)
{
    const QString lowered = fuzzinput::loweredByUnit(html);
    const qsizetype start = lowered.indexOf(u"<title"_s);
    if (start < 0)
        return {};
    const qsizetype close = lowered.indexOf(u'>', start);
    if (close < 0)
        return {};
    const qsizetype end = lowered.indexOf(u"</title>"_s, close + 1);
    if (end < 0)
        return {};
    return html.mid(close + 1, end - close - 1);
}

void check(const QString &html)
{
    if (GetHtmlTitle(html) != titleByTheSteps(html))
        fuzzinput::fail("GetHtmlTitle differs from the steps");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzinput::checkAsUtf8AndUtf16(data, size, check);
}
