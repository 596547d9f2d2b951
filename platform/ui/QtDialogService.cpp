/*
 * Shows the dialog service's message boxes, questions and file and folder choosers with Qt's
 * standard dialogs. Each dialog is parented to ModalRunner::Owner() and run through
 * ModalRunner::Exec, so a runner in force answers in place of the user and the activation goes
 * back afterwards. Message boxes get fixed window flags and a spacer wide enough for their
 * caption. File dialogs are built on the heap by makeFileDialog or ChooseFolder, and runFileDialog
 * then owns and deletes them.
 */
#include "QtDialogService.h"

#include "FixedWindowFlags.h"
#include "ModalRunner.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

namespace
{

QWidget *dialogParent()
{
    // May be null when no window is active and none was handed the activation back; the dialog is
    // then a top-level window.
    return ModalRunner::Owner();
}

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

// Window managers shorten a caption that does not fit the title bar, and a message box sizes itself
// to its text alone. A spacer as wide as the caption in a bold title font, plus room for the title
// bar's buttons, keeps the whole caption readable however short the text.
void fitCaption(QMessageBox &box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // Room for the title bar's buttons scales with the font. With a bold line height of 16 and a
    // caption 200 pixels wide, the spacer is 4*16+40 = 104 plus 200, so 304 pixels.
    const int titleButtons = 4 * QFontMetrics(titleFont).height() + 40;
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleButtons;
    // The spacer goes into a new row below every existing one and spans all columns. Without a
    // grid layout, the box keeps its own width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
}

// A box has one size, fitted to its text.
void fixedSizeHints(QMessageBox &box)
{
    box.setWindowFlags(FixedDialogFlags);
}

int showBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // Ok is the only button, so the result is not looked at by either caller.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, dialogParent());
    fixedSizeHints(box);
    fitCaption(box);
    return ModalRunner::Exec(box);
}

QMessageBox::StandardButton toQt(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes:
        return QMessageBox::Yes;
    case DialogButton::No:
        return QMessageBox::No;
    case DialogButton::Cancel:
        return QMessageBox::Cancel;
    case DialogButton::Ok:
        return QMessageBox::Ok;
    case DialogButton::None:
        break;
    }
    return QMessageBox::NoButton;
}

DialogButton fromQt(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return DialogButton::Yes;
    case QMessageBox::No:
        return DialogButton::No;
    case QMessageBox::Cancel:
        return DialogButton::Cancel;
    case QMessageBox::Ok:
        return DialogButton::Ok;
    default:
        return DialogButton::None;
    }
}

QMessageBox::Icon iconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Information:
        return QMessageBox::Information;
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

QFileDialog *makeFileDialog(const FileDialogOptions &options)
{
    // FilterEntries converts the options' filter into the entries Qt lists in its filter box. An
    // empty fileName leaves the dialog's own starting selection.
    auto *dialog = new QFileDialog(dialogParent(), options.caption);
    dialog->setNameFilters(DialogService::FilterEntries(options.filter));
    dialog->setDefaultSuffix(options.defaultExtension);
    if (!options.fileName.isEmpty())
        dialog->selectFile(options.fileName);
    return dialog;
}

std::optional<QString> runFileDialog(QFileDialog *dialog)
{
    // Owns the dialog from here on, so it is deleted on every return path.
    std::unique_ptr<QFileDialog> owner(dialog);
    // An accepted dialog with nothing selected counts as cancelled.
    if (ModalRunner::Exec(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

} // namespace

DialogButton QtDialogService::Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                                  DialogButton defaultButton)
{
    // The buttons are set after construction, from the flags, so only the requested ones appear.
    QMessageBox box(iconOf(kind), applicationTitle(), text, QMessageBox::NoButton, dialogParent());
    QMessageBox::StandardButtons qtButtons;
    // Other flags in buttons are ignored; None maps to NoButton.
    for (DialogButton b : {DialogButton::Yes, DialogButton::No, DialogButton::Cancel, DialogButton::Ok})
        if (buttons.testFlag(b))
            qtButtons |= toQt(b);
    box.setStandardButtons(qtButtons);
    box.setDefaultButton(toQt(defaultButton));
    fixedSizeHints(box);
    fitCaption(box);
    // A result that matches none of the four buttons becomes None. Example: with Yes|No offered
    // and the box closed without a button, the loop below answers No.
    const DialogButton pressed = fromQt(ModalRunner::Exec(box));
    if (pressed != DialogButton::None)
        return pressed;
    // Closed without a button: the gentlest answer on offer.
    for (DialogButton b : {DialogButton::Cancel, DialogButton::No, DialogButton::Ok, DialogButton::Yes})
        if (buttons.testFlag(b))
            return b;
    // Only when none of the four buttons was requested.
    return DialogButton::None;
}

void QtDialogService::ShowMessage(const QString &text)
{
    showBox(QMessageBox::Information, applicationTitle(), text);
}

void QtDialogService::ShowError(const QString &caption, const QString &text)
{
    showBox(QMessageBox::Critical, caption, text);
}

std::optional<QString> QtDialogService::OpenFile(const FileDialogOptions &options)
{
    QFileDialog *dialog = makeFileDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogService::SaveFile(const FileDialogOptions &options)
{
    QFileDialog *dialog = makeFileDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The caller decides what an existing file means (it asks its own question).
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogService::ChooseFolder(const QString &caption, const QString &root,
                                                     const QString &start)
{
    // An empty start falls back to root as the first folder shown.
    auto *dialog = new QFileDialog(dialogParent(), caption, start.isEmpty() ? root : start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}
