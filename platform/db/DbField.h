// One field (column) of a dataset. Persistent fields are declared before the dataset opens
// (DbDataSet::AddField); a dataset without declared fields makes one per result column at open.
//
// Values are QVariant: a null QVariant is SQL NULL; Boolean fields hold bool (stored as 1/0),
// Integer and AutoInc fields qint64, Float double, Text and Memo QString.
// Reading a value reads the dataset's current row (its edit buffer while in edit or insert
// state); writing needs edit or insert state.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class DbDataSet;

enum class DbFieldType {
    Boolean,
    Integer, // 32/64-bit integer column
    AutoInc, // INTEGER PRIMARY KEY AUTOINCREMENT: read-only, the key that locates the row
    Float,
    Text,
    Memo,   // long text
    Variant // a field made at open for an undeclared column: keeps SQLite's own value type
};

class DbField : public QObject
{
    Q_OBJECT
public:
    DbField(DbDataSet *dataSet, const QString &fieldName, DbFieldType type);

    DbDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_fieldName; }
    DbFieldType DataType() const { return m_type; }
    int Index() const { return m_index; } // position in the dataset's field list

    // A required field refuses a post while NULL, with an error naming the field.
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    // An AutoInc field is the key that locates the row for UPDATE and DELETE. A post never writes a
    // value into it: SQLite fills in a row key, and a key column of another kind gets the next key.
    bool IsKey() const { return m_type == DbFieldType::AutoInc; }
    bool ReadOnly() const { return m_type == DbFieldType::AutoInc; }

    // The value of the current row (or of the row a DbDataSet::ForEachRow visit is on).
    QVariant Value() const;
    // Sets the value of the current row; raises DbDataSetError outside edit or insert state.
    void SetValue(const QVariant &value);
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }

    // Typed reads: NULL reads as 0, false or "". Text that is no number, and a real number outside
    // the 64-bit range (or NaN), raise EConvertError.
    qint64 AsInteger() const;
    bool AsBoolean() const;
    QString AsString() const; // Booleans read as "True"/"False"
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsString(const QString &value);

    // Text form, through the get-text hook when one is set (else AsString()).
    QString Text() const { return GetTextVia(false); }
    QString DisplayText() const { return GetTextVia(true); }
    // Writes a text through the set-text hook when one is set (else SetAsString()).
    void SetText(const QString &text);

    // Hooks: OnGetText(sender, text out, displayText), OnSetText(sender, text).
    using GetTextHandler = std::function<void(DbField &sender, QString &text, bool displayText)>;
    using SetTextHandler = std::function<void(DbField &sender, const QString &text)>;
    GetTextHandler OnGetText;
    SetTextHandler OnSetText;

    // Converts a value read from SQLite or given by a caller to this field's type.
    QVariant Coerce(const QVariant &value) const;

private:
    friend class DbDataSet;
    QString GetTextVia(bool displayText) const;

    DbDataSet *m_dataSet;
    QString m_fieldName;
    DbFieldType m_type;
    int m_index = -1;
    bool m_required = false;
};
