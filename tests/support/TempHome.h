// A test fixture for code that reads the per-user layout: every test gets a home folder of its own
// (HOME points at a fresh temporary folder), the program counts as started as /opt/cfg/mvconfig,
// and the desktop reports no language. All three are put back afterwards.
#pragma once

#include <Morvel.Common.h>
#include <Morvel.Settings.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TMorvelSettings::SetProgramPath(QStringLiteral("/opt/cfg/mvconfig"));
        MVCommon::SetLocaleService({});
    }
    void TearDown() override
    {
        TMorvelSettings::SetProgramPath(QString());
        MVCommon::SetLocaleService({});
        qputenv("HOME", m_oldHome);
    }
    // The home folder, or a path inside it.
    QString Home(const QString &rest = QString()) const
    {
        return rest.isEmpty() ? m_home.path() : m_home.filePath(rest);
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
};
