/*
 * Reads and writes one column of a dataset's current row, found by this field's index in the
 * dataset. Every value written passes through Coerce(), which turns it into the field's declared
 * type where it can and keeps it unchanged where it cannot. The As... getters then either convert
 * such a kept value or raise EConvertError. Text goes through the OnGetText and OnSetText handlers
 * when they are set, and otherwise through AsString and SetAsString.
 */
#include "DbField.h"

#include "DbDataSet.h"
#include "DbDataSetError.h"

#include <optional>

namespace
{

// A real number is a 64-bit integer only inside that type's range; beyond it (and for NaN) the cast
// would be undefined, so such a value is no integer.
std::optional<qint64> IntegerOfReal(double value)
{
    // The range is [-2^63, 2^63), and the negated test is what rejects NaN, since every comparison
    // with NaN is false. The cast truncates toward zero: 3.7 gives 3 and -3.7 gives -3.
    constexpr double limit = 9223372036854775808.0; // 2^63, exact as a double
    if (!(value >= -limit && value < limit))
        return std::nullopt;
    return qint64(value);
}

} // namespace

// The dataset becomes the QObject parent, so Qt deletes the field along with its dataset.
DbField::DbField(DbDataSet *dataSet, const QString &fieldName, DbFieldType type)
    : QObject(dataSet), m_dataSet(dataSet), m_fieldName(fieldName), m_type(type)
{
    setObjectName(fieldName);
}

QVariant DbField::Value() const
{
    return m_dataSet->CurrentValue(m_index);
}

void DbField::SetValue(const QVariant &value)
{
    // Coercing before storing means the current row holds the typed value, for example the integer
    // 42 rather than the text " 42 ".
    m_dataSet->SetCurrentValue(m_index, Coerce(value));
}

QVariant DbField::Coerce(const QVariant &value) const
{
    // A null value stays null for every field type.
    if (value.isNull())
        return QVariant();
    switch (m_type) {
    case DbFieldType::Boolean:
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value;
        case QMetaType::QString: {
            bool ok = false;
            // Numeric text is tried first, so "0" gives false and "2" gives true; only after that
            // are "True" and "False" matched in any letter case.
            const qint64 number = value.toString().toLongLong(&ok);
            if (ok)
                return QVariant(number != 0);
            const QString text = value.toString();
            if (text.compare(u"True", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (text.compare(u"False", Qt::CaseInsensitive) == 0)
                return QVariant(false);
            return value; // kept as stored; AsBoolean() reports it
        }
        default:
            // Numbers are true when nonzero, so 5 gives true and 0.0 gives false.
            return QVariant(value.toDouble() != 0.0);
        }
    case DbFieldType::Integer:
    case DbFieldType::AutoInc:
        switch (value.typeId()) {
        case QMetaType::LongLong:
            return value;
        case QMetaType::Bool:
            return QVariant(qint64(value.toBool() ? 1 : 0));
        case QMetaType::Double:
        case QMetaType::Float: {
            // Out of range: kept as stored; AsInteger() reports it.
            const std::optional<qint64> number = IntegerOfReal(value.toDouble());
            return number ? QVariant(*number) : value;
        }
        case QMetaType::QString: {
            bool ok = false;
            // Surrounding spaces are ignored, so " 42 " gives 42, while "4.5" fails and stays as
            // text.
            const qint64 number = value.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(number) : value;
        }
        default: {
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            return ok ? QVariant(number) : value;
        }
        }
    case DbFieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    case DbFieldType::Text:
    case DbFieldType::Memo:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        return QVariant(value.toString());
    case DbFieldType::Variant:
        return value;
    }
    return value;
}

static QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

qint64 DbField::AsInteger() const
{
    const QVariant value = Value();
    // A null value reads as 0, not as an error.
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        if (const std::optional<qint64> number = IntegerOfReal(value.toDouble()))
            return *number;
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    }
    default: {
        bool ok = false;
        // A kept value, such as the text "abc" in an Integer field, reaches this line and raises
        // instead of answering 0.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        return number;
    }
    }
}

bool DbField::AsBoolean() const
{
    const QVariant value = Value();
    // A null value reads as false.
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    default: {
        // Here the words are checked before the number, the reverse of Coerce's order; both orders
        // give the same result for every input.
        const QString text = value.toString();
        if (text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
        return number != 0;
    }
    }
}

QString DbField::AsString() const
{
    const QVariant value = Value();
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return BooleanText(value.toBool());
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

void DbField::SetAsString(const QString &value)
{
    switch (m_type) {
    case DbFieldType::Boolean:
        // Empty text clears the field to null, and only "True" or "False" are accepted, so "1"
        // raises EConvertError.
        if (value.isEmpty())
            SetValue(QVariant());
        else if (value.compare(u"True", Qt::CaseInsensitive) == 0)
            SetValue(true);
        else if (value.compare(u"False", Qt::CaseInsensitive) == 0)
            SetValue(false);
        else
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value));
        return;
    case DbFieldType::Integer:
    case DbFieldType::AutoInc: {
        // Empty text means null; text of spaces only is not empty, so it reaches the parse, fails,
        // and raises.
        if (value.isEmpty()) {
            SetValue(QVariant());
            return;
        }
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
        SetValue(number);
        return;
    }
    case DbFieldType::Float: {
        if (value.isEmpty()) {
            SetValue(QVariant());
            return;
        }
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value));
        SetValue(number);
        return;
    }
    default:
        // Text, Memo and Variant fields take the text as it is; SetValue still coerces it.
        SetValue(value);
    }
}

QString DbField::GetTextVia(bool displayText) const
{
    if (OnGetText) {
        QString text;
        // The handler fills `text` and receives a non-const field, so the const is cast away for
        // this call.
        OnGetText(const_cast<DbField &>(*this), text, displayText);
        return text;
    }
    return AsString();
}

void DbField::SetText(const QString &text)
{
    // A set handler replaces SetAsString entirely, so no conversion happens unless the handler
    // writes the value itself.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}
