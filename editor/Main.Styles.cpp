// Visual styles, help and the About box.
#include "Main.h"
#include "About.h"
#include "DataModule.h"

void TfrmMain::FillStyleMenu(QMenu *) {}

void TfrmMain::LoadStyle(const QString &) {}

void TfrmMain::SetupLinks() {}

void TfrmMain::HelpIndexExecute() {}

void TfrmMain::HelpDocPDFExecute() {}

void TfrmMain::HelpAboutExecute()
{
    TfrmAbout::ShowAbout();
}
