#pragma once

#include "lanvoro/buildconfig.h"

#include <optional>
#include <QString>
#include <QStringView>

// The three output boxes' texts, as they stand (CR LF line breaks).
struct LinkBoxes
{
    QString imageLink;
    QString textLink;
    QString mailLink;
};

// Caption of the width option that adds no width attribute.
inline constexpr QStringView NoWidthCaption = u"指定無し";

// The img tag of the chosen picture: "" when no picture is chosen. A width caption other than
// NoWidthCaption (or "") adds ` width="caption" `.
QString MakeImageTag(const std::optional<QString> &pictureUrl, QStringView widthCaption);

// The document both previews show for an img tag ("" gives an empty preview).
QString previewText(QStringView imageTag);

// The three link texts, lines separated by CR LF, no line end after the last line.
QString makeImageLink(QStringView code, QStringView urlText, QStringView imageTag);
QString makeTextLink(QStringView code, QStringView urlText, QStringView title);
QString makeMailLink(QStringView code, QStringView urlText);
