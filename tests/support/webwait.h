#pragma once

#include <optional>
#include <QString>

class QWebEnginePage;

// How long a test waits for the embedded browser: a page, a script's answer, a renderer's end.
inline constexpr int WebWaitMs = 20000;

// The page's document as the browser serialises it; nullopt when no answer came within WebWaitMs.
std::optional<QString> pageMarkup(QWebEnginePage *page);

// The script's value as text, run where the page's own scripts cannot reach it; nullopt when no
// answer came within WebWaitMs.
std::optional<QString> runScript(QWebEnginePage *page, const QString &script);
