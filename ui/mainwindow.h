#pragma once

#include "core/clock.h"
#include "core/linkcheck.h"
#include "core/loaddisplay.h"
#include "storage/linklog.h"
#include "storage/settingsfile.h"
#include "ui/historydialog.h"
#include "ui/linkchecker.h"
#include "ui/shell.h"
#include "ui/twips.h"

#include <memory>
#include <optional>
#include <QRect>
#include <QString>
#include <QWidget>

class FittingLabel;
class LineBox;
class PageLoader;
class PreviewWriter;
class QButtonGroup;
class QListWidget;

namespace Ui {
class MainWindow;
}

// Fills the title box and the picture list as a load leaves them, without pumping events; no list
// entry is selected afterwards.
void showLoadDisplay(const LoadDisplay &display, LineBox *title, QListWidget *list);

// What the main window takes from the program around it: app/ passes the clock, OpenUrl, the
// build's load time-out and the network access of the link check; tests pass their own.
struct MainWindowDependencies
{
    Clock clock;
    UrlOpener openUrl;
    int loadTimeoutMs = 0;       // after this, a page load that has not completed is given up
    HistoryDependencies history; // the link check's network access and time-out
};

// The main window "Lanvoro": the four work steps, the previews, the output boxes and the status bar.
// It lives for the whole run; closing it (exit button, close box, refused disclaimer) saves the
// settings once and ends the program.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    // `workingDirectory` holds the settings file and the log folder.
    MainWindow(ProgramState &state, const QString &workingDirectory, MainWindowDependencies dependencies,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up before the window is first shown: start values, settings, disclaimer, previews,
    // code status and, with no code set, the code settings. False: the user refused the disclaimer,
    // the settings are saved and the program must end.
    bool runLoadStep();

    // The img tag of the picture chosen in List1 with the chosen width; "" when none is chosen.
    QString MakeImageTag() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void onCmdLoadClicked();
    void onList1Clicked();
    void onChkHttpsToggled();
    void onOptDivSizeClicked(int index);
    void onCreateClicked();
    void onCopyClicked(int index);
    void onCodeSettingsClicked();
    void onHistoryClicked();
    void onMailLinkChanged();

private:
    void setUpControls();
    void connectControls();
    void loadSettings();
    void applyWindowSettings(const WindowSettings &settings);
    WindowSettings windowSettings() const;
    void placeWindow(TwipsPosition position);
    TwipsPosition windowPosition() const;
    bool showDisclaimer();
    void showCodeSettings();
    void ShowCodeStatus();
    void placeStatusBar();
    void loadCommand();
    void showLoadStatus(const QString &caption, const QString &reason);
    void showLoadOutcome(const LoadOutcome &outcome);
    ImageSchemes imageSchemes() const;
    void previewRefresh();
    void createLinks();
    LinkBoxes linkBoxes() const;
    void unload();
    QWidget *dialogParent();

    std::unique_ptr<Ui::MainWindow> m_ui;
    ProgramState &m_state;
    const QString m_workingDirectory;
    const MainWindowDependencies m_dependencies;
    QButtonGroup *m_divSizeGroup = nullptr;
    QButtonGroup *m_copyButtons = nullptr;
    FittingLabel *m_statusPanel = nullptr;
    QRect m_statusBarGeometry;      // as designed; it grows upwards for a code status of two lines
    PageLoader *m_loader = nullptr; // the hidden browser WebBrowser1
    PreviewWriter *m_previews = nullptr;
    // The pictures of the page List1 shows, https ones included, taken again when chkHttps changes;
    // nullopt while the list belongs to no page (before the first load, after a failed one).
    std::optional<QStringList> m_pagePictures;
    // The position as the settings gave it: written back unchanged while the window stands there.
    TwipsPosition m_position;
    LinkChecks m_linkChecks;         // found by the history window's link checks, kept for the run
    bool m_keepSettingsFile = false; // it could not be read at start: never overwrite it
    bool m_unloaded = false;
};
