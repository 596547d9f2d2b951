// Adding, editing and deleting records, and the courses of a group.
#include "Courses.h"
#include "DataModule.h"
#include "DlgEdit.h"
#include "Main.h"
#include "ui_Main.h"

#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/DialogService.h>
#include <ui/ErrorBoundary.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>
#include <ui/TranslationTable.h>

#include <functional>

namespace
{

// The delete questions. "%s" stands for the item's text.
const char *const strConfirmDelDivision = "A division \"%s\" contain some groups. Delete division?";
const char *const strConfirmDeleteGroup = "A group \"%s\" contain some courses. Delete group?";
const char *const strConfirmDeleteCourse = "A course \"%s\" is used. Delete course?";

// A question is translated first and formatted afterwards: the translation decides where the title
// goes, and a translation without a place for it shows no title.
QString FormatQuestion(const char *question, const QString &title)
{
    QString text = TranslateText(QString::fromUtf8(question));
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, title);
    return text;
}

// Starts a transaction and runs work, which ends it with a commit. Should anything in work fail,
// all it did in the transaction is rolled back, so a run never leaves half its changes behind, and
// the error is shown. Answers whether work succeeded.
bool RunTransaction(const std::function<void()> &work)
{
    DbConnection *connection = DM->Connection;
    connection->StartTransaction();
    try {
        work();
        return true;
    } catch (...) {
        if (connection->InTransaction())
            ErrorBoundary::Run([connection] { connection->Rollback(); });
        ErrorBoundary::ReportCurrentException();
        return false;
    }
}

void Reopen(DbDataSet *dataSet)
{
    dataSet->Close();
    dataSet->Open();
}

// One delete run over the ticked items of a record list, closed by the kind's closing routine.
void DeleteTicked(TfrmMain &window, ListView *list, DbDataSet *dataSet, TDlgEditType kind,
                  const char *question, const QStringList &statements, void (TfrmMain::*closing)())
{
    const bool done = RunTransaction([&] {
        // From the bottom up; a record that others depend on is deleted only when the user agrees.
        for (int i = list->count() - 1; i >= 0; --i) {
            if (!list->IsChecked(i))
                continue;
            const int id = list->Tag(i);
            DialogButton answer = DialogButton::Yes;
            if (DM->GetDependedRecordsCount(kind, id) > 0)
                answer = Dialogs().Ask(FormatQuestion(question, list->Text(i)), DialogKind::Confirmation,
                                       DialogButton::Yes | DialogButton::No | DialogButton::Cancel,
                                       DialogButton::Yes);
            if (answer == DialogButton::Cancel)
                break; // the items above are left alone; what was deleted so far is kept
            if (answer == DialogButton::Yes)
                for (const QString &sql : statements)
                    DM->Connection->ExecSQL(sql, QVariantList{id});
        }
        (window.*closing)();
    });
    // After a failed run the list shows again what the file holds.
    if (!done)
        Reopen(dataSet);
}

// The current group, whose key the link statements take: a stored row of the groups dataset.
bool HasCurrentGroup()
{
    return DM->qGroup->Active() && DM->qGroup->CurrentRow() >= 0 && !DM->qGroupGroupID->IsNull();
}

} // namespace

// ---- Adding and editing ---------------------------------------------------------------------------

void TfrmMain::DivisionAddExecute()
{
    DM->qDivision->Append();
    if (!ui->lblAddDivision->isHidden())
        ui->lblAddDivision->hide();
    TfrmDlgEdit::EditDataSet(detDivisions);
}

void TfrmMain::GroupAddExecute()
{
    DM->qGroup->Append();
    TfrmDlgEdit::EditDataSet(detGroups);
}

void TfrmMain::CourseAddExecute()
{
    // The course list shows the appended row as its current item, so the edit action's rule holds
    // for it, also when the list was empty before.
    DM->qCourse->Append();
    Execute(ui->CourseEdit);
}

void TfrmMain::CourseEditExecute()
{
    TfrmDlgEdit::EditDataSet(detCourses);
}

void TfrmMain::DivisionEditExecute()
{
    TfrmDlgEdit::EditDataSet(detDivisions);
}

void TfrmMain::GroupEditExecute()
{
    TfrmDlgEdit::EditDataSet(detGroups);
}

// ---- Deleting -------------------------------------------------------------------------------------

void TfrmMain::DivisionDelExecute()
{
    DeleteTicked(*this, ui->lvDivisions, DM->qDivision, detDivisions, strConfirmDelDivision,
                 {QStringLiteral("DELETE FROM Divisions WHERE DivisionID=:DivisionID")},
                 &TfrmMain::CommitAndReopenDivisions);
}

void TfrmMain::GroupDelExecute()
{
    DeleteTicked(*this, ui->lvGroups, DM->qGroup, detGroups, strConfirmDeleteGroup,
                 {QStringLiteral("DELETE FROM Groups WHERE GroupID=:GroupID")},
                 &TfrmMain::CommitAndReopenGroups);
}

void TfrmMain::CourseDelExecute()
{
    DeleteTicked(*this, ui->lvCourses, DM->qCourse, detCourses, strConfirmDeleteCourse,
                 {QStringLiteral("DELETE FROM GroupsCourses WHERE CourseID=:CourseID"),
                  QStringLiteral("DELETE FROM Courses WHERE CourseID=:CourseID")},
                 &TfrmMain::CommitAndReopenCourses);
}

void TfrmMain::CommitAndReopenDivisions()
{
    DM->Connection->Commit();
    Reopen(DM->qDivision);
}

void TfrmMain::CommitAndReopenGroups()
{
    DM->Connection->Commit();
    Reopen(DM->qGroup);
}

void TfrmMain::CommitAndReopenCourses()
{
    DM->Connection->Commit();
    Reopen(DM->qCourse);
}

// ---- Courses of a group ---------------------------------------------------------------------------

void TfrmMain::CourseGroupAddExecute()
{
    // Links belong to a stored group: without one there is nothing to add courses to.
    if (!HasCurrentGroup())
        return;
    {
        TfrmCourses picker(this);
        if (ModalRunner::Exec(picker) == QDialog::Accepted) {
            ListView *courses = picker.lvCourses();
            RunTransaction([&] {
                const int groupId = int(DM->qGroupGroupID->AsInteger());
                for (int i = 0; i < courses->count(); ++i) {
                    if (!courses->IsChecked(i))
                        continue;
                    const int courseId = courses->Tag(i);
                    // The table takes the same pair twice; the editor never writes it twice.
                    if (!DM->IsCourseInGroup(groupId, courseId))
                        DM->Connection->ExecSQL(
                            QStringLiteral(
                                "INSERT INTO GroupsCourses (GroupID, CourseID) VALUES (:GroupID, :CourseID)"),
                            QVariantList{groupId, courseId});
                }
                DM->Connection->Commit();
            });
        }
    }
    Reopen(DM->qGroupCourses);
}

void TfrmMain::CourseGroupDelExecute()
{
    RunTransaction([&] {
        for (int i = ui->lvGroupCourses->count() - 1; i >= 0; --i) {
            if (!ui->lvGroupCourses->IsChecked(i))
                continue;
            DM->Connection->ExecSQL(
                QStringLiteral("DELETE FROM GroupsCourses WHERE GroupID=:GroupID and CourseID=:CourseID"),
                QVariantList{int(DM->qGroupGroupID->AsInteger()), ui->lvGroupCourses->Tag(i)});
        }
        DM->Connection->Commit();
    });
    Reopen(DM->qGroupCourses);
}
