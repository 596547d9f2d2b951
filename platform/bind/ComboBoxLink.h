// Ties a combo box with fixed items to a field through the field's text: the box shows as selected
// the item whose text equals the field's display text (none when no item matches or the dataset is
// closed), and choosing an item writes the item's text through the field's text setter at once.
#pragma once

#include "FieldLink.h"

#include <QComboBox>
#include <QPointer>

class ComboBoxLink : public FieldLink
{
    Q_OBJECT
public:
    ComboBoxLink(DbField *field, QComboBox *control, QObject *parent = nullptr);

    QComboBox *Control() const { return m_control; }

    void ReadField() override;
    void WriteControl();

private:
    QPointer<QComboBox> m_control;
};
