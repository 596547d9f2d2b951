#include "Main.h"

#include "ConfigSettings.h"
#include "DataModule.h"
#include "Images.h"
#include "ui_Main.h"

#include <bind/ComboBoxLink.h>
#include <bind/ControlLink.h>
#include <bind/ListLink.h>
#include <ui/ActionUpdater.h>
#include <ui/CaptionLabel.h>
#include <ui/DisabledIconStyle.h>
#include <ui/DropDownList.h>
#include <ui/EmbeddedButton.h>
#include <ui/ErrorBoundary.h>
#include <ui/SplitterColumns.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QWindow>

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

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    // The pictures the style files refer to live in a library; they are put in reach by name.
    initStyleResources();
    DisabledIconStyle::Install();
    if (!frmMain)
        frmMain = this;
    ui->setupUi(this);
    SetupForm();
    ApplyPictures();
    SetupActions();
    SetupEvents();
    SetupWelcomePage();
    SetupBindings();
    SetupTabOrder();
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
    // The smallest bounds FormCreate lets through; the pages scroll rather than force a bigger window.
    setMinimumSize(150, 100);
    ui->tcMain->tabBar()->hide();
    // Without its tab bar the page control itself has nothing to focus; Tab goes on to the controls
    // of the page, and a page that scrolls brings the focused control into view.
    ui->tcMain->setFocusPolicy(Qt::NoFocus);
    for (QScrollArea *scroll : {ui->sbTabMain, ui->sbTabReport})
        scroll->setFocusPolicy(Qt::NoFocus);
    // The tool bar, the side list and the status bar stay hidden until the editor is shown.
    ui->tbMain->hide();
    ui->lvMenu->hide();
    ui->StatusBar->hide();
    ui->StatusBar->addWidget(ui->lblConfigFileName, 1);
    ui->lblConfigFileName->setContentsMargins(3, 1, 3, 1);
    // The main menu's "Configurator" menu is kept for desktops that show an application menu.
    ui->mitMain->menuAction()->setVisible(false);
    ui->lblAddDivision->hide();
    ui->lblAddDivision->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->lbReportFolderName->hide();
    ui->lbReportFolderName->raise();
    ui->sbTabMain->viewport()->installEventFilter(this);
    // The welcome page scrolls in a window too small for it; its scroll area comes and goes with it.
    ui->ltWelcome->installEventFilter(this);
    // The open template list follows its edit when a change of look or font moves the edit's row.
    ui->edReportFolderName->installEventFilter(this);
    ui->panWelcomeSettings->hide();
    setContextMenuPolicy(Qt::NoContextMenu);

    for (const RecordList &r : RecordLists())
        r.toggle->setDefaultAction(r.selectionMode);

    EmbeddedButton::Attach(ui->edBasePathForGroups, ui->btnBasePathForBranches);
    EmbeddedButton::Attach(ui->edBasePathForCourses, ui->btnBasePathForCourses);
    EmbeddedButton::Attach(ui->edReportFolderName, ui->btnShowFolderTemplates);
    DropDownList::Attach(
        ui->edReportFolderName, ui->lbReportFolderName,
        ErrorBoundary::Guarded([this](QListWidgetItem *i) { lbReportFolderNameItemClick(i); }));

    for (const RecordList &r : RecordLists())
        r.list->setIconSize(QSize(16, 16));

    // The tool bar's buttons are 40 x 40 whatever border and padding a look gives them, so they
    // fit the 40-pixel bar.
    for (QAction *action : ui->tbMain->actions())
        if (QWidget *button = ui->tbMain->widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(40, 40);

    // Divisions 268 wide, groups 297, the group's courses take the rest. On a narrow window the
    // three share the shortage, so the group's courses are not squeezed alone.
    ui->Splitter3->setStretchFactor(0, 0);
    ui->Splitter3->setStretchFactor(1, 1);
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    new SplitterColumns(ui->Splitter3, {ui->ltDivisions, ui->ltGroups, ui->ltGroupCourses}, {268, 297, 260});

    // The welcome panels' headers shrink a little rather than run into the panel's edge.
    for (CaptionLabel *header : {ui->lblWelcomeCreateHeader, ui->lblWelcomeOpenHeader,
                                 ui->lblWelcomeSettingsHeader, ui->lblWelcomeHelpHeader})
        header->SetMinimumPointSize(10);
}

void TfrmMain::ApplyPictures()
{
    for (QAction *action : ActionList()) {
        const int index = action->property("imageIndex").toInt();
        action->setIcon(Images::actionImage(index));
    }
    ui->mbitRecent->setIcon(Images::actionImage(Images::imgRecent));
    // The course list of a group shows no pictures.
    const QList<QIcon> small{Images::smallImage(Images::smallCheckbox),
                             Images::smallImage(Images::smallRadio)};
    for (ListView *list : {ui->lvCourses, ui->lvDivisions, ui->lvGroups})
        list->SetImages(small);
    const struct {
        QLabel *label;
        int image;
    } welcome[] = {{ui->imgWelcomeCreate, Images::welcomeGear},
                   {ui->imgWelcomeOpen, Images::welcomeOpen},
                   {ui->imgWelcomeHelp, Images::welcomeHelp}};
    for (const auto &w : welcome)
        w.label->setPixmap(Images::welcomeImage(w.image).pixmap(QSize(64, 64), devicePixelRatio()));
}

QList<TfrmMain::ActionEntry> TfrmMain::Actions() const
{
    return {
        {ui->FileOpen, &TfrmMain::FileOpenExecute, nullptr},
        {ui->FileNew, &TfrmMain::FileNewExecute, nullptr},
        {ui->FileSave, &TfrmMain::FileSaveExecute, nullptr},
        {ui->DivisionAdd, &TfrmMain::DivisionAddExecute, nullptr},
        {ui->DivisionDel, &TfrmMain::DivisionDelExecute, &TfrmMain::DivisionDelUpdate},
        {ui->GroupAdd, &TfrmMain::GroupAddExecute, &TfrmMain::GroupAddUpdate},
        {ui->GroupDel, &TfrmMain::GroupDelExecute, &TfrmMain::GroupDelUpdate},
        {ui->GroupEdit, &TfrmMain::GroupEditExecute, &TfrmMain::GroupEditUpdate},
        {ui->GroupSetEditMode, &TfrmMain::GroupSetEditModeExecute, nullptr},
        {ui->CourseAdd, &TfrmMain::CourseAddExecute, nullptr},
        {ui->CourseDel, &TfrmMain::CourseDelExecute, &TfrmMain::CourseDelUpdate},
        {ui->CourseGroupAdd, &TfrmMain::CourseGroupAddExecute, &TfrmMain::CourseGroupAddUpdate},
        {ui->HelpAbout, &TfrmMain::HelpAboutExecute, nullptr},
        {ui->CourseGroupDel, &TfrmMain::CourseGroupDelExecute, &TfrmMain::CourseGroupDelUpdate},
        {ui->CourseEdit, &TfrmMain::CourseEditExecute, &TfrmMain::CourseEditUpdate},
        {ui->CourseSetEditMode, &TfrmMain::CourseSetEditModeExecute, nullptr},
        {ui->DivisionEdit, &TfrmMain::DivisionEditExecute, &TfrmMain::DivisionEditUpdate},
        {ui->DivisionSetEditMode, &TfrmMain::DivisionSetEditModeExecute, nullptr},
        {ui->CourseGroupSetEditMode, &TfrmMain::CourseGroupSetEditModeExecute,
         &TfrmMain::CourseGroupSetEditModeUpdate},
        {ui->HelpIndex, &TfrmMain::HelpIndexExecute, nullptr},
        {ui->ApplicationHide, &TfrmMain::ApplicationHideExecute, nullptr},
        {ui->ApplicationClose, &TfrmMain::ApplicationCloseExecute, nullptr},
        {ui->HelpDocPDF, &TfrmMain::HelpDocPDFExecute, nullptr},
    };
}

QList<QAction *> TfrmMain::ActionList() const
{
    QList<QAction *> actions;
    for (const ActionEntry &entry : Actions())
        actions << entry.action;
    return actions;
}

QList<TfrmMain::RecordList> TfrmMain::RecordLists() const
{
    return {{ui->lvCourses, ui->Button3, ui->CourseSetEditMode},
            {ui->lvDivisions, ui->Button1, ui->DivisionSetEditMode},
            {ui->lvGroups, ui->Button2, ui->GroupSetEditMode},
            {ui->lvGroupCourses, ui->Button4, ui->CourseGroupSetEditMode}};
}

void TfrmMain::SetupActions()
{
    m_updater = new ActionUpdater(this);
    for (const ActionEntry &entry : Actions()) {
        m_updater->SetExecuteHandler(entry.action, [this, m = entry.execute] { (this->*m)(); });
        if (entry.update)
            m_updater->SetUpdateHandler(entry.action, [this, m = entry.update] { (this->*m)(); });
        // Actions live on the window, so their shortcuts work wherever the focus is inside it.
        addAction(entry.action);
    }
    // F10 opens the menu bar's first menu, as on Linux desktops; the arrow keys go on from there.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { OpenMenuBar(); });
}

// "Show to user" is 369 wide and "Book view history" takes the rest. Where the page is too narrow
// for the history box's texts, "Show to user" gives way first, down to what its own texts need;
// only then does the page scroll.
void TfrmMain::FitViewBox()
{
    const QMargins margins = ui->ltTabMain->contentsMargins();
    const int room = ui->sbTabMain->viewport()->width() - margins.left() - margins.right() -
                     ui->ltLayout1->spacing() - ui->gbViewHistory->minimumSizeHint().width();
    ui->gbView->setFixedWidth(qBound(ui->gbView->minimumSizeHint().width(), room, 369));
}

void TfrmMain::OpenMenuBar()
{
    for (QAction *menu : menuBar()->actions())
        if (menu->isVisible() && menu->isEnabled()) {
            menuBar()->setActiveAction(menu);
            return;
        }
}

// Tab runs from the side list through the page shown, and on each record list from its search box
// to the list and then to its header's toggle. Widgets on hidden pages are passed over.
void TfrmMain::SetupTabOrder()
{
    QList<QWidget *> chain{ui->lvMenu,
                           ui->cbAllowUserRegistration,
                           ui->AutoConfig,
                           ui->edBasePathForGroups,
                           ui->edBasePathForCourses,
                           ui->cbViewRecentBooks,
                           ui->cbViewToolbar,
                           ui->cbViewMenu,
                           ui->cbViewBookHistory,
                           ui->cbWriteBookHistory,
                           ui->cbAllowUpdateBookHistory,
                           ui->cbAllowClearBookHistory};
    for (const RecordList &r : RecordLists())
        chain << r.list->SearchBox() << r.list << r.toggle;
    chain << ui->btnButtonExport << ui->btnButtonPrint << ui->btnAutoSave << ui->cbReportFormat
          << ui->edReportFolderName;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

bool TfrmMain::Execute(QAction *action)
{
    return m_updater->Execute(action);
}

// Events the form wires to handlers. Every entry goes through the error boundary.
void TfrmMain::SetupEvents()
{
    connect(ui->lvMenu, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lvMenuItemClick(i); }));
    connect(ui->lvMenu, &QListWidget::currentItemChanged, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i, QListWidgetItem *) { lvMenuItemClick(i); }));
    // Whatever switches the page (Ctrl+Tab, code), the side list shows it as its current item.
    connect(ui->tcMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < ui->lvMenu->count() && ui->lvMenu->currentRow() != index)
            ui->lvMenu->setCurrentRow(index);
    });
    connect(ui->lvDivisions, &ListView::rowClicked, this,
            ErrorBoundary::Guarded([this](int row) { lvDivisionsItemClick(row); }));
    // A double click on a record or Enter on the current one runs the double-click handler.
    connect(ui->lvCourses, &ListView::rowOpened, this,
            ErrorBoundary::Guarded([this](int) { lvCoursesDblClick(); }));
    connect(ui->lvDivisions, &ListView::rowOpened, this,
            ErrorBoundary::Guarded([this](int) { lvDivisionsDblClick(); }));
    connect(ui->lvGroups, &ListView::rowOpened, this,
            ErrorBoundary::Guarded([this](int) { lvGroupsDblClick(); }));
    connect(ui->lvMRU, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lvMRUItemClick(i); }));
    connect(ui->AutoConfig, &QCheckBox::toggled, this,
            ErrorBoundary::Guarded([this](bool) { AutoConfigChange(); }));
    connect(ui->btnBasePathForCourses, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnBasePathForCoursesClick(); }));
    connect(ui->btnBasePathForBranches, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnBasePathForBranchesClick(); }));
    connect(ui->btnShowFolderTemplates, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnShowFolderTemplatesClick(); }));
    connect(ui->lbReportFolderName, &QListWidget::itemClicked, this,
            ErrorBoundary::Guarded([this](QListWidgetItem *i) { lbReportFolderNameItemClick(i); }));
}

void TfrmMain::SetupBindings()
{
    const auto listLink = [this](auto *link, DbField *title, DbField *path, DbField *enabled, DbField *key) {
        link->SetTextField(title);
        link->SetDetailField(path);
        link->SetKeyField(key);
        if (enabled)
            link->SetImageField(enabled, enabledImage);
        return link;
    };
    LinkListControlToField1 = listLink(new ListLink(DM->qCourse, ui->lvCourses, this), DM->qCourseTitle,
                                       DM->qCoursePath, DM->qCourseEnabled, DM->qCourseCourseID);
    LinkListControlToField1->OnFilledListItem = [this](ListLinkItem &i) {
        LinkListControlToField1FilledListItem(i);
    };
    LinkListControlToField2 = listLink(new ListLink(DM->qDivision, ui->lvDivisions, this), DM->qDivisionTitle,
                                       DM->qDivisionPath, DM->qDivisionEnabled, DM->qDivisionDivisionID);
    LinkListControlToField2->OnFilledListItem = [this](ListLinkItem &i) {
        LinkListControlToField2FilledListItem(i);
    };
    LinkListControlToField3 = listLink(new ListLink(DM->qGroup, ui->lvGroups, this), DM->qGroupTitle,
                                       DM->qGroupPath, DM->qGroupEnabled, DM->qGroupGroupID);
    LinkListControlToField3->OnFilledListItem = [this](ListLinkItem &i) {
        LinkListControlToField3FilledListItem(i);
    };
    LinkFillControlToField1 =
        listLink(new FillLink(DM->qGroupCourses, ui->lvGroupCourses, this), DM->qGroupCoursesTitle,
                 DM->qGroupCoursesPath, nullptr, DM->qGroupCoursesCourseID);
    LinkFillControlToField1->OnFilledListItem = [this](ListLinkItem &i) {
        LinkFillControlToField1FilledListItem(i);
    };
    LinkFillControlToField1->SetKeyField(DM->qGroupCoursesCourseID,
                                         QString::fromLatin1(TDM::qGroupCoursesCourseIDColumn));
    // Choosing another division reads its groups, which drops a group whose save was refused.
    LinkListControlToField2->MayLeaveCurrentRow = [this] { return UnsavedGroupMayGo(); };

    LinkFillControlToField2 = new ComboBoxLink(DM->qReportFormat, ui->cbReportFormat, this);

    // The option edits write when left; the check boxes on every click.
    using enum ControlLink::Write;
    LinkControlToField3 =
        new ControlLink(DM->qMainBasePathForCourses, ui->edBasePathForCourses, OnCommit, this);
    LinkControlToField2 =
        new ControlLink(DM->qMainBasePathForGroups, ui->edBasePathForGroups, OnCommit, this);
    LinkControlToField1 = new ControlLink(DM->qMainAutoConfig, ui->AutoConfig, OnEachChange, this);
    LinkControlToField5 = new ControlLink(DM->qReportAutoSave, ui->btnAutoSave, OnEachChange, this);
    LinkControlToField6 = new ControlLink(DM->qReportFolderName, ui->edReportFolderName, OnCommit, this);
    LinkControlToField7 = new ControlLink(DM->qReportAllowExport, ui->btnButtonExport, OnEachChange, this);
    LinkControlToField8 = new ControlLink(DM->qReportAllowPrint, ui->btnButtonPrint, OnEachChange, this);
    LinkControlToField4 = new ControlLink(DM->qMainViewToolbar, ui->cbViewToolbar, OnEachChange, this);
    LinkControlToField9 =
        new ControlLink(DM->qMainAllowUserRegistration, ui->cbAllowUserRegistration, OnEachChange, this);
    LinkControlToField10 =
        new ControlLink(DM->qMainViewBookHistory, ui->cbViewBookHistory, OnEachChange, this);
    LinkControlToField11 =
        new ControlLink(DM->qMainViewRecentBooks, ui->cbViewRecentBooks, OnEachChange, this);
    LinkControlToField12 = new ControlLink(DM->qMainViewMenu, ui->cbViewMenu, OnEachChange, this);
    LinkControlToField13 =
        new ControlLink(DM->qMainWriteBookHistory, ui->cbWriteBookHistory, OnEachChange, this);
    LinkControlToField14 =
        new ControlLink(DM->qMainAllowUpdateBookHistory, ui->cbAllowUpdateBookHistory, OnEachChange, this);
    LinkControlToField15 =
        new ControlLink(DM->qMainAllowClearBookHistory, ui->cbAllowClearBookHistory, OnEachChange, this);
}

// ---------------------------------------------------------------- start-up and shut-down

Qt::Orientations TfrmMain::CorrectBounds(TMorvelSettings &settings, const QSize &screen,
                                         const QRect &available, const QMargins &frame)
{
    if (settings.MainFormWidth() <= 149)
        settings.SetMainFormWidth(900);
    if (settings.MainFormHeight() <= 99)
        settings.SetMainFormHeight(600);
    Qt::Orientations placed;
    if (settings.MainFormTop() == 0) {
        settings.SetMainFormTop(screen.height() / 2 - 300);
        placed |= Qt::Vertical;
    }
    if (settings.MainFormLeft() == 0) {
        settings.SetMainFormLeft(screen.width() / 2 - 450);
        placed |= Qt::Horizontal;
    }
    if (available.isEmpty())
        return placed;
    const QRect fitted = FitFrame(QRect(settings.MainFormLeft(), settings.MainFormTop(),
                                        settings.MainFormWidth(), settings.MainFormHeight()),
                                  frame, available, placed);
    settings.SetMainFormLeft(fitted.left());
    settings.SetMainFormTop(fitted.top());
    settings.SetMainFormWidth(fitted.width());
    settings.SetMainFormHeight(fitted.height());
    return placed;
}

QRect TfrmMain::FitFrame(QRect client, const QMargins &frame, const QRect &available,
                         Qt::Orientations moveInside)
{
    // One axis: the client's start and size, the area's, and the frame's parts before and after.
    const auto fit = [](int &start, int &size, int areaStart, int areaSize, int before, int after,
                        bool move) {
        const int room = qMax(1, areaSize - before - after);
        if (size > room) {
            size = room;
            start = areaStart + before;
        } else if (move) {
            start = qBound(areaStart + before, start, areaStart + areaSize - after - size);
        }
    };
    int left = client.left(), top = client.top(), width = client.width(), height = client.height();
    fit(left, width, available.left(), available.width(), frame.left(), frame.right(),
        moveInside.testFlag(Qt::Horizontal));
    fit(top, height, available.top(), available.height(), frame.top(), frame.bottom(),
        moveInside.testFlag(Qt::Vertical));
    return QRect(left, top, width, height);
}

void TfrmMain::FormCreate()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_placedAxes = CorrectBounds(*Settings, screen ? screen->size() : QSize(),
                                 screen ? screen->availableGeometry() : QRect());
    // The bounds are the client area's, as FormClose stores them: a window frame, whether there is
    // one and however thick, never shifts the window from one run to the next.
    setGeometry(Settings->MainFormLeft(), Settings->MainFormTop(), Settings->MainFormWidth(),
                Settings->MainFormHeight());
    m_fitFramePending = screen != nullptr;
    m_startSize = size();

    ui->tcMain->hide();
    ui->ltWelcome->show();
    ui->tcMain->setCurrentWidget(ui->tabMain);
    ui->MenuBar->hide();

    FillStyleMenu(ui->mitStyle);
    LoadStyle(Settings->Style());
    SetupLinks();
    OpenCommandLineFile();
}

void TfrmMain::FitFrameToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // No frame yet: the window manager has not framed the window (or there is none).
    if (!screen || frame.isNull())
        return;
    m_fitFramePending = false;
    windowHandle()->removeEventFilter(this);
    // A size given meanwhile (by the window manager, or by the program) is left as it is.
    if (size() != m_startSize)
        return;
    const QRect fitted = FitFrame(geometry(), frame, screen->availableGeometry(), m_placedAxes);
    if (fitted != geometry())
        setGeometry(fitted);
}

bool TfrmMain::FormClose()
{
    const QRect bounds = geometry();
    Settings->SetMainFormTop(bounds.top());
    Settings->SetMainFormLeft(bounds.left());
    Settings->SetMainFormWidth(bounds.width());
    Settings->SetMainFormHeight(bounds.height());
    // A settings file that could not be read at start keeps its bytes: this run holds only defaults.
    if (!DM->SettingsFileUnreadable() &&
        !SavedOrDiscarded([] { Settings->SaveToFile(Settings->SettingsFileName()); }))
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

bool TfrmMain::event(QEvent *event)
{
    // The frame is known once the window is exposed; the native window exists from the show on.
    if (m_fitFramePending && event->type() == QEvent::Show && windowHandle())
        windowHandle()->installEventFilter(this);
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (m_fitFramePending && watched == windowHandle() && event->type() == QEvent::Expose)
        FitFrameToScreen();
    // Enter on a recent configuration opens it, as a click does.
    if (watched == ui->lvMRU && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->lvMRU->currentItem()) {
            ErrorBoundary::Run([this] { lvMRUItemClick(ui->lvMRU->currentItem()); });
            return true;
        }
    }
    if (watched == ui->edReportFolderName &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceFolderTemplates();
    if (watched == ui->sbTabMain->viewport() && event->type() == QEvent::Resize)
        FitViewBox();
    if (watched == ui->ltWelcome &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        ui->sbWelcome->setVisible(event->type() == QEvent::ShowToParent);
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        FitViewBox();
        if (!m_configFileNameText.isNull())
            ui->lblConfigFileName->setText(m_configFileNameText);
    }
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------- enabling rules

void TfrmMain::DivisionDelUpdate()
{
    ui->DivisionDel->setEnabled(ui->DivisionSetEditMode->isChecked() && DM->qDivision->Active());
}

void TfrmMain::GroupDelUpdate()
{
    ui->GroupDel->setEnabled(ui->GroupSetEditMode->isChecked() && DM->qGroup->Active());
}

void TfrmMain::CourseDelUpdate()
{
    ui->CourseDel->setEnabled(ui->CourseSetEditMode->isChecked() && DM->qCourse->Active());
}

// Edit works on the current record. A dataset with rows stands on one, unless the list's search shows
// none of them: then there is none to edit.
void TfrmMain::DivisionEditUpdate()
{
    ui->DivisionEdit->setEnabled(DM->qDivision->Active() && DM->qDivision->CurrentRow() >= 0);
}

void TfrmMain::GroupEditUpdate()
{
    ui->GroupEdit->setEnabled(DM->qGroup->Active() && DM->qGroup->CurrentRow() >= 0);
}

void TfrmMain::CourseEditUpdate()
{
    ui->CourseEdit->setEnabled(DM->qCourse->Active() && ui->lvCourses->HasCurrentItem());
}

void TfrmMain::GroupAddUpdate()
{
    ui->GroupAdd->setEnabled(ui->lvDivisions->HasSelectedItem());
}

void TfrmMain::CourseGroupDelUpdate()
{
    ui->CourseGroupDel->setEnabled(ui->CourseGroupSetEditMode->isChecked() &&
                                   ui->lvGroupCourses->HasCurrentItem());
}

// Links belong to a stored group: with no group current there is nothing to add courses to.
void TfrmMain::CourseGroupAddUpdate()
{
    ui->CourseGroupAdd->setEnabled(DM->HasCurrentGroup());
}

// Sets the delete action, not its own: while the Groups page is shown its toggle button is visited
// after the delete action's menu item and tool button, so this rule has the last word there.
void TfrmMain::CourseGroupSetEditModeUpdate()
{
    ui->CourseGroupDel->setEnabled(ui->CourseGroupSetEditMode->isChecked());
}

// ---------------------------------------------------------------- selection modes

void TfrmMain::CourseSetEditModeExecute()
{
    ui->lvCourses->SetEditMode(!ui->lvCourses->EditMode());
}

void TfrmMain::DivisionSetEditModeExecute()
{
    ui->lvDivisions->SetEditMode(!ui->lvDivisions->EditMode());
}

void TfrmMain::GroupSetEditModeExecute()
{
    ui->lvGroups->SetEditMode(!ui->lvGroups->EditMode());
}

void TfrmMain::CourseGroupSetEditModeExecute()
{
    ui->lvGroupCourses->SetEditMode(!ui->lvGroupCourses->EditMode());
}

// ---------------------------------------------------------------- list-item keys

// Each record list's items carry their record's key as their tag: the link reads the key, 64-bit, from
// the key field it was given in SetupBindings.

void TfrmMain::LinkListControlToField1FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(AItem.Key());
}

void TfrmMain::LinkListControlToField2FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(AItem.Key());
}

void TfrmMain::LinkListControlToField3FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(AItem.Key());
}

void TfrmMain::LinkFillControlToField1FilledListItem(ListLinkItem &AItem)
{
    AItem.SetTag(AItem.Key());
}

// ---------------------------------------------------------------- side list, lists, application

void TfrmMain::lvMenuItemClick(QListWidgetItem *AItem)
{
    const int index = ui->lvMenu->row(AItem);
    if (index >= 0 && index < ui->tcMain->count())
        ui->tcMain->setCurrentIndex(index);
}

void TfrmMain::lvDivisionsItemClick(int)
{
    if (!ui->lblAddDivision->isHidden())
        ui->lblAddDivision->hide();
}

void TfrmMain::lvCoursesDblClick()
{
    Execute(ui->CourseEdit);
}

void TfrmMain::lvDivisionsDblClick()
{
    Execute(ui->DivisionEdit);
}

void TfrmMain::lvGroupsDblClick()
{
    Execute(ui->GroupEdit);
}

void TfrmMain::ApplicationHideExecute()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TfrmMain::ApplicationCloseExecute()
{
    QApplication::quit();
}
