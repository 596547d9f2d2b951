// Ties a combo box with fixed items to a field through the field's text: the box shows as selected
// the item whose text equals the field's display text (none when no item matches or the dataset is
// closed), and choosing an item writes the item's text through the field's text setter at once.
#pragma once

#include <QComboBox>
#include <QObject>
#include <QPointer>

class DbField;

class ComboBoxLink : public QObject
{
    Q_OBJECT
public:
    ComboBoxLink(DbField *field, QComboBox *control, QObject *parent = nullptr);

    DbField *Field() const { return m_field; }
    QComboBox *Control() const { return m_control; }

    void ReadField();
    void WriteControl();

private:
    DbField *m_field;
    QPointer<QComboBox> m_control;
    bool m_reading = false;
};
