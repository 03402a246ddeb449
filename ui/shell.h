#pragma once

#include <functional>
#include <QString>

class QWidget;

// Shows the page in the user's default web browser; returns without waiting. `failed` is called, at
// once or within a few seconds, when no browser shows the page: neither the desktop's opener nor a
// browser of its own is installed, or the opener found no browser for it or could not start one.
void OpenUrl(const QString &url, const std::function<void()> &failed);

// How a window opens a help page: OpenUrl for the user, something else where no desktop should.
using UrlOpener = std::function<void(const QString &url, const std::function<void()> &failed)>;

// Opens the help page of that name ("" for the site's first page) with `openUrl`; when that fails, a
// message gives the address to open by hand.
void openHelpPage(QWidget *parent, const UrlOpener &openUrl, const QString &page);

// Root URL of the help pages, ending in "/": the build's setting, or else the pages shipped with the
// program (the installed folder when it runs from its install folder, the build tree's copy otherwise).
QString HelpSiteBase();
