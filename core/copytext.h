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

// The three states of chkBr, with the numbers the settings file gives them.
enum class BrState
{
    Unchecked = 0,
    Checked = 1,
    Grayed = 2,
};

// The text a copy button puts on the clipboard; only a checked chkBr adds the "<br>" line to the
// combined copy.
QString copyText(CopyButton button, const LinkBoxes &boxes, BrState brState);
