// Adding, editing and deleting records, and the courses of a group.
#include "Main.h"
#include "DataModule.h"

void TfrmMain::DivisionAddExecute() {}

// Runs from its action, and from a double click or Enter on a division, which goes through Execute
// and the action updater.
void TfrmMain::DivisionEditExecute() {}

void TfrmMain::DivisionDelExecute() {}

void TfrmMain::GroupAddExecute() {}

void TfrmMain::GroupEditExecute() {}

void TfrmMain::GroupDelExecute() {}

void TfrmMain::CourseAddExecute() {}

void TfrmMain::CourseEditExecute() {}

void TfrmMain::CourseDelExecute() {}

// Its action is enabled only while the data module reports a current group.
void TfrmMain::CourseGroupAddExecute() {}

void TfrmMain::CourseGroupDelExecute() {}

void TfrmMain::BranchAddExecute() {}

void TfrmMain::BranchDelExecute() {}

void TfrmMain::DepartmentAddExecute() {}
