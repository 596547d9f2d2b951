// A configuration file in a temporary folder, opened by a fresh data module, with every question
// answered by a scripted dialog service. What the file holds is read back through a connection of
// its own, as another program would see it.
#pragma once

#include "DataModule.h"
#include "EditorLanguage.h"
#include "Main.h"
#include "SqlFile.h"
#include "ui/ActionUpdater.h"
#include "ui/ListView.h"
#include "ui/ScriptedDialogService.h"
#include "ui/TranslationTable.h"

#include <Morvel.Common.h>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

class RecordsFixture : public ::testing::Test
{
protected:
    // Rows written into the new file before the data module opens it.
    virtual QString SeedSql() const { return {}; }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("records.mvcfg"));
        // The program runs with the Russian table in force; so do the tests.
        MVCommon::SetLocaleService({});
        EditorLanguage::Start();
        m_dm = std::make_unique<TDM>();
        DM->CreateConfig(m_file);
        if (!SeedSql().isEmpty())
            Exec(SeedSql());
        Open();
    }

    // Opens the file as the program does.
    virtual void Open() { DM->OpenConfig(m_file); }

    void TearDown() override
    {
        m_window.reset();
        m_dm.reset();
        TranslationTable::Clear();
    }

    // Runs statements on the file through a connection of its own.
    void Exec(const QString &sql) const { testsupport::ExecOnFile(m_file, sql); }

    // The rows of a query on the file, each as its columns joined by "|" (NULL as "NULL").
    QStringList Rows(const QString &sql) const { return testsupport::RowsOfFile(m_file, sql); }

    int Count(const QString &sql) const
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? -1 : rows.first().toInt();
    }

    // The errors shown in the "Configuration Error" dialog so far.
    QStringList ConfigurationErrors() const
    {
        QStringList texts;
        for (const ScriptedDialogService::Asked &asked : m_dialogs.AskedDialogs())
            if (asked.request == ScriptedDialogService::Request::Error &&
                asked.caption == QStringLiteral("Configuration Error"))
                texts << asked.text;
        return texts;
    }

    // The questions asked so far, in order.
    QStringList Questions() const
    {
        QStringList texts;
        for (const ScriptedDialogService::Asked &asked : m_dialogs.AskedDialogs())
            if (asked.request == ScriptedDialogService::Request::Ask)
                texts << asked.text;
        return texts;
    }

    QTemporaryDir m_dir;
    QString m_file;
    ScriptedDialogService m_dialogs;
    ScopedDialogService m_scopedDialogs{m_dialogs};
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TfrmMain> m_window;
};

// The same with the main window open on the file, its editor shown.
class RecordsWindowFixture : public RecordsFixture
{
protected:
    void Open() override
    {
        m_window = std::make_unique<TfrmMain>();
        DM->OpenConfig(m_file);
        m_window->ShowEditor();
        m_window->Updater()->UpdateActions();
    }

    TfrmMain &W() { return *m_window; }

    // Runs an action as the user does; answers whether its handler ran.
    bool Run(QAction *action) { return W().Execute(action); }

    // The texts of a list's items, top to bottom.
    static QStringList Texts(const ListView *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->Text(i);
        return texts;
    }

    // Switches a list into selection mode through its toggle action and ticks the named items.
    void Tick(QAction *toggle, ListView *list, const QStringList &titles)
    {
        if (!list->EditMode()) {
            ASSERT_TRUE(Run(toggle));
        }
        ASSERT_TRUE(list->EditMode());
        for (const QString &title : titles) {
            const int row = list->FindRow(title);
            ASSERT_GE(row, 0) << title.toStdString();
            list->SetChecked(row, true);
        }
    }

    // Makes the list item with this title current, as a click does.
    void Select(ListView *list, const QString &title)
    {
        const int row = list->FindRow(title);
        ASSERT_GE(row, 0) << title.toStdString();
        list->setCurrentRow(row);
    }
};
