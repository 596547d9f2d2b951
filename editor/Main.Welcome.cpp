// The welcome page and the recent configurations.
#include "Main.h"
#include "DataModule.h"

void TfrmMain::panWelcomeCreateClick(QObject *) {}

void TfrmMain::ltWelcomePanelsResize() {}

void TfrmMain::lvMRUItemClick(QListWidgetItem *) {}

void TfrmMain::FillRecentList() {}

void TfrmMain::RecentItemClick(QObject *) {}
