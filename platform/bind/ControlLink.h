// Ties one field of a dataset to one control, both ways: a check box to a Boolean field, a line edit
// to a text field. Write::OnEachChange (Track) writes the field on every change the user makes;
// Write::OnCommit writes it when the edit is committed (it loses the focus or the user presses
// Enter) or when code calls ControlChanged. The control follows the field whenever the dataset's row
// or the field's value changes, and shows nothing (unchecked, empty) while the dataset is closed.
//
// Writing puts a browsing dataset into edit state first; a closed dataset takes nothing.
//
// An edit written on commit holds typed text that its field does not have until the edit is left. A
// save or a close does not leave it, so whatever posts a window's datasets first calls
// CommitPendingEdits on that window.
#pragma once

#include "FieldLink.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;

class ControlLink : public FieldLink
{
    Q_OBJECT
public:
    // When the control's value goes into the field.
    enum class Write {
        OnEachChange, // every change the user makes (Track)
        OnCommit,     // when the edit is left or Enter is pressed, or when code calls ControlChanged
    };

    ControlLink(DbField *field, QCheckBox *control, Write write, QObject *parent = nullptr);
    ControlLink(DbField *field, QLineEdit *control, Write write, QObject *parent = nullptr);
    ~ControlLink() override;

    QWidget *Control() const { return m_control; }
    Write WriteMode() const { return m_write; }

    // Writes the control's value into the field now.
    void WriteControl();
    void ReadField() override;

    // Whether the control holds text that its field does not have yet: an edit written on commit,
    // between the user's typing (or code setting its text) and the commit.
    bool HasPendingText() const;

    // Tells the link of control that the control's value changed, so the field receives it at once.
    // Does nothing for a control without a link.
    static void ControlChanged(QWidget *control);

    // Every link written on commit whose control lies inside scope and holds pending text writes it
    // into its field now, putting the field's dataset into edit state as needed. Raises what a write
    // raises; the texts not written yet stay in their controls.
    static void CommitPendingEdits(const QWidget *scope);

private:
    void onControlEdited(bool committed);
    // The write itself; the caller has set m_quiet.
    void Store();

    QPointer<QWidget> m_control;
    QCheckBox *m_checkBox = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    Write m_write;
};
