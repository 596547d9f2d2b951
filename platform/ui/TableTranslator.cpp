#include "TableTranslator.h"

#include "TranslationTable.h"

QString TableTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!sourceText || !*sourceText)
        return {};
    // Qt's own dialogs and widgets keep their texts: the table is written for the editor's texts,
    // and a Qt button that happened to match one of them would stand half-translated among the rest.
    if (context && context[0] == 'Q')
        return {};
    return TranslationTable::Lookup(QString::fromUtf8(sourceText));
}

bool TableTranslator::isEmpty() const
{
    return !TranslationTable::InForce();
}
