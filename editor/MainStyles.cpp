// Visual styles and help. A style is a Qt style sheet in a file "<name>.style" of the styles folder
// beside the program; "Default" (or no name) is Qt's own look.
#include "About.h"
#include "ConfigSettings.h"
#include "DataModule.h"
#include "EditorLanguage.h"
#include "Main.h"
#include "WebSites.h"
#include "ui_Main.h"

#include <Morvel.URL.h>
#include <ui/DialogService.h>
#include <ui/ErrorBoundary.h>
#include <ui/TranslationTable.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace
{

const QString strStyleDefault = QStringLiteral("Default");
const QString strRestartToDefaulrStyle = QStringLiteral("Restart application to apply the default style.");
const QString strCanNotLoadStyle = QStringLiteral("Can not load style ");

constexpr TAlphaColor AccentColorCoral = 0xFFFF7F50;
constexpr TAlphaColor LabelColorBlack = 0xFF000000;

} // namespace

// "Default" first, then one item per file of the styles folder, named after the file without its
// extension, in the folder's own order. The item named as the stored style is checked.
void TfrmMain::FillStyleMenu(QMenu *AMenu)
{
    const auto addItem = [this, AMenu](const QString &name) {
        QAction *item = AMenu->addAction(MenuItemText(name));
        item->setData(name);
        item->setCheckable(true);
        item->setChecked(name == Settings->Style());
        connect(item, &QAction::triggered, this,
                ErrorBoundary::Guarded([this, item](bool) { StyleMenuItemClick(item); }));
    };
    addItem(strStyleDefault);
    const QDir folder(Settings->StylesDir());
    if (Settings->StylesDir().isEmpty() || !folder.exists())
        return;
    for (const QFileInfo &file : folder.entryInfoList(
             QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted))
        addItem(file.completeBaseName());
}

void TfrmMain::StyleMenuItemClick(QAction *Sender)
{
    for (QAction *item : ui->mitStyle->actions())
        item->setChecked(false);
    Sender->setChecked(true);
    Settings->SetStyle(Sender->data().toString());
    LoadStyle(Settings->Style());
    if (Settings->Style() == strStyleDefault)
        Dialogs().ShowMessage(TranslateText(strRestartToDefaulrStyle));
}

void TfrmMain::LoadStyle(const QString &AStyleName)
{
    const QString FileName = QDir(Settings->StylesDir()).filePath(AStyleName) + QStringLiteral(".style");
    Settings->SetAccentColor(AccentColorCoral);
    if (AStyleName.isEmpty() || AStyleName == strStyleDefault || !FileExists(FileName)) {
        ResetToDefaultStyle();
    } else {
        // The window takes the style book; a file that cannot be loaded leaves it empty, which is
        // the default look.
        m_styleBookInUse = true;
        try {
            m_styleBook.LoadFromFile(FileName);
        } catch (const std::exception &) {
            Dialogs().ShowMessage(strCanNotLoadStyle + AStyleName);
            ResetToDefaultStyle();
        }
        // The style book's sheet becomes the application's, so every window and dialog shows it.
        qApp->setStyleSheet(m_styleBook.Style());
        // Lay the window out again so the new look shows at once.
        if (QLayout *layout = centralWidget() ? centralWidget()->layout() : nullptr)
            layout->activate();
        FitViewBox();
        update();
        FillRecentList();
    }
    // The stored name stays as asked for, also after a reset: the next start tries it again.
    Settings->SetStyle(AStyleName);
}

void TfrmMain::ResetToDefaultStyle()
{
    // Only the window lets go of the style book: a sheet the application took earlier in this run
    // stays until the next start, which is what the notice after choosing "Default" says.
    m_styleBookInUse = false;
    Settings->SetLabelColor(LabelColorBlack);
    FillRecentList();
    // Every text is shown afresh through the table in force after the change of look.
    EditorLanguage::Reapply();
}

// The maker's pages in the language of the user interface.
void TfrmMain::SetupLinks()
{
    const bool russian = EditorLanguage::Lang() == QLatin1String("ru");
    const QString site = QString::fromUtf8(russian ? WebSites::Russian : WebSites::English);
    Settings->SetApplicationURL(site + QStringLiteral("/tavrelle.html"));
    Settings->SetSupportURL(site + QStringLiteral("/support.html"));
    Settings->SetHelpURL(
        site + (russian ? QStringLiteral("/docs/configurator/") : QStringLiteral("/docs/tavrelle/")));
}

void TfrmMain::HelpIndexExecute()
{
    TMorvelURL::OpenBrowser(Settings->HelpURL());
}

// The PDF manual beside the program goes to the desktop as it is; the desktop reports a missing file.
void TfrmMain::HelpDocPDFExecute()
{
    TMorvelURL::OpenFile(Settings->HelpFileName(), QString());
}

void TfrmMain::HelpAboutExecute()
{
    TfrmAbout::ShowAbout();
}
