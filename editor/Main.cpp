#include "Main.h"

#include "ConfigSettings.h"
#include "DataModule.h"
#include "Images.h"

#include <bind/ComboBoxLink.h>
#include <bind/ControlLink.h>
#include <bind/ListLink.h>
#include <ui/ActionUpdater.h>
#include <ui/CaptionLabel.h>
#include <ui/EmbeddedButton.h>
#include <ui/ErrorBoundary.h>
#include <ui/SplitterColumns.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTabBar>

TfrmMain *frmMain = nullptr;

// Outside any namespace, as the resource initializer wants.
static void initStyleResources()
{
    Q_INIT_RESOURCE(Styles);
}

namespace
{

// The record lists' picture for a record whose Enabled field reads "True"; no picture otherwise.
int enabledImage(const QString &text)
{
    return text == QLatin1String("True") ? Images::smallCheckbox : -1;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    // The pictures the style files refer to live in a library; they are put in reach by name.
    initStyleResources();
    if (!frmMain)
        frmMain = this;
    setupUi(this);
    SetupForm();
    ApplyPictures();
    SetupActions();
    SetupEvents();
    SetupWelcomePage();
    SetupBindings();
    // Creation goes on whatever the creation handler meets; the user is told what failed.
    ErrorBoundary::Run([this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

// The parts of the layout that a form file cannot say.
void TfrmMain::SetupForm()
{
    tcMain->tabBar()->hide();
    // The tool bar, the side list and the status bar stay hidden until the editor is shown.
    tbMain->hide();
    lvMenu->hide();
    StatusBar->hide();
    StatusBar->addWidget(lblConfigFileName, 1);
    lblConfigFileName->setContentsMargins(3, 1, 3, 1);
    // The main menu's "Configurator" menu is kept for desktops that show an application menu.
    mitMain->menuAction()->setVisible(false);
    lblAddDivision->hide();
    lblAddDivision->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbReportFolderName->hide();
    lbReportFolderName->raise();
    panWelcomeSettings->hide();
    setContextMenuPolicy(Qt::NoContextMenu);

    const struct {
        QToolButton *button;
        QAction *action;
    } toggles[] = {{Button1, DivisionSetEditMode},
                   {Button2, GroupSetEditMode},
                   {Button3, CourseSetEditMode},
                   {Button4, CourseGroupSetEditMode}};
    for (const auto &t : toggles)
        t.button->setDefaultAction(t.action);

    EmbeddedButton::Attach(edBasePathForGroups, btnBasePathForBranches);
    EmbeddedButton::Attach(edBasePathForCourses, btnBasePathForCourses);
    EmbeddedButton::Attach(edReportFolderName, btnShowFolderTemplates);

    for (ListView *list : {lvCourses, lvDivisions, lvGroups, lvGroupCourses})
        list->setIconSize(QSize(16, 16));

    // Divisions 268 wide, groups 297, the group's courses take the rest. On a narrow window the
    // three share the shortage, so the group's courses are not squeezed alone.
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    new SplitterColumns(Splitter3, {ltDivisions, ltGroups, ltGroupCourses}, {268, 297, 260});

    // The welcome panels' headers shrink a little rather than run into the panel's edge.
    for (CaptionLabel *header :
         {lblWelcomeCreateHeader, lblWelcomeOpenHeader, lblWelcomeSettingsHeader, lblWelcomeHelpHeader})
        header->SetMinimumPointSize(10);
}

void TfrmMain::ApplyPictures()
{
    for (QAction *action : ActionList()) {
        const int index = action->property("imageIndex").toInt();
        action->setIcon(Images::actionImage(index));
    }
    mbitRecent->setIcon(Images::actionImage(Images::imgRecent));
    // The course list of a group shows no pictures.
    const QList<QIcon> small{Images::smallImage(Images::smallCheckbox),
                             Images::smallImage(Images::smallRadio)};
    for (ListView *list : {lvCourses, lvDivisions, lvGroups})
        list->SetImages(small);
    const struct {
        QLabel *label;
        int image;
    } welcome[] = {{imgWelcomeCreate, Images::welcomeGear},
                   {imgWelcomeOpen, Images::welcomeOpen},
                   {imgWelcomeHelp, Images::welcomeHelp}};
    for (const auto &w : welcome)
        w.label->setPixmap(Images::welcomeImage(w.image).pixmap(QSize(64, 64), devicePixelRatio()));
}

QList<QAction *> TfrmMain::ActionList() const
{
    return {FileOpen,
            FileNew,
            FileSave,
            DivisionAdd,
            DivisionDel,
            GroupAdd,
            GroupDel,
            GroupEdit,
            GroupSetEditMode,
            CourseAdd,
            CourseDel,
            CourseGroupAdd,
            HelpAbout,
            CourseGroupDel,
            CourseEdit,
            CourseSetEditMode,
            DivisionEdit,
            DivisionSetEditMode,
            CourseGroupSetEditMode,
            HelpIndex,
            ApplicationHide,
            ApplicationClose,
            HelpDocPDF};
}

void TfrmMain::SetupActions()
{
    m_updater = new ActionUpdater(this);
    using Method = void (TfrmMain::*)();
    const struct {
        QAction *action;
        Method execute;
        Method update;
    } table[] = {
        {FileOpen, &TfrmMain::FileOpenExecute, nullptr},
        {FileNew, &TfrmMain::FileNewExecute, nullptr},
        {FileSave, &TfrmMain::FileSaveExecute, nullptr},
        {DivisionAdd, &TfrmMain::DivisionAddExecute, nullptr},
        {DivisionDel, &TfrmMain::DivisionDelExecute, &TfrmMain::DivisionDelUpdate},
        {GroupAdd, &TfrmMain::GroupAddExecute, &TfrmMain::GroupAddUpdate},
        {GroupDel, &TfrmMain::GroupDelExecute, &TfrmMain::GroupDelUpdate},
        {GroupEdit, &TfrmMain::GroupEditExecute, &TfrmMain::GroupEditUpdate},
        {GroupSetEditMode, &TfrmMain::GroupSetEditModeExecute, nullptr},
        {CourseAdd, &TfrmMain::CourseAddExecute, nullptr},
        {CourseDel, &TfrmMain::CourseDelExecute, &TfrmMain::CourseDelUpdate},
        {CourseGroupAdd, &TfrmMain::CourseGroupAddExecute, nullptr},
        {HelpAbout, &TfrmMain::HelpAboutExecute, nullptr},
        {CourseGroupDel, &TfrmMain::CourseGroupDelExecute, &TfrmMain::CourseGroupDelUpdate},
        {CourseEdit, &TfrmMain::CourseEditExecute, &TfrmMain::CourseEditUpdate},
        {CourseSetEditMode, &TfrmMain::CourseSetEditModeExecute, nullptr},
        {DivisionEdit, &TfrmMain::DivisionEditExecute, &TfrmMain::DivisionEditUpdate},
        {DivisionSetEditMode, &TfrmMain::DivisionSetEditModeExecute, nullptr},
        {CourseGroupSetEditMode, &TfrmMain::CourseGroupSetEditModeExecute,
         &TfrmMain::CourseGroupSetEditModeUpdate},
        {HelpIndex, &TfrmMain::HelpIndexExecute, nullptr},
        {ApplicationHide, &TfrmMain::ApplicationHideExecute, nullptr},
        {ApplicationClose, &TfrmMain::ApplicationCloseExecute, nullptr},
        {HelpDocPDF, &TfrmMain::HelpDocPDFExecute, nullptr},
    };
    for (const auto &entry : table) {
        m_updater->SetExecuteHandler(entry.action, [this, m = entry.execute] { (this->*m)(); });
        if (entry.update)
            m_updater->SetUpdateHandler(entry.action, [this, m = entry.update] { (this->*m)(); });
        // Actions live on the window, so their shortcuts work wherever the focus is inside it.
        addAction(entry.action);
    }
}

bool TfrmMain::Execute(QAction *action)
{
    return m_updater->Execute(action);
}

// Events the form wires to handlers. Every entry goes through the error boundary.
void TfrmMain::SetupEvents()
{
    connect(lvMenu, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lvMenuItemClick(i); }));
    connect(lvMenu, &QListWidget::currentItemChanged, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i, QListWidgetItem *) { lvMenuItemClick(i); }));
    connect(lvDivisions, &ListView::rowClicked, this,
            ErrorBoundary::Guarded([this](int row) { lvDivisionsItemClick(row); }));
    connect(lvCourses, &ListView::rowDoubleClicked, this,
            ErrorBoundary::Guarded([this](int) { lvCoursesDblClick(); }));
    connect(lvDivisions, &ListView::rowDoubleClicked, this,
            ErrorBoundary::Guarded([this](int) { lvDivisionsDblClick(); }));
    connect(lvGroups, &ListView::rowDoubleClicked, this,
            ErrorBoundary::Guarded([this](int) { lvGroupsDblClick(); }));
    connect(lvMRU, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lvMRUItemClick(i); }));
    connect(AutoConfig, &QCheckBox::toggled, this,
            ErrorBoundary::Guarded([this](bool) { AutoConfigChange(); }));
    connect(btnBasePathForCourses, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnBasePathForCoursesClick(); }));
    connect(btnBasePathForBranches, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnBasePathForBranchesClick(); }));
    connect(btnShowFolderTemplates, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnShowFolderTemplatesClick(); }));
    connect(lbReportFolderName, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lbReportFolderNameItemClick(i); }));
}

void TfrmMain::SetupBindings()
{
    const auto listLink = [this](auto *link, DbField *title, DbField *path, DbField *enabled) {
        link->SetTextField(title);
        link->SetDetailField(path);
        if (enabled)
            link->SetImageField(enabled, enabledImage);
        return link;
    };
    LinkListControlToField1 = listLink(new ListLink(DM->qCourse, lvCourses, this), DM->qCourseTitle,
                                       DM->qCoursePath, DM->qCourseEnabled);
    LinkListControlToField1->OnFilledListItem = [this](ListLinkItem &i) { LinkListControlToField1FilledListItem(i); };
    LinkListControlToField2 = listLink(new ListLink(DM->qDivision, lvDivisions, this), DM->qDivisionTitle,
                                       DM->qDivisionPath, DM->qDivisionEnabled);
    LinkListControlToField2->OnFilledListItem = [this](ListLinkItem &i) { LinkListControlToField2FilledListItem(i); };
    LinkListControlToField3 = listLink(new ListLink(DM->qGroup, lvGroups, this), DM->qGroupTitle,
                                       DM->qGroupPath, DM->qGroupEnabled);
    LinkListControlToField3->OnFilledListItem = [this](ListLinkItem &i) { LinkListControlToField3FilledListItem(i); };
    LinkFillControlToField1 = listLink(new FillLink(DM->qGroupCourses, lvGroupCourses, this),
                                       DM->qGroupCoursesTitle, DM->qGroupCoursesPath, nullptr);
    LinkFillControlToField1->OnFilledListItem = [this](ListLinkItem &i) { LinkFillControlToField1FilledListItem(i); };

    LinkFillControlToField2 = new ComboBoxLink(DM->qReportFormat, cbReportFormat, this);

    LinkControlToField3 = new ControlLink(DM->qMainBasePathForCourses, edBasePathForCourses, false, this);
    LinkControlToField2 = new ControlLink(DM->qMainBasePathForGroups, edBasePathForGroups, false, this);
    LinkControlToField1 = new ControlLink(DM->qMainAutoConfig, AutoConfig, true, this);
    LinkControlToField5 = new ControlLink(DM->qReportAutoSave, btnAutoSave, true, this);
    LinkControlToField6 = new ControlLink(DM->qReportFolderName, edReportFolderName, false, this);
    LinkControlToField7 = new ControlLink(DM->qReportAllowExport, btnButtonExport, true, this);
    LinkControlToField8 = new ControlLink(DM->qReportAllowPrint, btnButtonPrint, true, this);
    LinkControlToField4 = new ControlLink(DM->qMainViewToolbar, cbViewToolbar, true, this);
    LinkControlToField9 =
        new ControlLink(DM->qMainAllowUserRegistration, cbAllowUserRegistration, true, this);
    LinkControlToField10 = new ControlLink(DM->qMainViewBookHistory, cbViewBookHistory, true, this);
    LinkControlToField11 = new ControlLink(DM->qMainViewRecentBooks, cbViewRecentBooks, true, this);
    LinkControlToField12 = new ControlLink(DM->qMainViewMenu, cbViewMenu, true, this);
    LinkControlToField13 = new ControlLink(DM->qMainWriteBookHistory, cbWriteBookHistory, true, this);
    LinkControlToField14 =
        new ControlLink(DM->qMainAllowUpdateBookHistory, cbAllowUpdateBookHistory, true, this);
    LinkControlToField15 =
        new ControlLink(DM->qMainAllowClearBookHistory, cbAllowClearBookHistory, true, this);
}

// ---------------------------------------------------------------- start-up and shut-down

void TfrmMain::CorrectBounds(TMorvelSettings &settings, const QSize &screen)
{
    if (settings.MainFormWidth() <= 149)
        settings.SetMainFormWidth(900);
    if (settings.MainFormHeight() <= 99)
        settings.SetMainFormHeight(600);
    if (settings.MainFormTop() == 0)
        settings.SetMainFormTop(screen.height() / 2 - 300);
    if (settings.MainFormLeft() == 0)
        settings.SetMainFormLeft(screen.width() / 2 - 450);
}

void TfrmMain::FormCreate()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    CorrectBounds(*Settings, screen ? screen->size() : QSize());
    move(Settings->MainFormLeft(), Settings->MainFormTop());
    resize(Settings->MainFormWidth(), Settings->MainFormHeight());

    tcMain->hide();
    ltWelcome->show();
    tcMain->setCurrentWidget(tabMain);
    MenuBar->hide();

    FillStyleMenu(mitStyle);
    LoadStyle(Settings->Style());
    SetupLinks();
    OpenCommandLineFile();
}

bool TfrmMain::FormClose()
{
    Settings->SetMainFormTop(y());
    Settings->SetMainFormLeft(x());
    Settings->SetMainFormWidth(width());
    Settings->SetMainFormHeight(height());
    if (!SavedOrDiscarded([] { Settings->SaveToFile(Settings->SettingsFileName()); }))
        return false;
    if (!SavedOrDiscarded([this] { SaveConfig(); }))
        return false;
    // Closing the connection drops whatever the user chose to discard.
    DM->Connection->Close();
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A window kept open is left as it was; closing again runs every step again.
    bool mayClose = false;
    ErrorBoundary::Run([&] { mayClose = FormClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi(this);
        if (!m_configFileNameText.isNull())
            lblConfigFileName->setText(m_configFileNameText);
    }
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------- enabling rules

void TfrmMain::DivisionDelUpdate()
{
    DivisionDel->setEnabled(DivisionSetEditMode->isChecked() && DM->qDivision->Active());
}

void TfrmMain::GroupDelUpdate()
{
    GroupDel->setEnabled(GroupSetEditMode->isChecked() && DM->qGroup->Active());
}

void TfrmMain::CourseDelUpdate()
{
    CourseDel->setEnabled(CourseSetEditMode->isChecked() && DM->qCourse->Active());
}

void TfrmMain::DivisionEditUpdate()
{
    DivisionEdit->setEnabled(DM->qDivision->Active() && DM->qDivision->RecordCount() > 0);
}

void TfrmMain::GroupEditUpdate()
{
    GroupEdit->setEnabled(DM->qGroup->Active() && DM->qGroup->RecordCount() > 0);
}

void TfrmMain::CourseEditUpdate()
{
    CourseEdit->setEnabled(DM->qCourse->Active() && lvCourses->HasCurrentItem());
}

void TfrmMain::GroupAddUpdate()
{
    GroupAdd->setEnabled(lvDivisions->HasSelectedItem());
}

void TfrmMain::CourseGroupDelUpdate()
{
    CourseGroupDel->setEnabled(CourseGroupSetEditMode->isChecked() && lvGroupCourses->HasCurrentItem());
}

// Sets the delete action, not its own: while the Groups page is shown its toggle button is visited
// after the delete action's menu item and tool button, so this rule has the last word there.
void TfrmMain::CourseGroupSetEditModeUpdate()
{
    CourseGroupDel->setEnabled(CourseGroupSetEditMode->isChecked());
}

// ---------------------------------------------------------------- selection modes

void TfrmMain::CourseSetEditModeExecute()
{
    lvCourses->SetEditMode(!lvCourses->EditMode());
}

void TfrmMain::DivisionSetEditModeExecute()
{
    lvDivisions->SetEditMode(!lvDivisions->EditMode());
}

void TfrmMain::GroupSetEditModeExecute()
{
    lvGroups->SetEditMode(!lvGroups->EditMode());
}

void TfrmMain::CourseGroupSetEditModeExecute()
{
    lvGroupCourses->SetEditMode(!lvGroupCourses->EditMode());
}

// ---------------------------------------------------------------- list-item keys

void TfrmMain::LinkListControlToField1FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(int(DM->qCourseCourseID->AsInteger()));
}

void TfrmMain::LinkListControlToField2FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(int(DM->qDivisionDivisionID->AsInteger()));
}

void TfrmMain::LinkListControlToField3FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(int(DM->qGroupGroupID->AsInteger()));
}

void TfrmMain::LinkFillControlToField1FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(int(DM->qGroupCoursesCourseID->AsInteger()));
}

// ---------------------------------------------------------------- side list, lists, application

void TfrmMain::lvMenuItemClick(QListWidgetItem *AItem)
{
    const int index = lvMenu->row(AItem);
    if (index >= 0 && index < tcMain->count())
        tcMain->setCurrentIndex(index);
}

void TfrmMain::lvDivisionsItemClick(int)
{
    if (!lblAddDivision->isHidden())
        lblAddDivision->hide();
}

void TfrmMain::lvCoursesDblClick()
{
    Execute(CourseEdit);
}

void TfrmMain::lvDivisionsDblClick()
{
    Execute(DivisionEdit);
}

void TfrmMain::lvGroupsDblClick()
{
    Execute(GroupEdit);
}

void TfrmMain::ApplicationHideExecute()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TfrmMain::ApplicationCloseExecute()
{
    QApplication::quit();
}
