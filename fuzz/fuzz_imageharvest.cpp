// The one-scan harvester against the step-by-step model, with and without https pictures: any
// difference aborts.

#include "core/imageharvest.h"
#include "fuzz/fuzzinput.h"
#include "tests/support/harvestmodel.h"

#include <cstdio>
#include <QStringList>

namespace {

void check(const QString &html, ImageSchemes schemes)
{
    // Both harvesters get the same page and schemes, and their lists are compared whole, so a
    // changed order or a repeated address counts as a difference too.
    const QStringList actual = HarvestImageUrls(html, schemes);
    const QStringList expected = harvestmodel::HarvestImageUrls(html, schemes);
    if (actual == expected)
        return;
    // Printed before fail(), which aborts and never returns. The "|" joins are for display only:
    // an address containing "|" looks like two here, though the comparison above keeps them apart.
    std::fprintf(stderr, "schemes: %s\npage:  %s\nmodel: %s\nfast:  %s\n",
                 schemes == ImageSchemes::Http ? "http" : "http and https",
                 qPrintable(harvestmodel::printable(html)),
                 qPrintable(harvestmodel::printable(expected.join(u'|'))),
                 qPrintable(harvestmodel::printable(actual.join(u'|'))));
    fuzzinput::fail("HarvestImageUrls differs from the model");
}

void checkBoth(const QString &html)
{
    check(html, ImageSchemes::Http);
    check(html, ImageSchemes::HttpAndHttps);
    // Narrowing the wider harvest to http must give the same list as harvesting http directly.
    if (picturesTaken(HarvestImageUrls(html, ImageSchemes::HttpAndHttps), ImageSchemes::Http) !=
        HarvestImageUrls(html, ImageSchemes::Http))
        fuzzinput::fail("the http pictures taken from the https harvest differ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzinput::checkAsUtf8AndUtf16(data, size, checkBoth);
}
