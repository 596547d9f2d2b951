// Ties one field of a dataset to one control, both ways: a check box to a Boolean field, a line edit
// to a text field. With Track the field is written on every change the user makes; without it, when
// the edit is committed (it loses the focus or the user presses Enter) or when code calls
// ControlChanged. The control follows the field whenever the dataset's row or the field's value
// changes, and shows nothing (unchecked, empty) while the dataset is closed.
//
// Writing puts a browsing dataset into edit state first; a closed dataset takes nothing.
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
    ControlLink(DbField *field, QCheckBox *control, bool track, QObject *parent = nullptr);
    ControlLink(DbField *field, QLineEdit *control, bool track, QObject *parent = nullptr);
    ~ControlLink() override;

    QWidget *Control() const { return m_control; }
    bool Track() const { return m_track; }

    // Writes the control's value into the field now.
    void WriteControl();
    void ReadField() override;

    // Tells the link of control that the control's value changed, so the field receives it at once.
    // Does nothing for a control without a link.
    static void ControlChanged(QWidget *control);

private:
    void onControlEdited(bool committed);

    QPointer<QWidget> m_control;
    QCheckBox *m_checkBox = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    bool m_track;
};
