// The editor as the program runs it, in a temporary folder: the program counts as started from
// <tmp>/bin/mvconfig (so its styles folder is <tmp>/bin/styles), every question is answered by a
// scripted dialog service, the desktop opener only records, and the Russian table is in force.
// Each test starts as a first run: no settings file is left from the tests before. A test makes
// the data module alone or with the main window, then a configuration file that holds the rows
// it needs; what the file holds is read back through a connection of its own, as another program
// would see it.
#pragma once

#include "FindChild.h"
#include "ListRows.h"
#include "QStringPrinter.h"
#include "ScriptedDialogService.h"
#include "SqlFile.h"

#include <ConfigSettings.h>
#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <Morvel.Common.h>
#include <Morvel.DesktopOpener.h>
#include <Morvel.Settings.h>
#include <ui/ActionUpdater.h>
#include <ui/ListView.h>
#include <ui/ModalRunner.h>
#include <ui/TranslationTable.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

// Remembers what would have gone to the desktop.
class RecordingOpener : public DesktopOpener
{
public:
    void OpenUrl(const QString &url) override { urls << url; }
    void OpenFile(const QString &fileName) override { files << fileName; }
    QStringList urls;
    QStringList files;
};

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        TMorvelSettings::SetProgramPath(dir.filePath(QStringLiteral("bin/mvconfig")));
        TfrmMain::SetCommandLineArguments(QStringList());
        MVCommon::SetLocaleService({});
        EditorLanguage::Start();
        opener = std::make_shared<RecordingOpener>();
        DesktopOpener::SetCurrent(opener);
        QFile::remove(SettingsPath());
    }

    void TearDown() override
    {
        stop();
        TfrmMain::SetCommandLineArguments(std::nullopt);
        TMorvelSettings::SetProgramPath(QString());
        DesktopOpener::SetCurrent(nullptr);
        TranslationTable::Clear();
        qApp->setStyleSheet(QString());
    }

    // The data module alone, as start-up makes it.
    void startDataModule() { dm = std::make_unique<TDM>(); }

    // The data module and the window, made as start-up makes them. Idle-time updates are off, so
    // each test runs the enabling rules where it wants them.
    void start()
    {
        startDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->Updater()->SetIdleUpdates(false);
    }

    // Copies the shipped style files into the styles folder beside the program, as installing does.
    // The style menu lists them when the window starts afterwards.
    void copyShippedStyles()
    {
        const QDir shipped =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../styles"));
        const QDir styles(dir.filePath(QStringLiteral("bin/styles")));
        ASSERT_TRUE(styles.mkpath(QStringLiteral(".")));
        for (const QString &name : shipped.entryList({QStringLiteral("*.style")}, QDir::Files)) {
            QFile::remove(styles.filePath(name));
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), styles.filePath(name)));
        }
    }

    // Puts one of the looks in force: "Default" as at a fresh start, or a shipped style chosen in
    // the style menu (copyShippedStyles before the window starts).
    void applyLook(const QString &look)
    {
        if (look == QLatin1String("Default")) {
            qApp->setStyleSheet(QString());
        } else {
            QAction *chosen = nullptr;
            for (QAction *item : Child<QMenu>(*frm, "mitStyle")->actions())
                if (item->data().toString() == look)
                    chosen = item;
            ASSERT_NE(chosen, nullptr) << look.toStdString();
            chosen->trigger();
        }
        QTest::qWait(20);
    }

    // Closes the window as the user does; answers whether it closed.
    bool closeWindow() { return frm->close(); }

    void stop()
    {
        frm.reset();
        dm.reset();
    }

    static QString SettingsPath()
    {
        return QDir(qEnvironmentVariable("HOME"))
            .filePath(QStringLiteral("morvel/Morvel Configurator/settings.json"));
    }

    static nlohmann::json SettingsJson()
    {
        QFile file(SettingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return nlohmann::json();
        return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    }

    // A new configuration file in the temporary folder, made by the data module, with the rows of
    // sql written into it through a connection of its own.
    QString newConfig(const QString &name, const QString &sql = QString())
    {
        const QString path = dir.filePath(name);
        DM->CreateConfig(path);
        if (!sql.isEmpty())
            Exec(path, sql);
        return path;
    }

    // A new configuration file holding the rows of sql, opened as the program opens one (and shown
    // in the editor when the window is up). It becomes `file`.
    QString openConfig(const QString &sql, const QString &name = QStringLiteral("records.mvcfg"))
    {
        file = newConfig(name, sql);
        DM->OpenConfig(file);
        if (frm)
            frm->ShowEditor();
        return file;
    }

    // The window on a new configuration holding the rows of sql, its enabling rules run once.
    void startOn(const QString &sql)
    {
        start();
        openConfig(sql);
        frm->Updater()->UpdateActions();
    }

    // The data module alone on a new configuration holding the rows of sql.
    void startDataModuleOn(const QString &sql)
    {
        startDataModule();
        openConfig(sql);
    }

    // Runs statements on a file through a connection of its own, as another program would.
    static void Exec(const QString &path, const QString &sql) { testsupport::ExecOnFile(path, sql); }
    void Exec(const QString &sql) const { Exec(file, sql); }

    // The rows a query gives on a file, each as its columns joined by "|" (NULL as "NULL").
    static QStringList Rows(const QString &path, const QString &sql)
    {
        return testsupport::RowsOfFile(path, sql);
    }
    QStringList Rows(const QString &sql) const { return Rows(file, sql); }

    // The number the first row of a query on `file` gives; -1 when it gives none.
    int Count(const QString &sql) const
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? -1 : rows.first().toInt();
    }

    // Texts of the dialogs of one kind asked so far, in order.
    QStringList Asked(ScriptedDialogService::Request request) const
    {
        QStringList texts;
        for (const ScriptedDialogService::Asked &asked : dialogs.AskedDialogs())
            if (asked.request == request)
                texts << asked.text;
        return texts;
    }
    QStringList Questions() const { return Asked(ScriptedDialogService::Request::Ask); }
    QStringList Messages() const { return Asked(ScriptedDialogService::Request::Message); }
    QStringList Errors() const { return Asked(ScriptedDialogService::Request::Error); }

    // The errors shown in the "Configuration Error" dialog so far.
    QStringList ConfigurationErrors() const
    {
        QStringList texts;
        for (const ScriptedDialogService::Asked &asked : dialogs.AskedDialogs())
            if (asked.request == ScriptedDialogService::Request::Error &&
                asked.caption == QStringLiteral("Configuration Error"))
                texts << asked.text;
        return texts;
    }

    // The recent-files list's file names, oldest first.
    static QStringList RecentFiles()
    {
        QStringList files;
        for (int i = 0; i < Settings->MRU()->Count(); ++i)
            files << Settings->MRU()->Items(i)->FileName();
        return files;
    }

    // Runs an action as its menu item does, inside the error boundary; answers whether its
    // handler ran.
    bool run(QAction *action) { return frm->Execute(action); }

    // The texts of a list's items, top to bottom.
    static QStringList Texts(const ListView *list)
    {
        QStringList texts;
        for (int i = 0; i < list->Count(); ++i)
            texts << list->Text(i);
        return texts;
    }

    // Switches a list into selection mode through its toggle action and ticks the named items.
    void Tick(QAction *toggle, ListView *list, const QStringList &titles)
    {
        if (!list->EditMode()) {
            ASSERT_TRUE(run(toggle));
        }
        ASSERT_TRUE(list->EditMode());
        for (const QString &title : titles) {
            const int row = FindRow(*list, title);
            ASSERT_GE(row, 0) << title.toStdString();
            list->SetChecked(row, true);
        }
    }

    // Runs an add or edit action with its edit dialog answered as a user does: the title and the
    // path typed over what the edits hold, then OK. Answers whether the dialog was shown.
    bool runEditDialog(QAction *action, const QString &title, const QString &path)
    {
        bool shown = false;
        ModalRunner::Scoped runner([&](QDialog &form) {
            shown = true;
            form.show();
            for (const auto &[name, text] : {std::pair{"edTitle", title}, std::pair{"edPath", path}}) {
                auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            form.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return form.result();
        });
        run(action);
        return shown;
    }

    // Makes the list item with this title current, as a click does.
    static void Select(ListView *list, const QString &title)
    {
        const int row = FindRow(*list, title);
        ASSERT_GE(row, 0) << title.toStdString();
        list->SetCurrentRow(row);
    }

    // Ticks the named items as the user does: each made current, then Space on the list.
    static void TickByKeys(ListView *list, const QStringList &titles)
    {
        for (const QString &title : titles) {
            Select(list, title);
            ASSERT_EQ(list->Text(list->CurrentRow()), title);
            QTest::keyClick(list, Qt::Key_Space);
            ASSERT_TRUE(list->IsChecked(list->CurrentRow())) << title.toStdString();
        }
    }

    // Types into the list's search box.
    static void Search(ListView *list, const QString &text)
    {
        QTest::keyClicks(Child<QLineEdit>(*list, "edSearch"), text);
    }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    ScopedDialogService dialogsInForce{dialogs};
    std::shared_ptr<RecordingOpener> opener;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmMain> frm;
    // The configuration file openConfig made.
    QString file;
};
