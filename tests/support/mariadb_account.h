#pragma once

// A login of the test's own on the private MariaDB server, with a password and the rights it is
// given: what a program needs when it cannot use the server administrator's socket login (another
// account of the operating system, a login typed into a dialog). Made through the server
// administrator's connection (testcat::TTestCatalogue::MariaDBAdminConnectionString()) for the
// local hosts a client reaches the server from, and dropped again when the object goes.
//
//     testsrv::TMariaDBAccount admin(adminCs, QStringLiteral("jovadm1"), password,
//                                    {QStringLiteral("ALL PRIVILEGES ON `jovtest_c1`.*")});
//     ASSERT_TRUE(admin.Error().isEmpty()) << admin.Error().toStdString();

#include "claADOConnection.h"
#include "claException.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace testsrv {

class TMariaDBAccount
{
public:
    // Each entry of grants is what follows "GRANT" up to "TO" ("SELECT ON `db`.*"); AHosts are
    // the hosts the login may come from.
    TMariaDBAccount(const QString &AAdminCs, const QString &AName, const QString &APassword,
                    const QStringList &AGrants,
                    const QStringList &AHosts = {QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("localhost")})
        : FAdminCs(AAdminCs), FName(AName), FHosts(AHosts)
    {
        try {
            TADOConnection admin;
            admin.SetLoginPrompt(false);
            admin.SetConnectionString(FAdminCs);
            admin.Open();
            for (const QString &who : Logins()) {
                admin.Execute(QStringLiteral("DROP USER IF EXISTS %1").arg(who));
                admin.Execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'")
                                  .arg(who, Quoted(APassword)));
                for (const QString &grant : AGrants)
                    admin.Execute(QStringLiteral("GRANT %1 TO %2").arg(grant, who));
            }
        } catch (const std::exception &e) {
            FError = ExceptionMessage(e);
        }
    }
    ~TMariaDBAccount()
    {
        try {
            TADOConnection admin;
            admin.SetLoginPrompt(false);
            admin.SetConnectionString(FAdminCs);
            admin.Open();
            for (const QString &who : Logins())
                admin.Execute(QStringLiteral("DROP USER IF EXISTS %1").arg(who));
        } catch (const std::exception &) {
        }
    }
    TMariaDBAccount(const TMariaDBAccount &) = delete;
    TMariaDBAccount &operator=(const TMariaDBAccount &) = delete;

    QString Name() const { return FName; }
    // Empty when the account was made with all its rights; else the server's reason.
    QString Error() const { return FError; }

private:
    // Inside '...' of a statement: quotes and backslashes doubled.
    static QString Quoted(QString AText)
    {
        return AText.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\''), QStringLiteral("''"));
    }
    // The account for each host (by default a connection over TCP to the loopback address and
    // one over the socket).
    QStringList Logins() const
    {
        QStringList logins;
        for (const QString &host : FHosts)
            logins << QStringLiteral("'%1'@'%2'").arg(Quoted(FName), Quoted(host));
        return logins;
    }

    QString FAdminCs;
    QString FName;
    QStringList FHosts;
    QString FError;
};

} // namespace testsrv
