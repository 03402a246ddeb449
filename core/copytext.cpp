#include "core/copytext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

QString composeCopy(CopyButton button, const LinkBoxes &boxes, int brState)
{
    switch (button) {
    case CopyButton::Image:
        return boxes.imageLink;
    case CopyButton::Text:
        return boxes.textLink;
    case CopyButton::ImageAndText:
        return boxes.imageLink + CrLf + (brState == 1 ? u"<br>"_s + CrLf : CrLf) + boxes.textLink;
    case CopyButton::Mail:
        return boxes.mailLink;
    }
    return {};
}

} // namespace

QString CopyText(CopyButton button, const LinkBoxes &boxes, int brState)
{
    return composeCopy(button, boxes, brState) + CrLf;
}
