#pragma once

#include <functional>
#include <QString>
#include <QUrl>

// Shows the page in the user's default web browser; returns without waiting and reports nothing.
void OpenUrl(const QString &url);

// Root URL of the help pages, ending in "/": the build's setting, or else the pages shipped with the
// program (the installed folder when it runs from its install folder, the build tree's copy otherwise).
QString HelpSiteBase();

// Tests replace the desktop's open action; an empty function restores it.
using UrlOpener = std::function<void(const QUrl &)>;
void setUrlOpenerForTesting(UrlOpener opener);
