// How fast the main window answers with long texts in it: a chosen picture URL of 10 MB, a title of
// 10 MB, a list of 100,000 picture URLs of 1 KB each. Each case fills the window as a load does,
// chooses a picture and creates the links, then times the window's reactions: a full repaint, a
// keystroke in the title box and in the picture URL box, and the close box. The list case also times
// filling the list. Run it offscreen and under Xvfb (QT_QPA_PLATFORM=xcb): the offscreen platform
// hides part of the drawing cost.

#include "core/kakuninstamp.h"
#include "storage/programstate.h"
#include "tests/testenvironment.h"
#include "ui/appearance.h"
#include "ui/linebox.h"
#include "ui/mainwindow.h"
#include "ui/pageloader.h"
#include "ui/textbox.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Case
{
    Picture,
    Title,
    List,
};

constexpr qsizetype TenMegabytes = 10 * 1024 * 1024;
constexpr int ListEntries = 100000;
constexpr qsizetype EntryLength = 1024;

// A picture URL of `length` characters, different for every `serial`.
QString pictureUrl(qsizetype length, int serial)
{
    QString url = u"http://image.example/cabinet/%1/"_s.arg(serial);
    url.reserve(length);
    while (url.size() < length)
        url += u"item-0123456789/"_s;
    url.truncate(length - 4);
    return url + u".jpg"_s;
}

QString longTitle(qsizetype length)
{
    QString title;
    title.reserve(length);
    while (title.size() < length)
        title += u"【楽天市場】国産ひのき まな板 30cm 日本製 "_s;
    title.truncate(length);
    return title;
}

LoadDisplay displayFor(Case which)
{
    switch (which) {
    case Case::Picture:
        return {u"OK"_s, u"商品"_s, {pictureUrl(TenMegabytes, 0)}};
    case Case::Title:
        return {u"OK"_s, longTitle(TenMegabytes), {pictureUrl(64, 0)}};
    case Case::List:
        break;
    }
    QStringList pictures;
    pictures.reserve(ListEntries);
    for (int i = 0; i < ListEntries; ++i)
        pictures << pictureUrl(EntryLength, i);
    return {u"OK"_s, u"商品"_s, pictures};
}

double residentMegabytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// A shown main window in a working folder of its own whose settings start it without a dialog.
struct Window
{
    Window()
    {
        QFile settings(dir.filePath(u"LanvoroSettings.txt"_s));
        if (settings.open(QIODevice::WriteOnly)) {
            const QString stamp = MakeKakuninStamp(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
            settings.write((u"kakunin | "_s + stamp +
                            u"\r\nkakuninNext | 0\r\na8matimage | IMG\r\n"
                            u"a8mattext | TXT\r\na8matmail | MAIL\r\n"_s)
                               .toLatin1());
        }
        settings.close();
        window = std::make_unique<MainWindow>(state, dir.path());
        window->runLoadStep();
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    template <class T> T *child(const QString &name) const { return window->findChild<T *>(name); }
    QListWidget *list() const { return child<QListWidget>(u"List1"_s); }

    void show(const LoadDisplay &display) const
    {
        showLoadDisplay(display, child<QLabel>(u"LblStatus"_s), child<LineBox>(u"txtTitle"_s), list());
    }

    // As the user goes on after the load: a picture chosen, the links created.
    void chooseAndCreate() const
    {
        list()->setCurrentRow(list()->count() / 2);
        child<QPushButton>(u"Command5"_s)->click();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<MainWindow> window;
};

// The time an action takes, with the events it leaves behind.
double secondsOf(const std::function<void()> &action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e9;
}

void typeInto(QWidget *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_X);
    box->repaint();
}

using Reaction = std::function<void(const Window &)>;

void reactions(benchmark::State &state, Case which, const Reaction &react)
{
    const double before = residentMegabytes();
    Window window;
    window.show(displayFor(which));
    window.chooseAndCreate();
    for (auto _ : state)
        state.SetIterationTime(secondsOf([&] { react(window); }));
    state.counters["resident_MB"] = residentMegabytes() - before;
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

// The steps after a load, each timed on its own: filling the title and the list, choosing a picture,
// creating the links (with the log record).
void Steps(benchmark::State &state, Case which)
{
    const LoadDisplay display = displayFor(which);
    double fill = 0;
    double choose = 0;
    double create = 0;
    for (auto _ : state) {
        Window window;
        fill += secondsOf([&] { window.show(display); });
        choose += secondsOf([&] { window.list()->setCurrentRow(window.list()->count() / 2); });
        create += secondsOf([&] { window.child<QPushButton>(u"Command5"_s)->click(); });
        state.SetIterationTime(fill + choose + create);
    }
    const auto average = [&](double seconds) {
        return benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
    };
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
    QTemporaryDir home;
    testenv::prepare(home);
    testenv::GuiApplication app(argc, argv);
    ui::installFonts();
    registerCase("picture_10MB", Case::Picture);
    registerCase("title_10MB", Case::Title);
    registerCase("list_100000x1KB", Case::List);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
