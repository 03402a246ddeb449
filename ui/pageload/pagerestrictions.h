#pragma once

class QWebEngineSettings;
class QWebEngineView;

// What every page of the program is kept from, whether it runs scripts or not: opening windows,
// taking the focus when it navigates, following a drop or a link to another program's scheme, and
// fetching the site's icon.
void restrictEveryPage(QWebEngineSettings *settings);
// A view of the program's shows no menu of its own (back, reload, save the page) and takes no drop:
// a URL dropped on it is meant for the window's own drop handling.
void restrictEveryView(QWebEngineView *view);
