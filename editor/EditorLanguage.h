// The editor's translation component: the stored table of original texts and their Russian
// translations (packed at build time from forms/translation.txt), with "ru" as its language.
// It lives for the whole run; start-up puts its table in force before any window is made, and the
// data module's lookup reads its stored table.
#pragma once

#include <ui/LanguageComponent.h>

#include <QByteArray>
#include <QString>

class EditorLanguage
{
public:
    EditorLanguage() = delete;

    // The program's one component, its stored block read on first use.
    static LanguageComponent &Component();

    // Chooses the language (the stored "ru", or the desktop's language where the platform names
    // one) and puts its table in force. Run once at start, before the main window is made.
    static void Start();

    // The language in force of the component.
    static QString Lang();

    // Puts the component's table for its language in force again (after the look was reset).
    static void Reapply();

    // The data module's own lookup: the value of the line named exactly text in the component's
    // stored table for its language, or an empty text when the table has no such line. When the
    // component has no table for its language at all, the text comes back as it is, so callers
    // that show the result as a caption still show the English text.
    static QString TranslateStored(const QString &text);

    // The stored block in the byte layout the component reads (generated at build time).
    static QByteArray StoredResources();
};
