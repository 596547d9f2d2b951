// The common ground of the links that tie one field to one control: the control is shown the field
// afresh whenever the dataset's rows, current row, state or the field's value change, and a write
// first puts a browsing dataset into edit state.
#pragma once

#include <QObject>

class DbField;

class FieldLink : public QObject
{
    Q_OBJECT
public:
    DbField *Field() const { return m_field; }

    // Shows the field's value in the control now.
    virtual void ReadField() = 0;

protected:
    FieldLink(DbField *field, QObject *parent);

    // Whether the field has a value to show: the dataset is open and on a row.
    bool HasValue() const;
    // Makes the field writable: a browsing dataset with a current row goes into edit state. Answers
    // false when there is nothing to write to (the dataset is closed or empty).
    bool PrepareForWrite();

    DbField *m_field;
    // Set while the link itself moves a value, so the notices it causes are not echoed back.
    bool m_quiet = false;
};
