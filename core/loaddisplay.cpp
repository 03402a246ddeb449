#include "core/loaddisplay.h"

#include "core/webstandard.h"

LoadDisplay loadDisplay(const LoadOutcome &outcome, ImageSchemes schemes)
{
    if (outcome.result != PageLoad::Completed)
        return {};
    return {GetHtmlTitle(outcome.html), HarvestImageUrls(outcome.html, schemes)};
}
