#pragma once

// Shared set-up of the settings tests: a private program folder with the delivered files and the
// per-user data folder under the test's own XDG_DATA_HOME.

#include "claIniFile.h"
#include "testenv.h"
#include "uFiles.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace configtest {

inline const QStringList &SystemFiles()
{
    static const QStringList files = {
        QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng"),
        QStringLiteral("odbc.ini"), QStringLiteral("listen.ini"), QStringLiteral("favorits.ini")};
    return files;
}

inline void WriteFile(const QString &fileName, const QByteArray &content)
{
    ForceDirectories(ExtractFilePath(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    file.write(content);
}

inline QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline int FileMode(const QString &fileName)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

inline QString DialogText(size_t index = 0)
{
    const auto &dialogs = testenv::Dialogs();
    return index < dialogs.size() ? dialogs[index].Text : QString();
}

// A program folder of the test's own and the program name the options go by.
class ProgramFixture : public ::testing::Test
{
protected:
    void UseProgram(const QString &name, const QStringList &delivered)
    {
        SetProgramName(name);
        FProgram = testenv::MakeProgramFolder(delivered);
    }
    void SetUp() override { UseProgram(QStringLiteral("JOVSystem"), SystemFiles()); }
    void TearDown() override { SetProgramName(QString()); }

    QString Program() const { return FProgram; }
    // $XDG_DATA_HOME/JOVSystem/, the folder both programs share.
    QString Data() const { return GetUserDataRoot() + QStringLiteral("JOVSystem/"); }

private:
    QString FProgram;
};

} // namespace configtest
