#pragma once

#include <QStringList>
#include <QStringView>

// Which picture addresses the harvest takes: those starting with "http://" only, or also those
// starting with "https://" (both in any letter case).
enum class ImageSchemes
{
    Http,
    HttpAndHttps,
};

// The picture URLs of a page: for each of the nine extensions in turn, every double-quoted value that
// holds the extension and starts with an accepted scheme, in the page's order. Duplicates stay.
QStringList HarvestImageUrls(QStringView html, ImageSchemes schemes = ImageSchemes::Http);

// Of the URLs a harvest with HttpAndHttps found, those a harvest with `schemes` finds, in the same
// order: which values the harvest takes never changes how its scan goes on.
QStringList picturesTaken(const QStringList &harvested, ImageSchemes schemes);
