#pragma once

// What every JOVSystem window test sets up before it opens the main window: a program folder with
// the delivered settings and language file (and any further delivered files the test names), the
// options and the language texts read from it, error boxes collected in FErrors; and the login a
// user types into the login dialog. StopProgram resets the dialog and error seams.
//
//     class MyCase : public ::testing::Test, protected testmain::TMainWindowProgram
//     {
//         void SetUp() override { ASSERT_TRUE(StartProgram()); }
//         void TearDown() override { StopProgram(); }
//     };

#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claStringList.h"
#include "claTrace.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uFiles.h"

#include <QStringList>

namespace testmain {

class TMainWindowProgram
{
protected:
    // False when the settings or the language texts could not be read.
    bool StartProgram(const QStringList &AFurtherFiles = {})
    {
        SetProgramName(QStringLiteral("JOVSystem"));
        testenv::MakeProgramFolder(
            QStringList{QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng"),
                        QStringLiteral("odbc.ini"), QStringLiteral("listen.ini"),
                        QStringLiteral("favorits.ini")} +
            AFurtherFiles);
        if (!FOptions.ReadConfig())
            return false;
        FLanguage.SetJOVOptionen(&FOptions);
        if (!FLanguage.Init())
            return false;
        TTrace::SetErrorWindow([this](const QString &msg, const QString &, const QString &,
                                      const QString &) { FErrors << msg; });
        return true;
    }
    void StopProgram()
    {
        TDialogs::SetPresenter(nullptr);
        TTrace::SetErrorWindow(nullptr);
        SetProgramName(QString());
    }
    QString S(int i) const { return FLanguage.Strings()->Strings(i); }
    QString Error(int i) const { return FLanguage.Errors()->Strings(i); }

    TJOVOptionen FOptions;
    TJOVLanguage FLanguage;
    QStringList FErrors;
};

// The login a user would type, and the settings' template that turns it back into the
// connection.
struct TLogin
{
    QString Template, Host, Database, User, Password;
};

inline TLogin LoginOf(const QString &AConnection)
{
    TLogin login;
    TDBConnectionString result;
    for (const auto &item : TDBConnectionString::Parse(AConnection).Items) {
        const QString key = item.first.toUpper();
        QString *slot = nullptr;
        QString marker;
        if (key == QLatin1String("SERVER"))
            slot = &login.Host, marker = QStringLiteral("::SERVER::");
        else if (key == QLatin1String("DATABASE") || key == QLatin1String("DBNAME"))
            slot = &login.Database, marker = QStringLiteral("::DATABASE::");
        else if (key == QLatin1String("UID") || key == QLatin1String("USER"))
            slot = &login.User, marker = QStringLiteral("::USER::");
        else if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD"))
            slot = &login.Password, marker = QStringLiteral("::PASSWORD::");
        if (slot) {
            *slot = item.second;
            result.Items.emplace_back(item.first, marker);
        } else {
            result.Items.push_back(item);
        }
    }
    login.Template = result.Build();
    if (login.Host.isEmpty())
        login.Host = QStringLiteral("localhost");
    return login;
}

} // namespace testmain
