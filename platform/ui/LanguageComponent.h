// A translation component: the original texts and, per language code, a stored table of lines
// "original=translation". It reads its tables from the stored byte block and, once loaded, puts
// the table of its language in force (TranslationTable).
//
// The stored block: every integer is 32-bit signed little-endian; a string is an integer count of
// UTF-16 code units followed by that many UTF-16LE code units. In order: the original texts (one
// per line, each line ended by CR LF), the number of languages, then per language its code and its
// table (lines ended by CR LF).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class LanguageComponent
{
public:
    LanguageComponent() = default;

    // The language whose table is put in force.
    QString Lang() const { return FLang; }
    void SetLang(const QString &lang) { FLang = lang; }
    // Whether loading asks the desktop for its language (on by default).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    // A file holding a stored block to read at load instead of the stored one; empty for none.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }
    bool StoreInForm() const { return FStoreInForm; }

    // Replaces the originals and tables with those of a stored block. A block that is cut short,
    // has a negative count or runs past its end raises EInOutError and leaves the component as
    // it was.
    void ReadResourcesBin(const QByteArray &bytes);

    // The original texts, in their stored order.
    const QStringList &Original() const { return FOriginal; }
    // The language codes with a stored table, in their stored order.
    QStringList Languages() const;
    // The stored table of a language, or nullptr when the component has none for the code.
    const QStringList *GetLangStr(const QString &lang) const;

    // What the component does once loaded: read FileName when it names an existing file; with
    // AutoSelect, take the desktop's language when the platform names one (MVCommon::GetLangID);
    // then, when Lang is not empty and has a table, put that table in force.
    void Loaded();

private:
    QString FLang;
    QList<QPair<QString, QStringList>> FResources;
    QStringList FOriginal;
    bool FAutoSelect = true;
    QString FFileName;
    bool FStoreInForm = true;
};
