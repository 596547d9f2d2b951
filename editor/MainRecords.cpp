// Adding, editing and deleting records, and the courses of a group.
#include "Courses.h"
#include "DataModule.h"
#include "DlgEdit.h"
#include "Main.h"
#include "ui_Main.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/DialogService.h>
#include <ui/ErrorBoundary.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>
#include <ui/TranslationTable.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace
{

// The delete questions. "%s" stands for the item's text.
const char *const strConfirmDelDivision = "A division \"%s\" contain some groups. Delete division?";
const char *const strConfirmDeleteGroup = "A group \"%s\" contain some courses. Delete group?";
const char *const strConfirmDeleteCourse = "A course \"%s\" is used. Delete course?";

// A run reads its list again at the end, which drops a record whose save was refused; "%1" stands
// for the record's title as typed.
const char *const strUnsavedDiscarded =
    "\"%1\" has not been saved: the list is read again after the delete, which discards it. Delete anyway?";

// Choosing another division reads its groups in place of the division's own, which drops a group
// whose save was refused; "%1" stands for the group's title as typed.
const char *const strUnsavedGroupLeft =
    "\"%1\" has not been saved: the groups are read again for another division, which discards it. "
    "Leave this division anyway?";

// A ticked item whose record the file no longer holds ends the run; "%1" stands for the item's text.
const char *const strNotStored = "\"%1\" is no longer in the configuration. Nothing was deleted.";
const char *const strNotLinked = "The group no longer has the course \"%1\". No link was removed.";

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

// Hands a run's work to the data module as one unit, which commits it or, should anything fail, rolls
// all of it back; the error is shown. Answers whether the work was committed.
bool RunAsOneUnit(const std::function<void()> &work)
{
    return ErrorBoundary::Run([&] { DM->RunInTransaction(work); });
}

// A ticked item of a list: its record's key and the text it shows. A pending item stands for the row
// being appended to the list's dataset, whose post was refused: it has no record in the file, and its
// tag names none.
struct TickedItem {
    TDM::Key key;
    QString text;
    bool pending = false;
};

enum class Visit { TopDown, BottomUp };

// The items the user sees ticked. dataSet is the one the list shows, if it may hold a pending row.
QList<TickedItem> TickedItems(const ListView *list, Visit order, const DbDataSet *dataSet = nullptr)
{
    const int pendingRow = dataSet && dataSet->State() == DbDataSetState::Insert ? dataSet->CurrentRow() : -1;
    QList<TickedItem> ticked;
    for (int row : list->CheckedRows())
        ticked.append({list->Tag(row), list->Text(row), row == pendingRow});
    if (order == Visit::BottomUp)
        std::reverse(ticked.begin(), ticked.end());
    return ticked;
}

TDM::KeyList Keys(const QList<TickedItem> &items)
{
    TDM::KeyList keys;
    keys.reserve(items.size());
    for (const TickedItem &item : items)
        keys.append(item.key);
    return keys;
}

bool IsPending(const DbDataSet *dataSet)
{
    return dataSet->State() == DbDataSetState::Insert || dataSet->State() == DbDataSetState::Edit;
}

// Whether the user lets the run's reread drop the records still pending in the datasets it reads
// again: the list's own, unless ticked (which discards it as asked), and the details that follow it.
// Nothing is dropped without a word; No leaves everything as it is.
bool UnsavedMayGo(const ListView *list, DbDataSet *dataSet, DbDataSet *details)
{
    for (DbDataSet *reread : {dataSet, details}) {
        if (!reread || !IsPending(reread))
            continue;
        if (reread == dataSet && list->CheckedRows().contains(dataSet->CurrentRow()))
            continue;
        const QString title = reread->FieldByName(QStringLiteral("Title"))->AsString();
        if (Dialogs().Ask(QString::fromUtf8(strUnsavedDiscarded).arg(title), DialogKind::Confirmation,
                          DialogButton::Yes | DialogButton::No, DialogButton::No) != DialogButton::Yes)
            return false;
    }
    return true;
}

// One delete run over the ticked items of a record list, closed by the kind's closing routine, which
// reads the list again, and with it details, if given.
void DeleteTicked(TfrmMain &window, ListView *list, DbDataSet *dataSet, TDlgEditType kind,
                  const char *question,
                  void (TDM::*deleteRecords)(const TDM::KeyList &, const TDM::StoredRows &),
                  void (TfrmMain::*closing)(), DbDataSet *details = nullptr)
{
    if (!UnsavedMayGo(list, dataSet, details))
        return;
    bool discardPending = false;
    const bool done = RunAsOneUnit([&] {
        const QList<TickedItem> ticked = TickedItems(list, Visit::BottomUp, dataSet);
        // One query inside the transaction answers for every ticked record, and the records the
        // user lets go are deleted together before the commit, so a run reads the tables once
        // however many records it deletes: the delete takes the stored records the count found.
        TDM::KeyList stored;
        for (const TickedItem &item : ticked)
            if (!item.pending)
                stored.append(item.key);
        TDM::StoredRows storedRows;
        const QHash<TDM::Key, int> counts = DM->GetDependedRecordsCounts(kind, stored, &storedRows);
        TDM::KeyList deleted;
        // From the bottom up; a record that others depend on is deleted only when the user agrees.
        for (const TickedItem &item : ticked) {
            // A row that was never stored has nothing depending on it: it is let go unasked.
            if (item.pending) {
                discardPending = true;
                continue;
            }
            const auto count = counts.constFind(item.key);
            if (count == counts.cend())
                DM->RaiseNotStored(QString::fromUtf8(strNotStored).arg(item.text));
            DialogButton answer = DialogButton::Yes;
            if (*count > 0)
                answer = Dialogs().Ask(FormatQuestion(question, item.text), DialogKind::Confirmation,
                                       DialogButton::Yes | DialogButton::No | DialogButton::Cancel,
                                       DialogButton::Yes);
            if (answer == DialogButton::Cancel)
                break; // the items above are left alone; what was let go so far is deleted
            if (answer == DialogButton::Yes)
                deleted.append(item.key);
        }
        (DM->*deleteRecords)(deleted, storedRows);
    });
    // Committed or rolled back, the lists show what the file holds.
    if (done) {
        if (discardPending)
            ErrorBoundary::Run([&] { dataSet->Cancel(); });
        (window.*closing)();
    } else {
        DM->Reopen(dataSet);
    }
}

} // namespace

// ---- Adding and editing ---------------------------------------------------------------------------

void TfrmMain::DivisionAddExecute()
{
    // The new division has no groups: they are read for it at once.
    if (!UnsavedGroupMayGo())
        return;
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

bool TfrmMain::UnsavedGroupMayGo()
{
    if (!IsPending(DM->qGroup))
        return true;
    const QString title = DM->qGroupTitle->AsString();
    return Dialogs().Ask(QString::fromUtf8(strUnsavedGroupLeft).arg(title), DialogKind::Confirmation,
                         DialogButton::Yes | DialogButton::No, DialogButton::No) == DialogButton::Yes;
}

// ---- Deleting -------------------------------------------------------------------------------------

void TfrmMain::DivisionDelExecute()
{
    DeleteTicked(*this, ui->lvDivisions, DM->qDivision, detDivisions, strConfirmDelDivision,
                 &TDM::DeleteDivisions, &TfrmMain::CommitAndReopenDivisions, DM->qGroup);
}

void TfrmMain::GroupDelExecute()
{
    DeleteTicked(*this, ui->lvGroups, DM->qGroup, detGroups, strConfirmDeleteGroup, &TDM::DeleteGroups,
                 &TfrmMain::CommitAndReopenGroups);
}

void TfrmMain::CourseDelExecute()
{
    DeleteTicked(*this, ui->lvCourses, DM->qCourse, detCourses, strConfirmDeleteCourse, &TDM::DeleteCourses,
                 &TfrmMain::CommitAndReopenCourses);
}

// The run's unit of work is committed by the data module; these reread what the run changed. A
// division's groups and a group's courses follow their master; deleted courses also leave the current
// group's course list.

void TfrmMain::CommitAndReopenDivisions()
{
    DM->Reopen(DM->qDivision);
}

void TfrmMain::CommitAndReopenGroups()
{
    DM->Reopen(DM->qGroup);
}

void TfrmMain::CommitAndReopenCourses()
{
    DM->Reopen(DM->qCourse);
    DM->Reopen(DM->qGroupCourses);
}

// ---- Courses of a group ---------------------------------------------------------------------------

void TfrmMain::CourseGroupAddExecute()
{
    // Links belong to a stored group: without one there is nothing to add courses to.
    if (!DM->HasCurrentGroup())
        return;
    {
        TfrmCourses picker(this);
        if (ModalRunner::Exec(picker) == QDialog::Accepted) {
            const TDM::KeyList ticked = Keys(TickedItems(picker.lvCourses(), Visit::TopDown));
            RunAsOneUnit([&] {
                const TDM::Key groupId = DM->qGroupGroupID->AsInteger();
                // The table takes the same pair twice; the editor never writes it twice.
                QSet<TDM::Key> linked = DM->CoursesInGroup(groupId, ticked);
                TDM::KeyList missing;
                for (TDM::Key courseId : ticked)
                    if (!linked.contains(courseId)) {
                        missing.append(courseId);
                        linked.insert(courseId);
                    }
                DM->LinkCoursesToGroup(groupId, missing);
            });
        }
    }
    DM->Reopen(DM->qGroupCourses);
}

void TfrmMain::CourseGroupDelExecute()
{
    RunAsOneUnit([&] {
        const QList<TickedItem> ticked = TickedItems(ui->lvGroupCourses, Visit::BottomUp);
        const TDM::Key groupId = DM->qGroupGroupID->AsInteger();
        const TDM::KeyList courseIds = Keys(ticked);
        // A link that is gone already would otherwise be passed over without a word.
        const QSet<TDM::Key> linked = DM->CoursesInGroup(groupId, courseIds);
        for (const TickedItem &item : ticked)
            if (!linked.contains(item.key))
                DM->RaiseNotStored(QString::fromUtf8(strNotLinked).arg(item.text));
        DM->UnlinkCoursesFromGroup(groupId, courseIds);
    });
    DM->Reopen(DM->qGroupCourses);
}
