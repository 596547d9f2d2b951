// The main window as the program runs it, in a temporary folder: the program counts as started from
// <tmp>/bin/mvconfig (so its styles folder is <tmp>/bin/styles), every question is answered by a
// scripted dialog service, the desktop opener only records, and the Russian table is in force.
// Each test starts as a first run: no settings file is left from the tests before.
#pragma once

#include "ConfigSettings.h"
#include "DataModule.h"
#include "EditorLanguage.h"
#include "Main.h"
#include "Morvel.Common.h"
#include "Morvel.DesktopOpener.h"
#include "Morvel.Settings.h"
#include "SqlFile.h"

#include <ui/ActionUpdater.h>
#include <ui/ErrorBoundary.h>
#include <ui/ScriptedDialogService.h>
#include <ui/TranslationTable.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Remembers what would have gone to the desktop.
class RecordingOpener : public DesktopOpener
{
public:
    void OpenUrl(const QString &url) override { urls << url; }
    void OpenFile(const QString &fileName) override { files << fileName; }
    QStringList urls;
    QStringList files;
};

class PagesFixture : public ::testing::Test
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

    // The data module and the window, made as start-up makes them.
    void start()
    {
        dm = std::make_unique<TDM>();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->Updater()->SetIdleUpdates(false);
    }

    // Puts one of the looks in force as the style menu does: "Default" as at a fresh start, or a
    // shipped style file copied into the styles folder beside the program.
    void applyLook(const QString &look)
    {
        if (look == QLatin1String("Default")) {
            qApp->setStyleSheet(QString());
        } else {
            const QString shipped = QFileInfo(QStringLiteral(__FILE__))
                                        .dir()
                                        .filePath(QStringLiteral("../../styles/") + look + ".style");
            QDir().mkpath(Settings->StylesDir());
            const QString target = QDir(Settings->StylesDir()).filePath(look + ".style");
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(shipped, target));
            frm->LoadStyle(look);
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

    // A new configuration file in the temporary folder, made by the data module and closed again.
    QString newConfig(const QString &name, const QString &sql = QString())
    {
        const QString path = dir.filePath(name);
        DM->CreateConfig(path);
        if (!sql.isEmpty())
            Exec(path, sql);
        return path;
    }

    // Runs statements on a file through a connection of its own, as another program would.
    static void Exec(const QString &file, const QString &sql) { testsupport::ExecOnFile(file, sql); }

    // The rows a query gives on a file, each as its columns joined by "|" (NULL as "NULL").
    static QStringList Rows(const QString &file, const QString &sql)
    {
        return testsupport::RowsOfFile(file, sql);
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

    // The recent-files list's file names, oldest first.
    static QStringList RecentFiles()
    {
        QStringList files;
        for (int i = 0; i < Settings->MRU()->Count(); ++i)
            files << Settings->MRU()->Items(i)->FileName();
        return files;
    }

    // Runs an action as its menu item does, inside the error boundary.
    bool run(QAction *action) { return frm->Execute(action); }

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    ScopedDialogService dialogsInForce{dialogs};
    std::shared_ptr<RecordingOpener> opener;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmMain> frm;
};
