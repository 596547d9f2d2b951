// The data module's own translation lookup: it reads the stored table of the language in force.
#include "DataModule.h"
#include "EditorLanguage.h"

QString TDM::Translate(const QString &AString)
{
    return EditorLanguage::TranslateStored(AString);
}
