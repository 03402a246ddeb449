#pragma once

// Shared pieces of the window tests: a working folder with a settings file, a fixed clock, and the
// codes and links the tests paste.

#include "core/clock.h"
#include "core/kakuninstamp.h"
#include "lanvoro/uiconfig.h"
#include "storage/cp932.h"
#include "storage/settingsfile.h"
#include "tests/support/testfiles.h"
#include "ui/linebox.h"
#include "ui/mainwindow.h"
#include "ui/widgettext.h"

#include <memory>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineView>

namespace uitest {

using namespace Qt::Literals::StringLiterals;

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
}

inline Clock fixedClock()
{
    return [] {
        return fixedNow();
    };
}

// Help pages that go nowhere, as no test may start the desktop's browser; opening them succeeds.
inline void openNowhere(const QString &, const std::function<void()> &) {}

// What the box says when a help page could not be opened.
inline QString unopenedHelpPage(const QString &url)
{
    return u"ヘルプのページをブラウザーで開けませんでした。次のアドレスをブラウザーで開いてください。\n\n"_s +
           url;
}

// Network access that never goes through a proxy, so that a request to 127.0.0.1 stays on this machine.
inline std::unique_ptr<QNetworkAccessManager> loopbackNetworkAccess()
{
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setProxy(QNetworkProxy::NoProxy);
    return network;
}

// What a window under test takes: the fixed clock, help pages that go to `openUrl`, the program's load
// time-out, and link checks that reach only this machine, given up after `linkCheckTimeoutMs`.
inline MainWindowDependencies testDependencies(UrlOpener openUrl = openNowhere,
                                               int linkCheckTimeoutMs = LinkCheckTimeoutMs)
{
    return {fixedClock(), std::move(openUrl), LoadTimeoutMs, {loopbackNetworkAccess, linkCheckTimeoutMs}};
}

// A stamp that DateCheck accepts.
inline QString validStamp()
{
    return MakeKakuninStamp(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
}

inline QString settingsPath(const QTemporaryDir &dir)
{
    return dir.filePath(QString::fromLatin1(SettingsFileName));
}

// Writes the settings file, one CR LF after every line.
inline void writeSettings(const QTemporaryDir &dir, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    QVERIFY(writeFile(settingsPath(dir), encodeCp932(text, questionMarkFallback)));
}

// A start that shows no dialog: the disclaimer accepted, not to be shown again, and one code set.
inline QStringList quietStart(const QStringList &more = {})
{
    return QStringList{u"kakunin | "_s + validStamp(), u"kakuninNext | 0"_s, u"a8matimage | quiet"_s} + more;
}

inline QStringList settingsLines(const QTemporaryDir &dir)
{
    QString text = decodeCp932(readFile(settingsPath(dir)));
    if (text.endsWith(u"\r\n"_s))
        text.chop(2);
    return text.split(u"\r\n"_s);
}

// An official link as the network's tool makes it, for the code given.
inline QString officialImageLink(const QString &code)
{
    return u"<a href=\"https://px.a8.net/svt/ejp?a8mat="_s + code +
           u"&a8ejpredirect=https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem%2F\" rel=\"nofollow\">\r\n"
           u"<img src=\"https://thumbnail.image.rakuten.co.jp/a.jpg\" border=\"0\"></a>\r\n"
           u"<img border=\"0\" width=\"1\" height=\"1\" src=\"https://www17.a8.net/0.gif?a8mat="_s +
           code + u"\" alt=\"\">"_s;
}

inline QString officialMailLink(const QString &code)
{
    return u"https://px.a8.net/svt/ejp?a8mat="_s + code +
           u"&a8ejpredirect=https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem%2F"_s;
}

// The text of the status bar's code panel for the three shown texts.
inline QString codeStatusText(const QString &image, const QString &text, const QString &mail)
{
    return u"A8mat 画像リンク用 = "_s + image + u" ／ テキストリンク用 = "_s + text +
           u" ／ メールリンク用 = "_s + mail;
}

// The record of one creation in the day's log, as the fixed clock dates it.
inline QString logRecord(const QString &image, const QString &text, const QString &mail)
{
    return u"<!-- 2024/05/06 07:08:09 -->\r\n<!-- [画像リンク] -->\r\n\r\n"_s + image +
           u"\r\n\r\n<!-- [テキストリンク] -->\r\n\r\n"_s + text +
           u"\r\n\r\n<!-- [メールリンク] -->\r\n\r\n"_s + mail + u"\r\n\r\n<!-- -->\r\n\r\n\r\n\r\n"_s;
}

// A page shown in a web view answers through the view's document and is drawn by widgets of the
// browser's own: a walk through a window's controls leaves them out.
inline bool insideWebView(const QWidget *widget)
{
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (qobject_cast<const QWebEngineView *>(above))
            return true;
    }
    return false;
}

// A started, shown main window in its own working folder.
class Started
{
public:
    explicit Started(const QStringList &more = {}, MainWindowDependencies dependencies = testDependencies())
    {
        writeSettings(dir, quietStart(more));
        window = std::make_unique<MainWindow>(state, dir.path(), std::move(dependencies));
        started = window->runLoadStep();
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }

    template <class T> T *child(const QString &name) const { return window->findChild<T *>(name); }
    // The day's log, as the fixed clock names it.
    QString log() const { return decodeCp932(readFile(dir.filePath(u"log/log20240506.txt"_s))); }
    QPlainTextEdit *box(const QString &name) const { return child<QPlainTextEdit>(name); }
    LineBox *title() const { return child<LineBox>(u"txtTitle"_s); }
    void click(const QString &buttonName) const { child<QPushButton>(buttonName)->click(); }
    void setCodes(const QString &image, const QString &text, const QString &mail)
    {
        state.A8matImage = image;
        state.A8matText = text;
        state.A8matMail = mail;
    }
    void fillBoxes(const QString &image, const QString &text, const QString &mail) const
    {
        box(u"txtA8ImageLink"_s)->setPlainText(lineBreaksAsLineFeeds(image));
        box(u"txtA8TextLink"_s)->setPlainText(lineBreaksAsLineFeeds(text));
        box(u"txtA8MailLink"_s)->setPlainText(lineBreaksAsLineFeeds(mail));
    }
    void choosePicture(const QStringList &urls, int row) const
    {
        auto *list = child<QListWidget>(u"List1"_s);
        list->addItems(urls);
        list->setCurrentRow(row);
    }

    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<MainWindow> window;
    bool started = false;
    bool exposed = false;
};

} // namespace uitest
