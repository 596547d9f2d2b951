// Opening, creating and saving configurations.
#include "Main.h"
#include "DataModule.h"
#include "Images.h"

#include <bind/ControlLink.h>

void TfrmMain::FileOpenExecute() {}

void TfrmMain::FileNewExecute() {}

void TfrmMain::FileSaveExecute()
{
    SaveConfig();
}

void TfrmMain::OpenConfigFile(const QString &) {}

void TfrmMain::OpenCommandLineFile() {}

// Posts every dataset of the open configuration that holds a pending insert or edit.
void TfrmMain::SaveConfig()
{
    for (DbDataSet *dataSet : {DM->qMain, DM->qReport, DM->qDivision, DM->qGroup, DM->qCourse}) {
        const DbDataSetState state = dataSet->State();
        if (state != DbDataSetState::Edit && state != DbDataSetState::Insert)
            continue;
        // The folder-name edit writes its field only when its edit is committed; take what it holds now.
        if (dataSet == DM->qReport)
            ControlLink::ControlChanged(edReportFolderName);
        dataSet->Post();
    }
}

// Names the open file in the status bar and, the first time, swaps the welcome page for the editor.
void TfrmMain::ShowEditor()
{
    m_configFileNameText = DM->Connection->Database();
    lblConfigFileName->setText(m_configFileNameText);
    if (ltWelcome->isHidden())
        return;
    StatusBar->show();
    ltWelcome->hide();
    tcMain->show();
    for (QAction *action : {CourseAdd, DivisionAdd, GroupAdd, CourseGroupAdd})
        action->setEnabled(true);
    tbMain->show();
    lvMenu->show();
    // The side list shows the pages' stored texts.
    for (int i = 0; i < tcMain->count(); ++i)
        new QListWidgetItem(Images::sideImage(i), tcMain->tabText(i), lvMenu);
    lvMenu->setCurrentRow(0);
    tcMain->setCurrentIndex(0);
}
