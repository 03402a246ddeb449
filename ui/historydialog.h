#pragma once

#include "core/copytext.h"
#include "core/linkcheck.h"
#include "core/logrecord.h"
#include "ui/linkchecker.h"

#include <memory>
#include <QDialog>
#include <QString>

class HistoryModel;

namespace Ui {
class HistoryDialog;
}

// What the history window takes from the program around it.
struct HistoryDependencies
{
    NetworkAccessFactory networkAccess; // for the link check
    int checkTimeoutMs = LinkCheckTimeoutMs;
};

// "作成履歴": every record of the working folder's link log, newest first, with a search, the copy
// buttons of the chosen record's links, "このURLを読み込む", and the link check of the shown records'
// product pages. The log files are only read; what the check finds stays in `checks`, in memory.
class HistoryDialog final : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(const QString &workingDirectory, HistoryDependencies dependencies, LinkChecks &checks,
                  QWidget *parent = nullptr);
    ~HistoryDialog() override;

    // The product URL to load after the window was accepted by "このURLを読み込む".
    QString urlToLoad() const { return m_urlToLoad; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onSearchChanged(const QString &text);
    void onLoadUrlClicked();
    void onCheckClicked();
    void onStopClicked();
    void onChecked(const QString &url, const LinkCheck &result);
    void onCheckFinished();

private:
    void setUpTable();
    void connectControls();
    void showCount();
    void showUnreadable();
    void elideUnreadable();
    void updateButtons();
    int selectedRow() const;
    void copyLink(CopyButton button);
    void endCheck(const QString &barFormat);

    std::unique_ptr<Ui::HistoryDialog> m_ui;
    LinkChecks &m_checks;
    HistoryModel *m_model = nullptr;
    LinkChecker *m_checker = nullptr;
    QString m_unreadableText; // the whole line; the label shows as much as fits
    QString m_urlToLoad;
};
