// The editor's only window: the welcome page until the first configuration is opened, then the
// editor with its side list of pages, tool bar, status bar and the four pages. Every user command is
// one of the window's actions; the idle-time updater enables and disables them by the rules below.
//
// The window holds its form (editor/forms/Main.ui) privately: every unit of the window reaches the
// components by their form names through ui (ui->lvCourses, ui->FileOpen ...); everyone else finds
// them by those names as object names.
//
// The window's code is split by concern, one file each:
//   Main.cpp          layout set-up, actions and their enabling rules, bindings, side list,
//                     selection modes, start-up and shut-down
//   MainFile.cpp      opening, creating and saving configurations
//   MainRecords.cpp  adding, editing and deleting records, the courses of a group
//   MainWelcome.cpp   welcome page and recent configurations
//   MainOptions.cpp   the option pages' own handlers
//   MainStyles.cpp    visual styles, help and the About box
#pragma once

#include <ui/StyleBook.h>

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidgetItem;
class QToolButton;
class ListView;
class ActionUpdater;
class ComboBoxLink;
class ControlLink;
class FillLink;
class ListLink;
class ListLinkItem;
class TMorvelSettings;

namespace Ui
{
class TfrmMain;
}

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window from its form, wires actions, events and bindings, then runs FormCreate.
    // The data module (and with it the settings) must exist already.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The first four steps of FormCreate: a width of 149 or less becomes 900, a height of 99 or less
    // 600, a top of exactly 0 becomes (screen height div 2) - 300, a left of exactly 0
    // (screen width div 2) - 450. Then, when the screen's available area is given, the window is
    // fitted to it (FitFrame), with the axes whose place was just computed moved inside it.
    // The corrected values are written into the settings; answers the axes whose place was computed.
    static Qt::Orientations CorrectBounds(TMorvelSettings &settings, const QSize &screen,
                                          const QRect &available = {}, const QMargins &frame = {});
    // The window's client area fitted to an area of the screen so that its whole frame (the client
    // area grown by frame) lies inside: a size beyond the area is shrunk and the frame put at the
    // area's edge; on the moveInside axes a frame that runs past the area is moved back into it.
    static QRect FitFrame(QRect client, const QMargins &frame, const QRect &available,
                          Qt::Orientations moveInside);

    // ---- Actions
    // Every action of the window, in the order the idle-time rules visit them.
    QList<QAction *> ActionList() const;
    ActionUpdater *Updater() const { return m_updater; }
    // Runs an action as its menu item does: its own rule first, then its handler if still enabled.
    bool Execute(QAction *action);

    // Names the open file in the status bar and, the first time, swaps the welcome page for the
    // editor (opening or creating a configuration ends with it).
    void ShowEditor();
    // Points the help links at the maker's pages in the language of the user interface.
    void SetupLinks();
    // Whether the window shows the style book's style (false: the default look).
    bool StyleBookInUse() const { return m_styleBookInUse; }

    // FileName with its extension replaced by ".mvcfg" (appended when it has none).
    static QString ConfigFileName(const QString &FileName);
    // Puts other command-line arguments (those after the program path) in force for tests;
    // std::nullopt brings the real ones back.
    static void SetCommandLineArguments(std::optional<QStringList> Arguments);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Whether FileName names an existing file (symbolic links followed; a folder is no file).
    static bool FileExists(const QString &FileName);
    // The program's command-line arguments after the program path (or those a test put in force).
    static QStringList CommandLineArguments();
    // A menu item's text for a name or path: menus take "&" as a mnemonic mark, so it is doubled.
    static QString MenuItemText(const QString &Text);

    // ---- Start-up and shut-down
    void FormCreate();
    // Fits the window to the screen once its frame is known (the window manager adds it only when
    // the window is first shown): the frame stays within the screen's available area.
    void FitFrameToScreen();
    // Answers whether the window may close. A step that fails is shown, and the user is asked
    // whether to go on without what could not be saved; No keeps the window open as it was.
    bool FormClose();
    // Every action with its handler and its enabling rule (none: always enabled), in the order the
    // idle-time rules visit them.
    struct ActionEntry {
        QAction *action;
        void (TfrmMain::*execute)();
        void (TfrmMain::*update)();
    };
    QList<ActionEntry> Actions() const;
    // Each record list with the button in its header and that button's action, which switches the
    // list's selection mode; in the order Tab visits them.
    struct RecordList {
        ListView *list;
        QToolButton *toggle;
        QAction *selectionMode;
    };
    QList<RecordList> RecordLists() const;
    void SetupForm();
    void SetupTabOrder();
    void OpenMenuBar();
    void PlaceFolderTemplates();
    void FitViewBox();
    void SetupActions();
    void SetupEvents();
    void SetupBindings();
    void ApplyPictures();

    // Update handlers (enabling rules).
    void DivisionDelUpdate();
    void GroupDelUpdate();
    void CourseDelUpdate();
    void DivisionEditUpdate();
    void GroupEditUpdate();
    void CourseEditUpdate();
    void GroupAddUpdate();
    void CourseGroupDelUpdate();
    void CourseGroupAddUpdate();
    void CourseGroupSetEditModeUpdate();

    // Selection-mode toggles of the four record lists.
    void CourseSetEditModeExecute();
    void DivisionSetEditModeExecute();
    void GroupSetEditModeExecute();
    void CourseGroupSetEditModeExecute();

    // The list links' per-item hooks: each item's tag takes its record's key.
    void LinkListControlToField1FilledListItem(ListLinkItem &AItem);
    void LinkListControlToField2FilledListItem(ListLinkItem &AItem);
    void LinkListControlToField3FilledListItem(ListLinkItem &AItem);
    void LinkFillControlToField1FilledListItem(ListLinkItem &AItem);

    void lvMenuItemClick(QListWidgetItem *AItem);
    void lvDivisionsItemClick(int AItem);
    void ApplicationHideExecute();
    void ApplicationCloseExecute();

    // ---- Opening, creating and saving configurations (MainFile.cpp)
    void FileOpenExecute();
    void FileNewExecute();
    void FileSaveExecute();
    void OpenConfigFile(const QString &FileName);
    void SaveConfig();
    // Runs a step that saves before the open configuration is left (closing the window, opening or
    // creating another). A failure is shown; the user then decides whether to discard what could not
    // be saved and go on. Answers whether to go on.
    bool SavedOrDiscarded(const std::function<void()> &Save);
    void OpenCommandLineFile();
    // One notice for every option whose stored value its control cannot show, naming the file, the
    // field and the value; nothing when there is none.
    void ReportUnreadableOptions();

    // ---- Records (MainRecords.cpp)
    void DivisionAddExecute();
    void DivisionEditExecute();
    void DivisionDelExecute();
    void GroupAddExecute();
    void GroupEditExecute();
    void GroupDelExecute();
    void CourseAddExecute();
    void CourseEditExecute();
    void CourseDelExecute();
    void CourseGroupAddExecute();
    void CourseGroupDelExecute();
    void lvCoursesDblClick();
    void lvDivisionsDblClick();
    void lvGroupsDblClick();
    // Whether the groups may be read for another division: a group whose save was refused is
    // dropped by that, so the user is asked first. True when there is none.
    bool UnsavedGroupMayGo();
    // The closing routines of the delete runs.
    void CommitAndReopenDivisions();
    void CommitAndReopenGroups();
    void CommitAndReopenCourses();

    // ---- Welcome page (MainWelcome.cpp)
    void SetupWelcomePage();
    void panWelcomeCreateClick(QObject *Sender);
    void ltWelcomePanelsResize();
    void lvMRUItemClick(QListWidgetItem *AItem);
    void FillRecentList();
    void RecentItemClick(QObject *Sender);
    void OpenRecentEntry(const QString &FileName, int Index);

    // ---- Option pages (MainOptions.cpp)
    void AutoConfigChange();
    void btnBasePathForCoursesClick();
    void btnBasePathForBranchesClick();
    void btnShowFolderTemplatesClick();
    void lbReportFolderNameItemClick(QListWidgetItem *Item);
    void ChooseBasePath(const QString &Caption, QLineEdit *Edit);

    // ---- Styles, help and About (MainStyles.cpp)
    void FillStyleMenu(QMenu *AMenu);
    void LoadStyle(const QString &AStyleName);
    void StyleMenuItemClick(QAction *Sender);
    void ResetToDefaultStyle();
    void HelpIndexExecute();
    void HelpDocPDFExecute();
    void HelpAboutExecute();

    std::unique_ptr<Ui::TfrmMain> ui;

    // ---- Bindings: the links between the data module's datasets and the window's controls.
    ListLink *LinkListControlToField1 = nullptr;     // qCourse -> lvCourses
    ListLink *LinkListControlToField2 = nullptr;     // qDivision -> lvDivisions
    ListLink *LinkListControlToField3 = nullptr;     // qGroup -> lvGroups
    FillLink *LinkFillControlToField1 = nullptr;     // qGroupCourses -> lvGroupCourses
    ComboBoxLink *LinkFillControlToField2 = nullptr; // qReport.Format <-> cbReportFormat
    ControlLink *LinkControlToField1 = nullptr;      // AutoConfig
    ControlLink *LinkControlToField2 = nullptr;      // BasePathForGroups
    ControlLink *LinkControlToField3 = nullptr;      // BasePathForCourses
    ControlLink *LinkControlToField4 = nullptr;      // ViewToolbar
    ControlLink *LinkControlToField5 = nullptr;      // AutoSave
    ControlLink *LinkControlToField6 = nullptr;      // FolderName
    ControlLink *LinkControlToField7 = nullptr;      // AllowExport
    ControlLink *LinkControlToField8 = nullptr;      // AllowPrint
    ControlLink *LinkControlToField9 = nullptr;      // AllowUserRegistration
    ControlLink *LinkControlToField10 = nullptr;     // ViewBookHistory
    ControlLink *LinkControlToField11 = nullptr;     // ViewRecentBooks
    ControlLink *LinkControlToField12 = nullptr;     // ViewMenu
    ControlLink *LinkControlToField13 = nullptr;     // WriteBookHistory
    ControlLink *LinkControlToField14 = nullptr;     // AllowUpdateBookHistory
    ControlLink *LinkControlToField15 = nullptr;     // AllowClearBookHistory

    ActionUpdater *m_updater = nullptr;
    // The status bar's text as code set it; a language change shows it again instead of the form's.
    QString m_configFileNameText;
    // The style loaded from a style file; its sheet is the application's while a style is chosen.
    StyleBook m_styleBook;
    bool m_styleBookInUse = false;
    // Set by FormCreate until the window's frame is known and fitted; the axes whose place the
    // start-up rules computed, which are kept inside the screen.
    bool m_fitFramePending = false;
    Qt::Orientations m_placedAxes;
    QSize m_startSize;
};

// The one main window of the program.
extern TfrmMain *frmMain;
