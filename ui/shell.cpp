#include "ui/shell.h"

#include "lanvoro/uiconfig.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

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

} // namespace

void OpenUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

QString HelpSiteBase()
{
    if (!ConfiguredHelpSiteBase.isEmpty())
        return ConfiguredHelpSiteBase.toString();
    return folderUrl((runsFromInstallFolder() ? InstalledHelpDir : BuildTreeHelpDir).toString());
}
