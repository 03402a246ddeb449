#include "core/browserswitches.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EnableFeatures = u"--enable-features="_s;
// While a page loads, the engine defers a frame's style, layout and paint (and the page's animation
// frames and observers with them) as long as one ran in the last 150 ms, and the parser, no longer
// yielding for each frame, reads on. A long page is then laid out a few times instead of after every
// few hundred tags it has read: a frame re-walks the whole document read so far, so that cost grew
// faster than the page. Frames still come while it loads and after, as in a browser on a slow machine.
const QString DeferredFrames = u"DeferBeginMainFrameDuringLoading"_s;

} // namespace

QString withBrowserSwitches(const QString &switches)
{
    QStringList words = switches.split(u' ', Qt::SkipEmptyParts);
    // The engine takes the last of several feature lists.
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        if (!word->startsWith(EnableFeatures))
            continue;
        const QStringList features = word->sliced(EnableFeatures.size()).split(u',', Qt::SkipEmptyParts);
        if (!features.contains(DeferredFrames))
            *word = EnableFeatures + (features + QStringList{DeferredFrames}).join(u',');
        return words.join(u' ');
    }
    words.append(EnableFeatures + DeferredFrames);
    return words.join(u' ');
}
