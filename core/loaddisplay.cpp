/*
 * Turns the outcome of a page load into what the window shows: title and pictures after a
 * completed load, or a sentence telling why it failed. Both functions depend only on their
 * arguments.
 */
#include "core/loaddisplay.h"

#include "core/webstandard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Whole seconds without a point, parts of a second as far as they go: "30", "0.8".
QString secondsText(int milliseconds)
{
    if (milliseconds % 1000 == 0)
        return QString::number(milliseconds / 1000);
    // The 'g' format drops trailing zeros: 800 gives "0.8" and 1500 gives "1.5".
    return QString::number(milliseconds / 1000.0, 'g', 12);
}

} // namespace

LoadDisplay loadDisplay(const LoadOutcome &outcome, ImageSchemes schemes)
{
    // The empty result has no title but does have an empty picture list. A completed page without
    // a title gives "" instead, which is a value and so replaces the title box's text.
    if (outcome.result != PageLoad::Completed)
        return {};
    return {GetHtmlTitle(outcome.html), HarvestImageUrls(outcome.html, schemes)};
}

QString failureReason(const LoadOutcome &outcome, int timeoutMs)
{
    switch (outcome.failure) {
    case LoadFailure::None:
        return {};
    case LoadFailure::NoAddress:
        return u"URL が入力されていません"_s;
    case LoadFailure::NotWebAddress:
        return u"http と https のページだけ読み込みます"_s;
    case LoadFailure::Refused:
        return u"接続できませんでした（サーバーが拒否しました）"_s;
    case LoadFailure::HostNotFound:
        return u"サーバーが見つかりません"_s;
    case LoadFailure::TimedOut:
        return secondsText(timeoutMs) + u" 秒以内に読み込めませんでした"_s;
    case LoadFailure::Download:
        return u"ダウンロードになるページは読み込みません"_s;
    case LoadFailure::HttpStatus:
        return u"サーバーがエラーを返しました（HTTP "_s + outcome.detail + u"）"_s;
    case LoadFailure::RendererEnded:
        return u"ページを表示する処理が途中で終わりました"_s;
    case LoadFailure::Other:
        break;
    }
    // Reached only through Other; the brackets are left out when there is no detail to put in
    // them.
    return outcome.detail.isEmpty() ? u"読み込めませんでした"_s
                                    : u"読み込めませんでした（"_s + outcome.detail + u"）"_s;
}
