/*
 * Keeps one language component for the run, set to "ru" and filled from the stored block on first
 * use; the other functions read its language and that language's table from it.
 */
#include "EditorLanguage.h"

#include <ui/TranslationTable.h>

LanguageComponent &EditorLanguage::Component()
{
    // Built once, on the first call, and never deleted.
    static LanguageComponent *component = [] {
        auto *c = new LanguageComponent;
        c->SetLang(QStringLiteral("ru"));
        c->ReadResourcesBin(StoredResources());
        return c;
    }();
    return *component;
}

void EditorLanguage::Start()
{
    Component().Loaded();
}

QString EditorLanguage::Lang()
{
    return Component().Lang();
}

void EditorLanguage::Reapply()
{
    LoadLanguageTable(Component().GetLangStr(Component().Lang()));
}

QString EditorLanguage::TranslateStored(const QString &text)
{
    const QStringList *table = Component().GetLangStr(Component().Lang());
    if (!table)
        return text;
    return TranslationTable::ValueOf(*table, text);
}
