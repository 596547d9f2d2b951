#include "DlgEdit.h"

#include "ui_DlgEdit.h"

#include "db/DbDataSet.h"
#include "db/DbField.h"
#include "ui/DialogService.h"
#include "ui/ErrorBoundary.h"
#include "ui/ModalRunner.h"
#include "ui/TranslationTable.h"

#include <QApplication>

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

} // namespace

TfrmDlgEdit::TfrmDlgEdit(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmDlgEdit>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Room for the ellipsis button inside the path edit, so typed text never runs under it.
    ui->edPath->setTextMargins(0, 0, ui->btnBrowse->width() + 2, 0);
    ui->edTitle->setFocus();

    m_links = {{QStringLiteral("Title"), ui->edTitle, nullptr},
               {QStringLiteral("Path"), ui->edPath, nullptr},
               {QStringLiteral("Notes"), ui->edNotes, nullptr},
               {QStringLiteral("Enabled"), nullptr, ui->cbEnabled}};
    for (const FieldLink &link : std::as_const(m_links)) {
        if (link.edit)
            connect(link.edit, &QLineEdit::editingFinished, this,
                    [this, link] { ErrorBoundary::Run([&] { CommitControl(link); }); });
        else
            connect(link.check, &QCheckBox::clicked, this,
                    [this, link] { ErrorBoundary::Run([&] { CommitControl(link); }); });
    }
    connect(ui->edTitle, &QLineEdit::textChanged, this, &TfrmDlgEdit::edTitleChangeTracking);
    connect(ui->edPath, &QLineEdit::textChanged, this, &TfrmDlgEdit::edPathChangeTracking);
    connect(ui->btnBrowse, &QToolButton::clicked, this,
            [this] { ErrorBoundary::Run([this] { btnBrowseClick(); }); });

    // The form shows the divisions until it is told which records to edit.
    if (DM)
        SetDataSet(DM->qDivision);
}

TfrmDlgEdit::~TfrmDlgEdit() = default;

void TfrmDlgEdit::EditDataSet(TDlgEditType DlgType)
{
    const EditKind kind = KindOf(DlgType);
    DbDataSet *dataSet = DM->*kind.dataSet;

    auto dialog = std::make_unique<TfrmDlgEdit>(QApplication::activeWindow());
    dialog->SetDataSet(dataSet);
    dialog->setWindowTitle(TranslateText(QString::fromLatin1(kind.caption)));
    dataSet->Edit();
    if (ModalRunner::Exec(*dialog) == QDialog::Accepted) {
        dialog->CommitEdits();
        dialog.reset();
        dataSet->Post();
    } else {
        dialog.reset();
        dataSet->Cancel();
    }
}

void TfrmDlgEdit::SetDataSet(DbDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    m_dataSet = dataSet;
    if (m_dataSet) {
        auto refill = [this] { FillControls(); };
        m_dataSetConnections << connect(m_dataSet, &DbDataSet::rowsReset, this, refill)
                             << connect(m_dataSet, &DbDataSet::currentRowChanged, this, refill)
                             << connect(m_dataSet, &DbDataSet::stateChanged, this, refill)
                             << connect(m_dataSet, &DbDataSet::fieldValueChanged, this,
                                        [this](DbField *field) {
                                            for (const FieldLink &link : std::as_const(m_links))
                                                if (FieldOf(link) == field)
                                                    FillControl(link);
                                        });
    }
    FillControls();
}

DbField *TfrmDlgEdit::FieldOf(const FieldLink &link) const
{
    return m_dataSet ? m_dataSet->FindField(link.fieldName) : nullptr;
}

void TfrmDlgEdit::FillControl(const FieldLink &link)
{
    DbField *field = FieldOf(link);
    const bool hasRow = field && m_dataSet->Active() && m_dataSet->CurrentRow() >= 0;
    if (link.edit) {
        const QString text = hasRow ? field->AsString() : QString();
        // Setting the same text again would move the cursor and report a change that is none.
        if (link.edit->text() != text)
            link.edit->setText(text);
    } else {
        link.check->setChecked(hasRow && field->AsBoolean());
    }
}

void TfrmDlgEdit::FillControls()
{
    for (const FieldLink &link : std::as_const(m_links))
        FillControl(link);
}

void TfrmDlgEdit::CommitControl(const FieldLink &link)
{
    DbField *field = FieldOf(link);
    if (!field || !m_dataSet->Active() || m_dataSet->CurrentRow() < 0)
        return;
    if (link.edit) {
        if (link.edit->text() != field->AsString())
            field->SetAsString(link.edit->text());
    } else if (link.check->isChecked() != field->AsBoolean()) {
        field->SetAsBoolean(link.check->isChecked());
    }
}

void TfrmDlgEdit::CommitEdits()
{
    for (const FieldLink &link : std::as_const(m_links))
        CommitControl(link);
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
