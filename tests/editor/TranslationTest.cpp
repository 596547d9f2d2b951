// The editor's translation: the stored table, the language chosen at start, the lookups, and
// which texts the windows show translated.
#include <EditorLanguage.h>
#include <Morvel.Common.h>
#include <Morvel.Errors.h>
#include <ui/LanguageComponent.h>
#include <ui/TranslationTable.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

class TranslationTest : public ::testing::Test
{
protected:
    // The language component and the table in force are shared by every test, so each test starts
    // with no platform language, no table in force and "ru" set.
    void SetUp() override
    {
        MVCommon::SetLocaleService({});
        TranslationTable::Clear();
        EditorLanguage::Component().SetLang(QStringLiteral("ru"));
    }
    void TearDown() override
    {
        MVCommon::SetLocaleService({});
        TranslationTable::Clear();
    }
};

// ---- The stored table -----------------------------------------------------------------------

TEST_F(TranslationTest, StoredTableHoldsTheOriginalsAndOneRussianLinePerTranslatedOriginal)
{
    const LanguageComponent &c = EditorLanguage::Component();
    // There are 107 originals; 16 of them have no Russian line, which leaves the 91 lines checked
    // below.
    ASSERT_EQ(c.Original().size(), 107);
    EXPECT_EQ(c.Original().first(), QStringLiteral("Main"));
    EXPECT_EQ(c.Original()[46], QStringLiteral("Auto configuration"));
    EXPECT_EQ(c.Original()[89], QStringLiteral("A division \"%s\" contain some groups. Delete division?"));
    EXPECT_EQ(c.Original().last(), QStringLiteral("Morvel Configurator NV"));
    // Only one language is stored, so asking for "en" gives no list at all.
    EXPECT_EQ(c.Languages(), QStringList{QStringLiteral("ru")});

    const QStringList *ru = c.GetLangStr(QStringLiteral("ru"));
    ASSERT_NE(ru, nullptr);
    ASSERT_EQ(ru->size(), 91);
    EXPECT_EQ(c.GetLangStr(QStringLiteral("en")), nullptr);

    // The lines follow the originals' order, and exactly these originals have none.
    const QStringList untranslated = {"OK",
                                      "Auto branches configuration",
                                      "Branches and departments",
                                      "Source",
                                      "...",
                                      "HTML",
                                      "PDF",
                                      "Text",
                                      "Morvel Configuration Editor",
                                      "%USER%",
                                      "%USERDOCUMENTS%",
                                      "%COMMONDOCUMENTS%",
                                      "Morvel Configurator",
                                      "Version 7.0",
                                      "Part of Morvel Tavrelle",
                                      "Morvel Configurator NV"};
    qsizetype line = 0;
    // The line counter moves on only for translated originals, so the n-th Russian line must
    // belong to the n-th translated original; the line must start with the original and '=' and
    // run past it, as in Main=Основные.
    for (const QString &original : c.Original()) {
        if (untranslated.contains(original))
            continue;
        ASSERT_LT(line, ru->size());
        EXPECT_TRUE(ru->at(line).startsWith(original + QLatin1Char('='))) << ru->at(line).toStdString();
        EXPECT_GT(ru->at(line).size(), original.size() + 1)
            << "empty translation of " << original.toStdString();
        ++line;
    }
    // All 91 lines are used up by the walk, so no line is left over or out of order.
    EXPECT_EQ(line, 91);
}

TEST_F(TranslationTest, StoredRussianLinesReadAsQuoted)
{
    const struct {
        const char *original;
        const char *russian;
    } cases[] = {
        {"Main", "Основные"},
        {"Open...", "Открыть"},
        {"About", "О программе"},
        {"Version", "Версия"},
        {"64 bits", "64 бита"},
        {"32 bits", "32 бита"},
        {"Auto configuration", "Автоматическая конфигурация групп и курсов"},
        {"Divisions base path", "Путь к подразделениям/группам"},
        {"Allow to export report",
         "Позволить сохранять отчет (результат тестирования будет сохранен в любом случае)"},
        {"Hide Configurator", "Скрыть Configurator"},
        {"Close Configurator", "Завершить Configurator"},
        {"Selection mode", "Режем выбора"},
        {"Set selection mode", "Режим выбора"},
        {"Value can not be empty", "Значение не можетбыть пустым"},
        {"Course", "Курс"},
        {"Division", "Подразделение"},
        {"Group", "Группа"},
        {"Part of Morvel Tavrelle and Morvel Ondrelix suits",
         "Часть пакета программ Morvel Tavrelle и Morvel Ondrelix"},
        {"Add and select a division first", "Для добавления группы создайте и выберите подразделение."},
        {"A division \"%s\" contain some groups. Delete division?",
         "В подразделении %s есть группы. Удалить подразделение? Будет удалена лишь ссылка на подразделение "
         "- все "
         "файлы пользователей останутся на месте."},
        {"A group \"%s\" contain some courses. Delete group?", "Удалить группу?"},
        {"A course \"%s\" is used. Delete course?", "Курс %s используется. Удалить курс?"},
        {"This file is exists. Overwrite?", "Такой файл конфигурации уже существует. Перезаписать?"},
        {"The file is not exists. Remove from recent?", "Этот файл не существует. Удалить его из списка?"},
        {"Select a base path for divisions", "Выберите базовую папку с подразделениями"},
        {"Select a base path for courses", "Выберите базовую папку с курсами"},
        {"Restart application to apply the default style.",
         "Перезапустите приложение чтобы применить стиль по умолчанию."},
    };
    const QStringList *ru = EditorLanguage::Component().GetLangStr(QStringLiteral("ru"));
    ASSERT_NE(ru, nullptr);
    for (const auto &c : cases) {
        bool found = false;
        // ValueOf finds the line for the original and gives what follows its '=', and sets found.
        EXPECT_EQ(TranslationTable::ValueOf(*ru, QString::fromUtf8(c.original), &found),
                  QString::fromUtf8(c.russian))
            << c.original;
        EXPECT_TRUE(found) << c.original;
    }
}

// ---- Choosing the language at start and the lookups -------------------------------------------

TEST_F(TranslationTest, StartPutsTheRussianTableInForceWhenThePlatformNamesNoLanguage)
{
    // Before Start no table is in force, and TranslateText gives its text back unchanged.
    ASSERT_FALSE(TranslationTable::InForce());
    EXPECT_EQ(TranslateText(QStringLiteral("Auto configuration")), QStringLiteral("Auto configuration"));

    // With no locale service, Start keeps the stored "ru" and puts its 91 lines in force.
    EditorLanguage::Start();

    EXPECT_EQ(EditorLanguage::Lang(), QStringLiteral("ru"));
    ASSERT_TRUE(TranslationTable::InForce());
    EXPECT_EQ(TranslationTable::Current().size(), 91);
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"Auto configuration", "Автоматическая конфигурация групп и курсов"},
        {"main", "main"}, // differs from "Main" only in case: no entry
        {"Main ", "Main "},
        {"OK", "OK"},
        {"HTML", "HTML"},
        {"%USER%", "%USER%"},
        {"Can not load style ", "Can not load style "},
        {"Default", "Default"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST_F(TranslationTest, TranslateStoredGivesTheEntryOrAnEmptyText)
{
    // TranslateStored gives the Russian entry, or an empty text when there is no line, as for
    // "OK", which is an original with no translation; TranslateText would give the text back
    // instead.
    EditorLanguage::Start();
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("Version")), QStringLiteral("Версия"));
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("About")), QStringLiteral("О программе"));
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("No such text")), QString());
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("version")), QString());
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("OK")), QString());
    // It reads the component's own table, also when no table is in force.
    TranslationTable::Clear();
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("Version")), QStringLiteral("Версия"));
}

TEST_F(TranslationTest, DesktopLanguageWinsWhenThePlatformNamesOne)
{
    const struct {
        const char *desktop;
        bool autoSelect;
        const char *lang;
        const char *shown; // "Main" as shown afterwards
    } cases[] = {
        {"", true, "ru", "Основные"},    // no locale service: the stored "ru"
        {"ru", true, "ru", "Основные"},  // the desktop asks for Russian
        {"en", true, "en", "Main"},      // no table for "en": nothing is put in force
        {"en", false, "ru", "Основные"}, // without AutoSelect the desktop is not asked
    };
    for (const auto &c : cases) {
        TranslationTable::Clear();
        const QString desktop = QString::fromUtf8(c.desktop);
        // An empty desktop name installs an empty locale service, which counts as no platform
        // language; otherwise the lambda keeps its own copy of the name.
        MVCommon::SetLocaleService(desktop.isEmpty() ? MVCommon::LocaleService()
                                                     : [desktop] { return desktop; });
        // A fresh component each round; language and AutoSelect are set before the block is read
        // and Loaded is called, which chooses the language and puts its table in force.
        LanguageComponent component;
        component.SetLang(QStringLiteral("ru"));
        component.SetAutoSelect(c.autoSelect);
        component.ReadResourcesBin(EditorLanguage::StoredResources());
        component.Loaded();
        EXPECT_EQ(component.Lang(), QString::fromUtf8(c.lang)) << c.desktop;
        // The round began by clearing the table, so for "en", which has no table, "Main" stays as
        // it is.
        EXPECT_EQ(TranslateText(QStringLiteral("Main")), QString::fromUtf8(c.shown)) << c.desktop;
    }
}

TEST_F(TranslationTest, TranslateStoredWithoutATableForTheLanguageGivesTheTextBack)
{
    // "de" has no table, so nothing is put in force, and TranslateStored gives the text back
    // instead of an empty text.
    MVCommon::SetLocaleService([] { return QStringLiteral("de"); });
    EditorLanguage::Start();
    EXPECT_EQ(EditorLanguage::Lang(), QStringLiteral("de"));
    EXPECT_FALSE(TranslationTable::InForce());
    EXPECT_EQ(EditorLanguage::TranslateStored(QStringLiteral("About")), QStringLiteral("About"));
    // Start changed the shared component to "de", so it is set back to "ru".
    EditorLanguage::Component().SetLang(QStringLiteral("ru"));
}

TEST_F(TranslationTest, LoadLanguageTableTakesACopyAndTheFirstLineOfAName)
{
    // Two lines for A, a value that holds '=', a line without '=', and an empty value.
    QStringList table = {"A=first", "A=second", "B=x=y", "no equals sign", "C="};
    LoadLanguageTable(&table);
    // Clearing the caller's list afterwards changes nothing, because the table in force is a copy.
    table.clear();
    EXPECT_EQ(TranslateText(QStringLiteral("A")), QStringLiteral("first"));
    // Only the first '=' splits a line, so B gives x=y; C= gives an empty text, and a line without
    // '=' is no entry.
    EXPECT_EQ(TranslateText(QStringLiteral("B")), QStringLiteral("x=y"));
    EXPECT_EQ(TranslateText(QStringLiteral("C")), QString());
    EXPECT_EQ(TranslateText(QStringLiteral("no equals sign")), QStringLiteral("no equals sign"));
    // No table: nothing changes.
    LoadLanguageTable(nullptr);
    EXPECT_EQ(TranslateText(QStringLiteral("A")), QStringLiteral("first"));
}

// ---- The stored block ---------------------------------------------------------------------------

QByteArray intBytes(qint32 value)
{
    char b[4];
    // Four little-endian bytes, so 2 becomes 02 00 00 00.
    qToLittleEndian(value, b);
    return QByteArray(b, 4);
}

QByteArray stringBytes(const QString &text)
{
    // A length counted in UTF-16 units, then each unit as two little-endian bytes: "ru" is 02 00
    // 00 00 72 00 75 00.
    QByteArray out = intBytes(qint32(text.size()));
    for (QChar c : text) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        out.append(b, 2);
    }
    return out;
}

QByteArray twoLanguageBlock()
{
    // The originals as one text with CRLF between lines, then the language count, then each
    // language's name followed by its lines; uk has a line for Yes only.
    return stringBytes(QStringLiteral("Yes\r\nNo\r\n")) + intBytes(2) + stringBytes(QStringLiteral("ru")) +
           stringBytes(QStringLiteral("Yes=Да\r\nNo=Нет\r\n")) + stringBytes(QStringLiteral("uk")) +
           stringBytes(QStringLiteral("Yes=Так\r\n"));
}

TEST(LanguageComponentBlock, ReadsEveryLanguageOfTheBlock)
{
    LanguageComponent c;
    c.ReadResourcesBin(twoLanguageBlock());
    EXPECT_EQ(c.Original(), (QStringList{"Yes", "No"}));
    EXPECT_EQ(c.Languages(), (QStringList{"ru", "uk"}));
    ASSERT_NE(c.GetLangStr(QStringLiteral("uk")), nullptr);
    EXPECT_EQ(*c.GetLangStr(QStringLiteral("uk")), QStringList{QStringLiteral("Yes=Так")});
    EXPECT_EQ(*c.GetLangStr(QStringLiteral("ru")), (QStringList{"Yes=Да", "No=Нет"}));
    // Language names are matched with case, so "RU" finds nothing.
    EXPECT_EQ(c.GetLangStr(QStringLiteral("RU")), nullptr);
}

TEST(LanguageComponentBlock, ABlockCutShortOrWithANegativeCountIsRefusedAndChangesNothing)
{
    const QByteArray good = twoLanguageBlock();
    std::vector<QByteArray> bad;
    // Every prefix of the good block, from 0 bytes up to one byte short, then a negative language
    // count, a negative count after the originals, and a name length of 0x7fffffff with no bytes
    // after it.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        bad.push_back(good.left(cut));
    bad.push_back(intBytes(-1));
    bad.push_back(stringBytes(QStringLiteral("Yes\r\n")) + intBytes(-3));
    bad.push_back(stringBytes(QStringLiteral("Yes\r\n")) + intBytes(1) + intBytes(0x7fffffff));

    for (const QByteArray &bytes : bad) {
        LanguageComponent c;
        // The good block is read first, so the check shows that a refused block leaves the earlier
        // languages and originals in place.
        c.ReadResourcesBin(good);
        EXPECT_THROW(c.ReadResourcesBin(bytes), EInOutError) << bytes.size() << " bytes";
        EXPECT_EQ(c.Languages(), (QStringList{"ru", "uk"}));
        EXPECT_EQ(c.Original().size(), 2);
    }
}

// ---- Texts shown in windows ---------------------------------------------------------------------

// A window laid out as the form compiler lays out a form: translatable texts go through
// QCoreApplication::translate with the form's class as context and are set again on every
// LanguageChange; texts marked untranslated are set once, as stored.
class SampleForm : public QWidget
{
public:
    // The title and the list rows are set once without translate, so they keep their stored texts
    // in any language.
    SampleForm()
    {
        setWindowTitle(QStringLiteral("Morvel Configurator"));
        auto *layout = new QVBoxLayout(this);
        autoConfig = new QCheckBox(this);
        cancel = new QCheckBox(this);
        qtText = new QCheckBox(this);
        sideList = new QListWidget(this);
        for (const char *page : {"Main", "Courses", "Groups", "Report"})
            sideList->addItem(QString::fromLatin1(page));
        layout->addWidget(autoConfig);
        layout->addWidget(cancel);
        layout->addWidget(qtText);
        layout->addWidget(sideList);
        // Setting the texts in the constructor lets a form made after Start show Russian at once,
        // with no LanguageChange needed.
        retranslateUi();
    }

    void retranslateUi()
    {
        autoConfig->setText(QCoreApplication::translate("TfrmMain", "Auto configuration"));
        cancel->setText(QCoreApplication::translate("TfrmDlgEdit", "Cancel"));
        // Qt's own texts are Qt's: a Qt button reading "Cancel" stays as Qt shows it.
        qtText->setText(QCoreApplication::translate("QPlatformTheme", "Cancel"));
    }

    QCheckBox *autoConfig;
    QCheckBox *cancel;
    QCheckBox *qtText;
    QListWidget *sideList;

protected:
    // On each LanguageChange the texts are set again from translate before the base class handles
    // the event.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslateUi();
        QWidget::changeEvent(event);
    }
};

TEST_F(TranslationTest, WindowsShowTranslatableTextsInRussianAndTheRestAsStored)
{
    SampleForm form;
    form.show();
    EXPECT_EQ(form.autoConfig->text(), QStringLiteral("Auto configuration"));

    // Start puts the table in force; processing events delivers the LanguageChange that resets the
    // texts.
    EditorLanguage::Start();
    QApplication::processEvents();
    EXPECT_EQ(form.autoConfig->text(), QStringLiteral("Автоматическая конфигурация групп и курсов"));
    EXPECT_EQ(form.cancel->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form.qtText->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Morvel Configurator"));
    EXPECT_EQ(form.sideList->item(0)->text(), QStringLiteral("Main"));
    EXPECT_EQ(form.sideList->item(3)->text(), QStringLiteral("Report"));

    // A window made after start shows Russian from its first showing.
    SampleForm later;
    EXPECT_EQ(later.autoConfig->text(), QStringLiteral("Автоматическая конфигурация групп и курсов"));

    // Taking the table out of force shows the stored texts; putting it in force again (as after
    // the default look is restored) shows Russian again, and twice is the same as once.
    TranslationTable::Clear();
    QApplication::processEvents();
    EXPECT_EQ(form.autoConfig->text(), QStringLiteral("Auto configuration"));
    // Reapply puts the table in force again; calling it twice leaves the same texts as calling it
    // once.
    EditorLanguage::Reapply();
    EditorLanguage::Reapply();
    QApplication::processEvents();
    EXPECT_EQ(form.autoConfig->text(), QStringLiteral("Автоматическая конфигурация групп и курсов"));
    EXPECT_EQ(form.sideList->item(0)->text(), QStringLiteral("Main"));
}

} // namespace
