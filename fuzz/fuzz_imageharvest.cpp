// The one-scan harvester against the step-by-step model: any difference aborts.

#include "core/imageharvest.h"
#include "fuzz/fuzzinput.h"
#include "tests/support/harvestmodel.h"

#include <cstdio>
#include <QStringList>

namespace {

void check(const QString &html)
{
    const QStringList actual = HarvestImageUrls(html);
    const QStringList expected = harvestmodel::HarvestImageUrls(html);
    if (actual == expected)
        return;
    std::fprintf(stderr, "page:  %s\nmodel: %s\nfast:  %s\n", qPrintable(harvestmodel::printable(html)),
                 qPrintable(harvestmodel::printable(expected.join(u'|'))),
                 qPrintable(harvestmodel::printable(actual.join(u'|'))));
    fuzzinput::fail("HarvestImageUrls differs from the model");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzinput::checkAsUtf8AndUtf16(data, size, check);
}
