// The edit dialog of divisions, groups and courses: title, path, notes and the enabled flag of the
// current row of one of the data module's record datasets. OK is offered only while title and path
// both hold a character above the blank.
#pragma once

#include "DataModule.h"

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui
{
class TfrmDlgEdit;
}
class ControlLink;
class DbDataSet;

class TfrmDlgEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDlgEdit(QWidget *parent = nullptr);
    ~TfrmDlgEdit() override;

    // Edits the current row of the kind's dataset in a dialog of its own and leaves that row posted
    // (OK) or cancelled (anything else; an appended row disappears again). Callers put the row in the
    // wanted state first: an appended row to add, the current row to edit. A refused post raises the
    // database error after the dialog is gone, and the row keeps its state and the entered values.
    static void EditDataSet(TDlgEditType DlgType);

    // The dataset whose current row the controls show and edit (the binding source's dataset).
    DbDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(DbDataSet *dataSet);

    // Writes the text still pending in the dialog's edits into their fields, as leaving them does.
    // The row is then ready to post.
    void CommitEdits();

    // Re-evaluates the two warnings and the OK button from the texts of the title and path edits.
    void ValidateInput();

    // Whether a text holds anything but blanks and control characters (codes 32 and below).
    static bool HasContent(const QString &text);

private:
    void edTitleChangeTracking();
    void edPathChangeTracking();
    void btnBrowseClick();

    std::unique_ptr<Ui::TfrmDlgEdit> ui;
    DbDataSet *m_dataSet = nullptr;
    // The links of the title, path, notes and enabled controls, in that order: both ways, written
    // when the control is left.
    QList<ControlLink *> BL;
};
