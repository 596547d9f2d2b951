// The dialog service on Qt's own modal dialogs, parented to the active window and run like every
// modal window (ModalRunner), so the focus goes back where it was when they close.
#pragma once

#include "DialogService.h"

class QtDialogService : public DialogService
{
public:
    DialogButton Ask(const QString &text, DialogKind kind, DialogButtons buttons,
                     DialogButton defaultButton) override;
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &caption, const QString &text) override;
    std::optional<QString> OpenFile(const FileDialogOptions &options) override;
    std::optional<QString> SaveFile(const FileDialogOptions &options) override;
    std::optional<QString> ChooseFolder(const QString &caption, const QString &root,
                                        const QString &start) override;
};
