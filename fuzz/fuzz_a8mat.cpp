// Code extraction against the steps as written: trim, "a8mat=" in a lower-cased copy, then up to
// "&a8ejpredirect" or else up to the next "=".

#include "core/a8mat.h"
#include "core/webstandard.h"
#include "fuzz/fuzzinput.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> codeByTheSteps(const QString &pasted)
{
    const QString t = TrimBlank(pasted);
    if (TrimBlank(t).isEmpty())
        return std::nullopt;
    const qsizetype start = fuzzinput::loweredByUnit(t).indexOf(u"a8mat="_s);
    if (start < 0)
        return std::nullopt;
    const QString r = t.mid(start + 6);
    qsizetype end = fuzzinput::loweredByUnit(r).indexOf(u"&a8ejpredirect"_s);
    if (end < 0)
        end = r.indexOf(u'=');
    if (end < 0)
        return std::nullopt;
    return r.left(end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pasted = fuzzinput::fromUtf16Bytes(data, size);
    if (ExtractA8mat(pasted) != codeByTheSteps(pasted))
        fuzzinput::fail("ExtractA8mat differs from the steps");
    return 0;
}
