#pragma once

#include "core/linkbuilder.h"

#include <QString>

// The copy buttons, by index: 0 image link, 1 text link, 2 image and text links together, 3 mail link.
enum class CopyButton
{
    Image = 0,
    Text = 1,
    ImageAndText = 2,
    Mail = 3,
};

// The text a copy button puts on the clipboard; `brState` is chkBr's state (0, 1 or 2) and adds the
// "<br>" line to the combined copy only when it is 1.
QString CopyText(CopyButton button, const LinkBoxes &boxes, int brState);
