#include "ui/shell.h"

#include "lanvoro/uiconfig.h"
#include "ui/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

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

} // namespace

bool OpenUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

void openHelpPage(QWidget *parent, const UrlOpener &openUrl, const QString &url)
{
    if (!openUrl(url))
        showAddressToOpen(parent,
                          u"ヘルプのページをブラウザーで開けませんでした。"
                          u"次のアドレスをブラウザーで開いてください。"_s,
                          url);
}

QString HelpSiteBase()
{
    if (!ConfiguredHelpSiteBase.isEmpty())
        return ConfiguredHelpSiteBase.toString();
    return folderUrl((runsFromInstallFolder() ? InstalledHelpDir : BuildTreeHelpDir).toString());
}
