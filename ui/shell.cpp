#include "ui/shell.h"

#include "lanvoro/uiconfig.h"
#include "ui/messagebox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

bool runsFromInstallFolder()
{
    const QString binDir = QFileInfo(InstalledBinDir.toString()).canonicalFilePath();
    return !binDir.isEmpty() &&
           QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() == binDir;
}

QString folderUrl(const QString &folder)
{
    QString url = QUrl::fromLocalFile(QDir::cleanPath(folder)).toString();
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

// The desktop's opener answers within this time when it hands the page to a browser or finds none.
// A browser that it starts in its own foreground keeps it running until the browser ends, and how
// that ends later says nothing about the opening.
constexpr int OpenerAnswerMs = 10000;

// Runs the desktop's opener on the URL and calls `failed` if it ends with an error in time: it
// found no browser (status 3), the browser failed, or the page does not exist.
void runOpener(const QString &opener, const QString &url, const std::function<void()> &failed)
{
    // Without a parent: destroying a QProcess ends its process, and a browser in the opener's
    // foreground outlives the window that opened it. The object goes when the opener ends.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(
        process, &QProcess::finished, process,
        [process, failed, answer = QDeadlineTimer(OpenerAnswerMs)](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && code != 0 && !answer.hasExpired())
                failed();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    process->start();
}

} // namespace

void OpenUrl(const QString &url, const std::function<void()> &failed)
{
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (!opener.isEmpty())
        runOpener(opener, url, failed);
    else if (!QDesktopServices::openUrl(QUrl(url))) // Qt tries the browsers it knows of
        failed();
}

void openHelpPage(QWidget *parent, const UrlOpener &openUrl, const QString &page)
{
    const QString url = HelpSiteBase() + page;
    openUrl(url, [owner = QPointer<QWidget>(parent), url] {
        showAddressToOpen(owner,
                          u"ヘルプのページをブラウザーで開けませんでした。"
                          u"次のアドレスをブラウザーで開いてください。"_s,
                          url);
    });
}

QString HelpSiteBase()
{
    if (!ConfiguredHelpSiteBase.isEmpty())
        return ConfiguredHelpSiteBase.toString();
    return folderUrl((runsFromInstallFolder() ? InstalledHelpDir : BuildTreeHelpDir).toString());
}
