#pragma once

#include "core/imageharvest.h"

#include <optional>
#include <QString>
#include <QStringList>

// How the wait of one load command ended.
enum class PageLoad
{
    Completed, // the browser holds the loaded document (an HTTP error page with a body included)
    TimedOut,  // no document within the time-out; the navigation was stopped
    Failed,    // the browser could not load the URL (bad URL, unreachable, refused, a download)
    Cancelled, // the wait was ended from outside: the window closes, or the event loops quit
};

struct LoadOutcome
{
    PageLoad result = PageLoad::Cancelled;
    QString html; // outerHTML of the document element when Completed ("" if it has none), else ""
};

// What a load leaves in the window: the title (nullopt keeps the title box as the user left it) and
// the picture list, which always replaces the old one.
struct LoadDisplay
{
    std::optional<QString> title;
    QStringList pictures;
};

LoadDisplay loadDisplay(const LoadOutcome &outcome, ImageSchemes schemes = ImageSchemes::Http);
