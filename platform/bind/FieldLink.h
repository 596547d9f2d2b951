// The common ground of the links that tie one field to one control: the control is shown the field
// afresh whenever the dataset's rows, current row, state or the field's value change, and a write
// first puts a browsing dataset into edit state.
//
// A value the control cannot show (a Boolean field holding 'maybe') is not reported at each showing:
// the control shows nothing, the link keeps the conversion error as its unreadable value, and the
// window reports the unreadable values of one open or save together. The stored value stays as it is
// until the user changes the control.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DbField;

class FieldLink : public QObject
{
    Q_OBJECT
public:
    DbField *Field() const { return m_field; }

    // Shows the field's value in the control now.
    virtual void ReadField() = 0;

    // The conversion error of the value last shown, when the control could not show it; empty when
    // the control shows the field's value.
    const QString &UnreadableValue() const { return m_unreadable; }

protected:
    FieldLink(DbField *field, QObject *parent);

    // Whether the field has a value to show: the dataset is open and on a row.
    bool HasValue() const;
    // Makes the field writable: a browsing dataset with a current row goes into edit state. Answers
    // false when there is nothing to write to (the dataset is closed or empty).
    bool PrepareForWrite();
    // Runs show, which puts the field's value into the control. A conversion error becomes the
    // unreadable value; any other error goes to the error boundary.
    void ShowValue(const std::function<void()> &show);

    DbField *m_field;
    // Set while the link itself moves a value, so the notices it causes are not echoed back.
    bool m_quiet = false;
    QString m_unreadable;
};
