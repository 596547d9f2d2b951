/*
 * Builds the finding for a stored value a field cannot read. It names the column by the given
 * source, else by the dataset's update table and the field's name, and attaches the file the
 * connection opened.
 */
#include "DbFinding.h"

#include "DbConnection.h"
#include "DbDataSet.h"
#include "DbField.h"

DbFinding DbFinding::UnreadableValue(const DbField &field, const QString &reason, const QString &outcome,
                                     const QString &source)
{
    const DbDataSet *dataSet = field.DataSet();
    const QString table = dataSet->UpdateTable();
    // Example: field Name of a dataset whose update table is Items gives "Items.Name"; with no
    // update table the column is just "Name".
    const QString column = !source.isEmpty() ? source
                           : table.isEmpty() ? field.FieldName()
                                             : table + u'.' + field.FieldName();
    QString message = QStringLiteral("A value of %1 cannot be read (%2).").arg(column, reason);
    if (!outcome.isEmpty())
        message += u' ' + outcome;
    // Without a connection the finding names an empty file.
    const DbConnection *connection = dataSet->Connection();
    return DbFinding(message, connection ? connection->OpenFileName() : QString());
}
