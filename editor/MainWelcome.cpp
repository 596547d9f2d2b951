// The welcome page and the recent configurations: the panels, the list "Recent configurations" and
// the "Recent" submenus, which all show the settings' recent-files list.
#include "DataModule.h"
#include "Main.h"
#include "ui_Main.h"

#include "ConfigSettings.h"

#include <ui/DialogService.h>
#include <ui/ErrorBoundary.h>
#include <ui/FlowBox.h>
#include <ui/TranslationTable.h>
#include <ui/WelcomePanel.h>

#include <QGraphicsDropShadowEffect>
#include <QMenu>
#include <QtMath>

namespace
{

const QString strFileNotExists = QStringLiteral("The file is not exists. Remove from recent?");

// A recent menu item keeps its entry's file name and index, as the list items do in text and tag.
const char *const TagProperty = "Tag";
const char *const TagStringProperty = "TagString";
// The role of a recent list item that holds its entry's index.
constexpr int RecentIndexRole = Qt::UserRole + 1;

// Takes the recent items out of a menu. They go later, not at once: the click that caused the
// refill may still be running in one of them.
void ClearRecentMenu(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        menu->removeAction(action);
        action->deleteLater();
    }
}

// Has a window mark the focus as after a Tab press from the moment it is shown.
class KeyboardFocusMarks : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

} // namespace

QString TfrmMain::MenuItemText(const QString &Text)
{
    QString shown = Text;
    return shown.replace(u'&', QStringLiteral("&&"));
}

void TfrmMain::SetupWelcomePage()
{
    // The window opens with the first panel focused. Qt marks the focus only once the keyboard has
    // moved it, and forgets that whenever the window is shown; a keyboard user must see from the
    // start where the focus is and where the first Tab goes on from.
    installEventFilter(new KeyboardFocusMarks(this));

    // The title strip casts a faint, nearly sharp shadow one pixel towards the lower right.
    auto *titleShadow = new QGraphicsDropShadowEffect(ui->ltWelcomeTop);
    titleShadow->setObjectName(QStringLiteral("shadowWelcomeTop"));
    const qreal direction = qDegreesToRadians(45.0);
    titleShadow->setOffset(qCos(direction), qSin(direction));
    titleShadow->setBlurRadius(2);
    titleShadow->setColor(QColor(0, 0, 0, 102));
    ui->ltWelcomeTop->setGraphicsEffect(titleShadow);

    for (WelcomePanel *panel :
         {ui->panWelcomeCreate, ui->panWelcomeOpen, ui->panWelcomeSettings, ui->panWelcomeHelp})
        connect(panel, &WelcomePanel::clicked, this,
                ErrorBoundary::Guarded([this, panel] { panWelcomeCreateClick(panel); }));
    ui->lvMRU->installEventFilter(this);
    connect(ui->ltWelcomePanels, &FlowBox::resized, this,
            ErrorBoundary::Guarded([this] { ltWelcomePanelsResize(); }));
}

// The panels run the same actions as the menu items: Create, Open and Info.
void TfrmMain::panWelcomeCreateClick(QObject *Sender)
{
    switch (Sender->property(TagProperty).toInt()) {
    case 0:
        Execute(ui->FileNew);
        break;
    case 1:
        Execute(ui->FileOpen);
        break;
    case 2:
        Execute(ui->HelpIndex);
        break;
    default:
        break;
    }
}

// The strip grows and shrinks with the lines the panels wrap into: the Info panel, the last one
// shown, always ends 20 above its lower edge.
void TfrmMain::ltWelcomePanelsResize()
{
    const int height = ui->panWelcomeHelp->y() + ui->panWelcomeHelp->height() + 20;
    if (ui->ltWelcomePanels->height() != height || ui->ltWelcomePanels->minimumHeight() != height)
        ui->ltWelcomePanels->setFixedHeight(height);
}

void TfrmMain::lvMRUItemClick(QListWidgetItem *AItem)
{
    if (AItem)
        OpenRecentEntry(AItem->text(), AItem->data(RecentIndexRole).toInt());
}

// Rebuilds every recent item from the recent-files list, oldest first; an item's tag is its entry's index.
void TfrmMain::FillRecentList()
{
    ui->lvMRU->clear();
    ClearRecentMenu(ui->mbitRecent);
    ClearRecentMenu(ui->mitRecent);
    TMVMRU *recent = Settings->MRU();
    for (int i = 0; i < recent->Count(); ++i) {
        const QString fileName = recent->Items(i)->FileName();
        (new QListWidgetItem(fileName, ui->lvMRU))->setData(RecentIndexRole, i);
        // The hidden menu bar's submenu, and the visible main menu's, so the recent configurations
        // stay reachable once the welcome page is gone.
        for (QMenu *menu : {ui->mbitRecent, ui->mitRecent}) {
            QAction *item = menu->addAction(MenuItemText(fileName));
            item->setProperty(TagProperty, i);
            item->setProperty(TagStringProperty, fileName);
            connect(item, &QAction::triggered, this,
                    ErrorBoundary::Guarded([this, item](bool) { RecentItemClick(item); }));
        }
    }
    ui->mitRecent->setEnabled(!ui->mitRecent->isEmpty());
}

void TfrmMain::RecentItemClick(QObject *Sender)
{
    OpenRecentEntry(Sender->property(TagStringProperty).toString(), Sender->property(TagProperty).toInt());
}

// Opens the entry's file; for a file that is gone, offers to remove exactly this entry. The settings
// file learns of a removal when the window closes.
void TfrmMain::OpenRecentEntry(const QString &FileName, int Index)
{
    if (FileExists(FileName)) {
        OpenConfigFile(FileName);
        return;
    }
    if (Dialogs().Ask(TranslateText(strFileNotExists), DialogKind::Confirmation,
                      DialogButton::Yes | DialogButton::No, DialogButton::Yes) != DialogButton::Yes)
        return;
    Settings->MRU()->Delete(Index);
    FillRecentList();
}
