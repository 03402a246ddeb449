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

// What made a load fail or time out.
enum class LoadFailure
{
    None,          // it completed, or was cancelled
    NoAddress,     // the text holds nothing but blanks
    NotWebAddress, // the text is no http or https URL with a host
    Refused,       // the server refused the connection
    HostNotFound,  // the host name was not found
    TimedOut,      // no document within the time-out
    Download,      // the answer is a file to download, not a page
    HttpStatus,    // an error status with no page of the server's; the detail is the status code
    RendererEnded, // the process that shows the page ended while it was read
    Other,         // any other network error; the detail is the browser's own text for it
};

struct LoadOutcome
{
    PageLoad result = PageLoad::Cancelled;
    QString html = {}; // outerHTML of the document element when Completed ("" if it has none), else ""
    LoadFailure failure = LoadFailure::None;
    QString detail = {}; // see LoadFailure
};

// What a load leaves in the window: the title (nullopt keeps the title box as the user left it) and
// the picture list, which always replaces the old one.
struct LoadDisplay
{
    std::optional<QString> title;
    QStringList pictures;
};

LoadDisplay loadDisplay(const LoadOutcome &outcome, ImageSchemes schemes = ImageSchemes::Http);

// Why the load failed, in a sentence for the user; "" when it did not fail. `timeoutMs` is the
// time-out the load was given.
QString failureReason(const LoadOutcome &outcome, int timeoutMs);
