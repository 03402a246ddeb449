/*
 * Joins the link boxes' text for the pressed button and ends it with CR LF.
 */
#include "core/copytext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

QString composeCopy(CopyButton button, const LinkBoxes &boxes, BrState brState)
{
    switch (button) {
    case CopyButton::Image:
        return boxes.imageLink;
    case CopyButton::Text:
        return boxes.textLink;
    case CopyButton::ImageAndText:
        // Checked puts "<br>" on its own line between the links; unchecked and grayed both leave
        // an empty line there.
        return boxes.imageLink + CrLf + (brState == BrState::Checked ? u"<br>"_s + CrLf : CrLf) +
               boxes.textLink;
    case CopyButton::Mail:
        return boxes.mailLink;
    }
    return {};
}

} // namespace

QString copyText(CopyButton button, const LinkBoxes &boxes, BrState brState)
{
    return composeCopy(button, boxes, brState) + CrLf;
}
