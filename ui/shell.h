#pragma once

#include <functional>
#include <QString>

// Shows the page in the user's default web browser; returns without waiting and reports nothing.
void OpenUrl(const QString &url);

// How a window opens a help page: OpenUrl for the user, something else where no desktop should.
using UrlOpener = std::function<void(const QString &url)>;

// Root URL of the help pages, ending in "/": the build's setting, or else the pages shipped with the
// program (the installed folder when it runs from its install folder, the build tree's copy otherwise).
QString HelpSiteBase();
