// The option pages' own handlers.
#include "Main.h"
#include "DataModule.h"

void TfrmMain::AutoConfigChange() {}

void TfrmMain::btnBasePathForCoursesClick() {}

void TfrmMain::btnBasePathForBranchesClick() {}

void TfrmMain::btnShowFolderTemplatesClick() {}

// Reached both from the drop-down list attached to the folder-name edit and from the list's own
// itemClicked connection.
void TfrmMain::lbReportFolderNameItemClick(QListWidgetItem *) {}
