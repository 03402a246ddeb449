#include "tests/support/webwait.h"

#include <memory>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// The answer lives as long as the callback that may still bring it, however early the wait gave up.
using Answer = std::shared_ptr<std::optional<QString>>;

std::optional<QString> awaited(const Answer &answer)
{
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, WebWaitMs))
        return std::nullopt;
    return *answer;
}

} // namespace

std::optional<QString> pageMarkup(QWebEnginePage *page)
{
    const Answer answer = std::make_shared<std::optional<QString>>();
    page->toHtml([answer](const QString &html) { *answer = html; });
    return awaited(answer);
}

std::optional<QString> runScript(QWebEnginePage *page, const QString &script)
{
    const Answer answer = std::make_shared<std::optional<QString>>();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [answer](const QVariant &value) { *answer = value.toString(); });
    return awaited(answer);
}
