#pragma once

#include <QString>
#include <QUrl>

// The URL as a browser's address bar takes the text (blanks around it, a missing "http://"); empty
// unless it is an http or https URL with a host. The load command and the link check both go only
// where this leads.
QUrl browserUrl(const QString &urlText);

// True for an http or https URL with a host: the only kind the program ever requests.
bool isWebUrl(const QUrl &url);
