// The dialogs the editor asks the user through: questions with Yes/No/Cancel buttons, notices,
// error reports, and the file and folder choosers. Handlers never open a modal window directly;
// they go through the service in force, so tests can answer every question from a script.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class DialogButton { None = 0x0, Yes = 0x1, No = 0x2, Cancel = 0x4, Ok = 0x8 };
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

enum class DialogKind { Information, Warning, Error, Confirmation };

// What a file chooser is told. The filter is in the "Caption|pattern" form, several entries joined by "|".
struct FileDialogOptions {
    QString caption;
    QString defaultExtension; // without the dot
    QString filter;
    QString fileName; // proposed name or starting folder, may be empty
    bool fileMustExist = false;
};

class DialogService
{
public:
    virtual ~DialogService();

    // A modal question; answers the button pressed. Closing the window counts as Cancel where Cancel is
    // offered, else as No, else as the only button.
    virtual DialogButton Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                             DialogButton defaultButton) = 0;
    // A notice with an OK button.
    virtual void ShowMessage(const QString &text) = 0;
    // An error report under its own caption.
    virtual void ShowError(const QString &caption, const QString &text) = 0;
    // The chosen file, or nothing when the user cancels.
    virtual std::optional<QString> OpenFile(const FileDialogOptions &options) = 0;
    virtual std::optional<QString> SaveFile(const FileDialogOptions &options) = 0;
    // The chosen folder, or nothing when the user cancels.
    virtual std::optional<QString> ChooseFolder(const QString &caption, const QString &root,
                                                const QString &start) = 0;

    // Splits a "Caption|pattern|Caption|pattern" filter into the "Caption (pattern)" entries Qt shows.
    static QStringList FilterEntries(const QString &filter);
};

// The service in force. Until one is installed, the Qt dialogs are used.
DialogService &Dialogs();

// Puts a service in force for the lifetime of this guard, then restores the one before.
class ScopedDialogService
{
public:
    explicit ScopedDialogService(DialogService &service);
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService &) = delete;
    ScopedDialogService &operator=(const ScopedDialogService &) = delete;

private:
    DialogService *m_previous;
};
