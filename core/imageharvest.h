#pragma once

#include <QStringList>
#include <QStringView>

// The picture URLs of a page: for each of the nine extensions in turn, every double-quoted value that
// holds the extension and starts with "http://" (in any case), in the page's order. Duplicates stay.
QStringList HarvestImageUrls(QStringView html);
