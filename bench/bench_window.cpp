// How fast the main window answers with long texts in it: a chosen picture URL of 10 MB, a title of
// 10 MB, a list of 100,000 picture URLs of 1 KB each. Each case fills the window as a load does,
// chooses a picture and creates the links, then times the window's reactions: a full repaint, a
// keystroke in the title box and in the picture URL box, and the close box. The list case also times
// filling the list. Run it offscreen and under Xvfb (QT_QPA_PLATFORM=xcb): the offscreen platform
// hides part of the drawing cost.

#include "tests/support/longtexts.h"
#include "tests/support/windowbenchmark.h"
#include "tests/support/windowtest.h"
#include "ui/linebox.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace longtexts;

namespace {

using testenv::secondsOf;

enum class Kind
{
    Picture, // one picture URL of `size` characters, chosen
    Title,   // a title of `size` characters
    List,    // `size` picture URLs of 1 KB each
};

struct Case
{
    Kind kind;
    qsizetype size;
};

constexpr qsizetype TenMegabytes = 10 * 1024 * 1024;
constexpr qsizetype EntryLength = 1024;

LoadDisplay displayFor(Case which)
{
    switch (which.kind) {
    case Kind::Picture:
        return {u"商品"_s, {pictureUrl(which.size, 0)}};
    case Kind::Title:
        return {longTitle(which.size), {pictureUrl(64, 0)}};
    case Kind::List:
        break;
    }
    QStringList pictures;
    pictures.reserve(which.size);
    for (int i = 0; i < which.size; ++i)
        pictures << pictureUrl(EntryLength, i);
    return {u"商品"_s, pictures};
}

// A shown main window in a working folder of its own whose settings start it without a dialog.
struct Window : uitest::Started
{
    Window() : Started({u"a8mattext | TXT"_s, u"a8matmail | MAIL"_s}) {}

    QListWidget *list() const { return child<QListWidget>(u"List1"_s); }

    void show(const LoadDisplay &display) const
    {
        showLoadDisplay(display, child<LineBox>(u"txtTitle"_s), list());
    }

    // As the user goes on after the load: a picture chosen, the links created.
    void chooseAndCreate() const
    {
        list()->setCurrentRow(list()->count() / 2);
        child<QPushButton>(u"Command5"_s)->click();
        QCoreApplication::processEvents();
    }
};

void typeInto(QWidget *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_X);
    box->repaint();
}

using Reaction = std::function<void(const Window &)>;

void reactions(benchmark::State &state, Case which, const Reaction &react)
{
    Window window;
    window.show(displayFor(which));
    window.chooseAndCreate();
    for (auto _ : state)
        state.SetIterationTime(secondsOf([&] { react(window); }));
}

void Repaint(benchmark::State &state, Case which)
{
    reactions(state, which, [](const Window &w) { w.window->repaint(); });
}

void KeystrokeInTitle(benchmark::State &state, Case which)
{
    reactions(state, which, [](const Window &w) { typeInto(w.child<LineBox>(u"txtTitle"_s)); });
}

void KeystrokeInPictureUrl(benchmark::State &state, Case which)
{
    reactions(state, which, [](const Window &w) { typeInto(w.child<TextBox>(u"txtTextPrev"_s)); });
}

// Each close needs a window of its own, filled anew.
void Close(benchmark::State &state, Case which)
{
    const LoadDisplay display = displayFor(which);
    for (auto _ : state) {
        Window window;
        window.show(display);
        window.chooseAndCreate();
        state.SetIterationTime(secondsOf([&] { window.window->close(); }));
    }
}

// The characters of the page's texts, in MB of UTF-16.
double textMegabytes(const LoadDisplay &display)
{
    qsizetype characters = display.title ? display.title->size() : 0;
    for (const QString &picture : display.pictures)
        characters += picture.size();
    return double(characters) * 2 / 1e6;
}

// The steps after a load, each timed on its own: filling the title and the list, choosing a picture,
// creating the links (with the log record). window_MB is what the process grew by in the first run,
// beyond the page's texts (texts_MB); run one case alone for a figure of its own.
void Steps(benchmark::State &state, Case which)
{
    const LoadDisplay display = displayFor(which);
    const double before = residentMegabytes();
    double fill = 0;
    double choose = 0;
    double create = 0;
    bool first = true;
    for (auto _ : state) {
        Window window;
        fill += secondsOf([&] { window.show(display); });
        choose += secondsOf([&] { window.list()->setCurrentRow(window.list()->count() / 2); });
        create += secondsOf([&] { window.child<QPushButton>(u"Command5"_s)->click(); });
        state.SetIterationTime(fill + choose + create);
        if (std::exchange(first, false))
            state.counters["window_MB"] = residentMegabytes() - before;
    }
    const auto average = [&](double seconds) {
        return benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
    };
    state.counters["texts_MB"] = textMegabytes(display);
    state.counters["fill_ms"] = average(fill);
    state.counters["choose_ms"] = average(choose);
    state.counters["create_ms"] = average(create);
}

void registerCase(const char *name, Case which)
{
    const auto add = [&](const char *reaction, void (*run)(benchmark::State &, Case), int iterations) {
        benchmark::RegisterBenchmark((std::string(reaction) + '/' + name).c_str(), run, which)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    };
    add("Steps", Steps, 2);
    add("Repaint", Repaint, 5);
    add("KeystrokeInTitle", KeystrokeInTitle, 5);
    add("KeystrokeInPictureUrl", KeystrokeInPictureUrl, 5);
    add("Close", Close, 2);
}

} // namespace

int main(int argc, char **argv)
{
    return testenv::runWindowBenchmarks(argc, argv, [] {
        // The window with the texts of an ordinary page, for scale.
        registerCase("ordinary", {Kind::Picture, 120});
        registerCase("picture_10MB", {Kind::Picture, TenMegabytes});
        registerCase("title_10MB", {Kind::Title, TenMegabytes});
        registerCase("list_100000x1KB", {Kind::List, 100000});
        // A tenth of each, for the growth with the size of the page.
        registerCase("picture_1MB", {Kind::Picture, TenMegabytes / 10});
        registerCase("title_1MB", {Kind::Title, TenMegabytes / 10});
        registerCase("list_10000x1KB", {Kind::List, 10000});
    });
}
