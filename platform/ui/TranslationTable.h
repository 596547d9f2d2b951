// The program-wide translation table in force, and the lookup through which the windows show
// their texts. Texts are stored in English; a text with an entry in the table in force is shown
// as the entry's value, any other text as stored.
#pragma once

#include <QString>
#include <QStringList>

class TableTranslator;

class TranslationTable
{
public:
    TranslationTable() = delete;

    // The text's translation in the table in force; the text itself when it has no entry or no
    // table is in force; empty for an empty text. Names match exactly, case included.
    static QString TranslateText(const QString &text);

    // Puts a copy of the table (lines "name=value") in force and has every window show its texts
    // afresh. A null table does nothing. The first table put in force installs the translator
    // that the windows' translatable texts go through.
    static void LoadLanguageTable(const QStringList *table);

    // Whether a table is in force, and its lines.
    static bool InForce();
    static QStringList Current();

    // The value of the first line of a table whose name (the part before its first "=") equals
    // name exactly; found tells whether there is such a line.
    static QString ValueOf(const QStringList &table, const QString &name, bool *found = nullptr);

    // Takes the table out of force and the translator off the application: every window shows
    // its stored texts. For start-up code that changes its mind, and for tests.
    static void Clear();

private:
    friend class TableTranslator;
    // The value for text in the table in force; a null text when it has no entry.
    static QString Lookup(const QString &text);
};

// The toolkit-style entry points the editor's code calls.
inline QString TranslateText(const QString &text)
{
    return TranslationTable::TranslateText(text);
}

inline void LoadLanguageTable(const QStringList *table)
{
    TranslationTable::LoadLanguageTable(table);
}
