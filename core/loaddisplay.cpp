#include "core/loaddisplay.h"

#include "core/imageharvest.h"
#include "core/webstandard.h"

LoadDisplay loadDisplay(const LoadOutcome &outcome)
{
    if (outcome.result != PageLoad::Completed)
        return {};
    return {GetHtmlTitle(outcome.html), HarvestImageUrls(outcome.html)};
}
