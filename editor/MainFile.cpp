// Opening, creating and saving configurations.
#include "ConfigSettings.h"
#include "DataModule.h"
#include "Images.h"
#include "Main.h"
#include "ui_Main.h"

#include <Morvel.Errors.h>
#include <bind/ControlLink.h>
#include <bind/FieldLink.h>
#include <ui/DialogService.h>
#include <ui/ErrorBoundary.h>
#include <ui/TranslationTable.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <optional>

namespace
{

const QString strFileExists = QStringLiteral("This file is exists. Overwrite?");
const QString strDiscardUnsavedChanges =
    QStringLiteral("The changes could not be saved. Discard them and continue?");
const QString ConfigExtension = QStringLiteral(".mvcfg");
const QString strUnreadableOptions =
    QStringLiteral("The configuration \"%1\" holds option values that cannot be shown:\n%2\n"
                   "These options show cleared. Their stored values stay as they are until you change "
                   "the options.");

// What the open and save dialogs are told: one filter entry and the configuration extension.
FileDialogOptions ConfigFileDialog(bool fileMustExist)
{
    FileDialogOptions options;
    options.filter = QStringLiteral("Morvel config files (*.mvcfg)|*.mvcfg");
    options.defaultExtension = QStringLiteral("mvcfg");
    options.fileMustExist = fileMustExist;
    return options;
}

std::optional<QStringList> &CommandLineOverride()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

} // namespace

bool TfrmMain::FileExists(const QString &FileName)
{
    // Symbolic links are followed; a folder is no file.
    const QFileInfo info(FileName);
    return info.exists() && !info.isDir();
}

QString TfrmMain::ConfigFileName(const QString &FileName)
{
    // The extension is the part of the file name from its last dot on; a name without one (or a
    // name whose only dot leads it, as ".config") gets the extension appended.
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return (dot > slash + 1 ? FileName.left(dot) : FileName) + ConfigExtension;
}

QStringList TfrmMain::CommandLineArguments()
{
    if (CommandLineOverride())
        return *CommandLineOverride();
    return QCoreApplication::arguments().mid(1);
}

void TfrmMain::SetCommandLineArguments(std::optional<QStringList> Arguments)
{
    CommandLineOverride() = std::move(Arguments);
}

void TfrmMain::FileOpenExecute()
{
    const std::optional<QString> chosen = Dialogs().OpenFile(ConfigFileDialog(true));
    if (!chosen)
        return;
    OpenConfigFile(*chosen);
}

void TfrmMain::FileNewExecute()
{
    const std::optional<QString> chosen = Dialogs().SaveFile(ConfigFileDialog(false));
    if (!chosen)
        return;
    const QString Name = ConfigFileName(*chosen);
    const bool exists = FileExists(Name);
    if (exists && Dialogs().Ask(TranslateText(strFileExists), DialogKind::Confirmation,
                                DialogButton::Yes | DialogButton::No, DialogButton::Yes) != DialogButton::Yes)
        return;
    // Creating closes the open configuration: its pending changes are saved first, and when they are
    // refused nothing is replaced unless the user discards them.
    if (!SavedOrDiscarded([this] { SaveConfig(); }))
        return;
    if (exists) {
        QFile file(Name);
        if (!file.remove())
            throw EInOutError(QStringLiteral("Cannot delete file \"%1\". %2").arg(Name, file.errorString()));
    }
    DM->CreateConfig(Name);
    OpenConfigFile(Name);
}

void TfrmMain::FileSaveExecute()
{
    SaveConfig();
    // Told at the user's own saves; the saves on the way to another file or out of the window
    // leave the telling to the next open.
    ReportUnreadableOptions();
}

// Posts every dataset of the open configuration that holds a pending insert or edit. Text still in
// an edit that writes its field only when left (the user pressed Ctrl+S or closed the window without
// leaving it) is part of what is saved.
void TfrmMain::SaveConfig()
{
    ControlLink::CommitPendingEdits(this);
    DM->PostPending();
}

// The links keep what they could not show, each time they show their field, so the notice comes
// once per open or save however often the controls are shown the rows meanwhile.
void TfrmMain::ReportUnreadableOptions()
{
    QStringList lines;
    for (const FieldLink *link : findChildren<FieldLink *>())
        if (!link->UnreadableValue().isEmpty())
            lines << QStringLiteral("%1.%2: %3")
                         .arg(link->Field()->DataSet()->UpdateTable(), link->Field()->FieldName(),
                              link->UnreadableValue());
    if (lines.isEmpty())
        return;
    lines.sort();
    Dialogs().ShowMessage(
        TranslateText(strUnreadableOptions).arg(DM->Connection->Database(), lines.join(u'\n')));
}

bool TfrmMain::SavedOrDiscarded(const std::function<void()> &Save)
{
    if (ErrorBoundary::Run(Save))
        return true;
    // Nothing is dropped unless the user says so; the safe answer is the default.
    return Dialogs().Ask(TranslateText(strDiscardUnsavedChanges), DialogKind::Confirmation,
                         DialogButton::Yes | DialogButton::No, DialogButton::No) == DialogButton::Yes;
}

void TfrmMain::OpenConfigFile(const QString &FileName)
{
    // Opening closes the configuration open until now: its pending changes are saved first, and
    // when they are refused the window stays on it unless the user discards them.
    if (!SavedOrDiscarded([this] { SaveConfig(); }))
        return;
    DM->OpenConfig(FileName);
    Settings->MRU()->Add(QString(), FileName);
    AutoConfigChange();
    ShowEditor();
    ui->lblAddDivision->setVisible(DM->qDivision->IsEmpty());
    // The main menu's "Recent" stays in use after the welcome page is gone; it shows the new entry.
    FillRecentList();
    ReportUnreadableOptions();
    // A record whose details could not be read shows none; the rest of the file is open.
    if (const std::exception_ptr finding = DM->TakeOpenFinding())
        ErrorBoundary::Run([&] { std::rethrow_exception(finding); });
    // Keys typed next go to the page chooser, never into an option edit of the file just opened,
    // whatever had the focus before. In a window not yet active again after the file dialog, this
    // is the control that gets the focus when the activation comes back.
    ui->lvMenu->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::OpenCommandLineFile()
{
    const QStringList arguments = CommandLineArguments();
    if (!arguments.isEmpty() && FileExists(arguments.first()))
        OpenConfigFile(arguments.first());
}

// Names the open file in the status bar and, the first time, swaps the welcome page for the editor.
void TfrmMain::ShowEditor()
{
    m_configFileNameText = DM->Connection->Database();
    ui->lblConfigFileName->setText(m_configFileNameText);
    if (ui->ltWelcome->isHidden())
        return;
    ui->StatusBar->show();
    ui->ltWelcome->hide();
    ui->tcMain->show();
    for (QAction *action : {ui->CourseAdd, ui->DivisionAdd, ui->GroupAdd, ui->CourseGroupAdd})
        action->setEnabled(true);
    ui->tbMain->show();
    ui->lvMenu->show();
    // The side list shows the pages' stored texts.
    for (int i = 0; i < ui->tcMain->count(); ++i)
        new QListWidgetItem(Images::sideImage(i), ui->tcMain->tabText(i), ui->lvMenu);
    ui->lvMenu->setCurrentRow(0);
    ui->tcMain->setCurrentIndex(0);
    // The focus was on the welcome page, which is gone; it starts on the page chooser.
    ui->lvMenu->setFocus(Qt::OtherFocusReason);
}
