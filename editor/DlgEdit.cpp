#include "DlgEdit.h"

#include "ui_DlgEdit.h"

#include <Morvel.Errors.h>
#include <bind/ControlLink.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <db/DbFinding.h>
#include <ui/DialogService.h>
#include <ui/EmbeddedButton.h>
#include <ui/ErrorBoundary.h>
#include <ui/ModalRunner.h>
#include <ui/TranslationTable.h>

#include <optional>

namespace
{

// What each kind of record edits, and the caption of its dialog.
struct EditKind {
    DbDataSet *TDM::*dataSet;
    const char *caption;
};

EditKind KindOf(TDlgEditType type)
{
    switch (type) {
    case detCourses:
        return {&TDM::qCourse, "Course"};
    case detGroups:
        return {&TDM::qGroup, "Group"};
    case detDivisions:
        break;
    }
    return {&TDM::qDivision, "Division"};
}

// The fields the dialog edits, by name, in the order it shows them.
const char *const EditedFields[] = {"Title", "Path", "Notes", "Enabled"};

// A stored value as the field reads it; as stored where the field cannot read it (a text in a
// Boolean column from another tool, say).
QVariant AsRead(const DbField &field, const QVariant &value)
{
    try {
        return field.Coerce(value);
    } catch (const EConvertError &) {
        return value;
    }
}

// A field's value as the messages quote it.
QString Quoted(const DbField &field, const QVariant &value)
{
    const QVariant read = AsRead(field, value);
    QString text = read.toString();
    if (read.typeId() == QMetaType::Bool)
        text = read.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return QStringLiteral("%1 \"%2\"").arg(field.FieldName(), text);
}

// An edit the file refused because another program changed the record meanwhile stays pending, so
// OK refuses it again as often as it is tried: the finding goes on with what the file holds now and
// how to go on from there. Any other finding (the record gone, a key shared) goes on as it is: none.
std::optional<DbFinding> WithTheWayOn(const DbFinding &finding, DbDataSet &dataSet)
{
    QVector<QVariant> now;
    if (finding.FindingKind() != DbFinding::Kind::ChangedMeanwhile || !dataSet.ReadCurrentRowAsStoredNow(now))
        return std::nullopt;
    QStringList changed;
    for (const char *name : EditedFields) {
        const DbField *field = dataSet.FieldByName(QString::fromLatin1(name));
        const QVariant &stored = now.at(field->Index());
        if (AsRead(*field, stored) != dataSet.ValueAsRead(dataSet.CurrentRow(), field))
            changed << Quoted(*field, stored);
    }
    QString message = finding.Reason();
    if (!changed.isEmpty())
        message += QStringLiteral("\nThe file now holds %1.").arg(changed.join(QStringLiteral(", ")));
    message +=
        QStringLiteral("\nWhat you typed is kept and Edit shows it again, but OK cannot save it over the "
                       "other program's change. Cancel in the edit dialog reads the record as the file "
                       "holds it now; then edit it again.");
    return DbFinding(message, finding.File(), finding.FindingKind());
}

} // namespace

TfrmDlgEdit::TfrmDlgEdit(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmDlgEdit>())
{
    ui->setupUi(this);
    // System menu and minimise only; with one size as both the least and the largest, the window
    // manager offers neither resizing nor maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The ellipsis button sits inside the path edit, typed text never runs under it, and Alt+Down
    // or F4 in the edit presses it.
    EmbeddedButton::Attach(ui->edPath, ui->btnBrowse);
    ui->edTitle->setFocus();
    // The warnings are brown in the default look; a style file gives them a colour that reads on
    // its own background.
    for (QLabel *warning : {ui->lblTitleWarning, ui->lblPathWarning}) {
        QPalette palette = warning->palette();
        palette.setColor(QPalette::WindowText, QColor(165, 42, 42));
        warning->setPalette(palette);
    }

    connect(ui->edTitle, &QLineEdit::textChanged, this, &TfrmDlgEdit::edTitleChangeTracking);
    connect(ui->edPath, &QLineEdit::textChanged, this, &TfrmDlgEdit::edPathChangeTracking);
    connect(ui->btnBrowse, &QToolButton::clicked, this,
            ErrorBoundary::Guarded([this](bool) { btnBrowseClick(); }));

    // The form shows the divisions until it is told which records to edit.
    if (DM)
        SetDataSet(DM->qDivision);
}

TfrmDlgEdit::~TfrmDlgEdit() = default;

void TfrmDlgEdit::EditDataSet(TDlgEditType DlgType)
{
    const EditKind kind = KindOf(DlgType);
    DbDataSet *dataSet = DM->*kind.dataSet;

    auto dialog = std::make_unique<TfrmDlgEdit>(ModalRunner::Owner());
    dialog->SetDataSet(dataSet);
    dialog->setWindowTitle(TranslateText(QString::fromLatin1(kind.caption)));
    dataSet->Edit();
    if (ModalRunner::Exec(*dialog) == QDialog::Accepted) {
        dialog->CommitEdits();
        dialog.reset();
        try {
            dataSet->Post();
        } catch (const DbFinding &finding) {
            if (std::optional<DbFinding> told = WithTheWayOn(finding, *dataSet))
                throw *told;
            throw;
        }
    } else {
        dialog.reset();
        dataSet->Cancel();
    }
}

void TfrmDlgEdit::SetDataSet(DbDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    qDeleteAll(BL);
    BL.clear();
    m_dataSet = dataSet;
    if (!m_dataSet)
        return;
    // The links show the current row at once; the change tracking of the edits validates it.
    auto field = [this](const char *name) { return m_dataSet->FieldByName(QString::fromLatin1(name)); };
    BL << new ControlLink(field("Title"), ui->edTitle, ControlLink::Write::OnCommit, this)
       << new ControlLink(field("Path"), ui->edPath, ControlLink::Write::OnCommit, this)
       << new ControlLink(field("Notes"), ui->edNotes, ControlLink::Write::OnCommit, this)
       << new ControlLink(field("Enabled"), ui->cbEnabled, ControlLink::Write::OnCommit, this);
}

void TfrmDlgEdit::CommitEdits()
{
    ControlLink::CommitPendingEdits(this);
}

bool TfrmDlgEdit::HasContent(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return true;
    return false;
}

void TfrmDlgEdit::ValidateInput()
{
    ui->lblPathWarning->setVisible(!HasContent(ui->edPath->text()));
    ui->lblTitleWarning->setVisible(!HasContent(ui->edTitle->text()));
    ui->btnOK->setEnabled(ui->lblPathWarning->isHidden() && ui->lblTitleWarning->isHidden());
}

void TfrmDlgEdit::edTitleChangeTracking()
{
    ValidateInput();
}

void TfrmDlgEdit::edPathChangeTracking()
{
    ValidateInput();
}

void TfrmDlgEdit::btnBrowseClick()
{
    // The caption stays as written: this chooser is not translated.
    const std::optional<QString> folder =
        Dialogs().ChooseFolder(QStringLiteral("Select a path"), QString(), ui->edPath->text());
    if (folder && m_dataSet)
        m_dataSet->FieldByName(QStringLiteral("Path"))->SetAsString(*folder);
}
