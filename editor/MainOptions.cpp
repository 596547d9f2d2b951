// The option pages' own handlers: the automatic-configuration switch, the base-path folder choosers
// and the report folder-name templates. Every option control is bound to its column by the links
// the window sets up; these handlers only add what a link cannot do.
#include "Main.h"
#include "ui_Main.h"

#include <bind/ControlLink.h>
#include <ui/DialogService.h>
#include <ui/TranslationTable.h>

namespace
{

const QString strBasePathForCourses = QStringLiteral("Select a base path for courses");
const QString strBasePathForDivisions = QStringLiteral("Select a base path for divisions");

} // namespace

// The base paths (and with them their "..." buttons) are usable only while automatic configuration is on.
void TfrmMain::AutoConfigChange()
{
    const bool on = ui->AutoConfig->isChecked();
    ui->edBasePathForCourses->setEnabled(on);
    ui->edBasePathForGroups->setEnabled(on);
}

void TfrmMain::ChooseBasePath(const QString &Caption, QLineEdit *Edit)
{
    // The chooser does not start at the edit's text: an empty root and start folder.
    const std::optional<QString> folder =
        Dialogs().ChooseFolder(TranslateText(Caption), QString(), QString());
    if (!folder)
        return;
    Edit->setText(*folder);
    // The column takes the folder at once, without waiting for the edit to lose the focus.
    ControlLink::ControlChanged(Edit);
}

void TfrmMain::btnBasePathForCoursesClick()
{
    ChooseBasePath(strBasePathForCourses, ui->edBasePathForCourses);
}

// The divisions' base folder is stored in the column BasePathForGroups.
void TfrmMain::btnBasePathForBranchesClick()
{
    ChooseBasePath(strBasePathForDivisions, ui->edBasePathForGroups);
}

void TfrmMain::btnShowFolderTemplatesClick()
{
    QListWidget *templates = ui->lbReportFolderName;
    templates->setVisible(templates->isHidden());
    if (templates->isHidden())
        return;
    // Tall enough for every template in the look in force, so no scroll bar hides the last one.
    int height = 2 * templates->frameWidth();
    for (int i = 0; i < templates->count(); ++i)
        height += templates->sizeHintForRow(i);
    templates->resize(templates->width(), qMax(65, height));
    PlaceFolderTemplates();
    templates->raise();
    // The keys drive the open list from the edit, also when the mouse opened it: the template the
    // edit holds is the current one, else none, and Down starts at the top.
    const QList<QListWidgetItem *> holding =
        templates->findItems(ui->edReportFolderName->text(), Qt::MatchExactly);
    if (holding.isEmpty())
        templates->setCurrentRow(-1);
    else
        templates->setCurrentItem(holding.first());
    ui->edReportFolderName->setFocus(Qt::PopupFocusReason);
}

// The template list opens just under the edit, wherever the look in force puts the edit's row.
void TfrmMain::PlaceFolderTemplates()
{
    QWidget *page = ui->lbReportFolderName->parentWidget();
    const QPoint underEdit = ui->edReportFolderName->mapTo(page, QPoint(0, ui->edReportFolderName->height()));
    ui->lbReportFolderName->move(underEdit);
}

// The template replaces the whole text; it reaches the column when the configuration is saved.
void TfrmMain::lbReportFolderNameItemClick(QListWidgetItem *Item)
{
    if (!Item)
        return;
    ui->edReportFolderName->setText(Item->text());
    ui->lbReportFolderName->hide();
}
