#pragma once

// What the cases with a second account share: that account, and set-ups made as root and as that
// account in a case's folder, before the test's account starts a program.
//
// Thread contract: the test's main thread.

#include "programs_fixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

#include <pwd.h>
#include <sys/acl.h>

namespace programs {

// Runs a shell command as root (the test), with $d the data folder, $h the home, $u and $g the
// account's numbers and $1 the program folder; false (and the output) when it failed.
inline bool PrepareAsRoot(const THome &AHome, const QString &ACommand, QString *AOutput)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("h"), AHome.Path());
    env.insert(QStringLiteral("d"), AHome.DataFolder() + QStringLiteral("/JOVSystem"));
    env.insert(QStringLiteral("u"), QString::number(AHome.Account().Uid));
    env.insert(QStringLiteral("g"), QString::number(AHome.Account().Gid));
    QByteArray out;
    const int code = desk::Run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), ACommand, QStringLiteral("sh"), ProgramFolder()}, env, &out, 30000);
    *AOutput = QString::fromLocal8Bit(out);
    return code == 0;
}

inline const char *const kOtherAccountName = "jovtester-o";

// A second ordinary account, another user of the same machine: a system account with a group of
// its own, without a home or a login, made like the test's own on first use and kept for later
// runs. Empty Name and the reason when it cannot be had.
inline TAccount OtherAccount(QString *AError)
{
    const auto found = [] {
        TAccount account;
        if (const passwd *pw = ::getpwnam(kOtherAccountName)) {
            account.Name = QString::fromLatin1(kOtherAccountName);
            account.Uid = pw->pw_uid;
            account.Gid = pw->pw_gid;
        }
        return account;
    };
    if (TAccount account = found(); !account.Name.isEmpty())
        return account;
    // Exit code 9: a parallel run has just made it.
    const int code =
        desk::Run(QStringLiteral("useradd"),
                  {QStringLiteral("--system"), QStringLiteral("--user-group"),
                   QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                   QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                   QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(kOtherAccountName)},
                  QProcessEnvironment::systemEnvironment(), nullptr, 30000);
    TAccount account = found();
    if (account.Name.isEmpty())
        *AError = QStringLiteral("useradd %1 failed (exit code %2)")
                      .arg(QString::fromLatin1(kOtherAccountName))
                      .arg(code);
    return account;
}

// Runs the steps of a set-up in the case's folder AFolder ($f): as root (PrepareAsRoot), a step
// that begins with "o: " as the other account itself, "acl: <folder>" gives the other account
// the right to write into the folder through its access list. $o is the other account's
// "uid:gid", $og its group. Fails the test at the first step that failed.
inline void RunSteps(const THome &AHome, const QString &AFolder, const TAccount &AOther,
                     const QStringList &ASteps)
{
    const QString data = AHome.DataFolder() + QStringLiteral("/JOVSystem");
    QString out;
    for (QString step : ASteps) {
        step.replace(QStringLiteral("$og"), QString::number(AOther.Gid))
            .replace(QStringLiteral("$o"), QStringLiteral("%1:%2").arg(AOther.Uid).arg(AOther.Gid));
        if (step.startsWith(QLatin1String("acl: "))) {
            const QByteArray at = QFile::encodeName(step.mid(5).replace("$f", AFolder));
            acl_t acl = ::acl_from_text(
                QStringLiteral("u::rwx,u:%1:rwx,g::r-x,m::rwx,o::r-x").arg(AOther.Uid).toLatin1());
            ASSERT_NE(acl, nullptr);
            EXPECT_EQ(::acl_set_file(at.constData(), ACL_TYPE_ACCESS, acl), 0) << at.data();
            ::acl_free(acl);
            continue;
        }
        if (step.startsWith(QLatin1String("o: ")))
            step = QStringLiteral("setpriv --reuid=%1 --regid=%2 --clear-groups sh -c '%3' 2>&1")
                       .arg(AOther.Uid)
                       .arg(AOther.Gid)
                       .arg(step.mid(3)
                                .replace(QStringLiteral("$f"), AFolder)
                                .replace(QStringLiteral("$h"), AHome.Path())
                                .replace(QStringLiteral("$d"), data));
        ASSERT_TRUE(
            PrepareAsRoot(AHome, QString(step).replace(QStringLiteral("$f"), AFolder), &out))
            << step.toStdString() << ": " << out.toStdString();
    }
}

// Starts the program of a case whose start is refused and waits for its "Fehler" box: keeps its
// picture (APicture), expects its text to hold ATold (%1 the home, %2 the case's folder AFolder,
// %3 the other account) and confirms it. Fails the test when no box came.
inline void ExpectRefusedStart(TProgram &AProgram, const THome &AHome, const QString &AFolder,
                               const TAccount &AOther, const QString &APicture,
                               const QString &ATold)
{
    ASSERT_TRUE(AProgram.Start());
    const quint64 box = AProgram.WaitForWindow(QStringLiteral("Fehler"), 0, kWindowMs);
    Screenshot(APicture);
    ASSERT_NE(box, 0u) << "no error box; the process: " << AProgram.Describe().toStdString()
                       << "; other windows: " << AProgram.Windows().size() << "\n"
                       << AProgram.LogTail().toStdString();
    const QString text = BoxText(box);
    std::cout << "[          ] " << APicture.toStdString() << ": " << text.toStdString()
              << std::endl;
    const QString told = QString(ATold)
                             .replace(QStringLiteral("%1"), AHome.Path())
                             .replace(QStringLiteral("%2"), AFolder)
                             .replace(QStringLiteral("%3"), AOther.Name);
    EXPECT_TRUE(text.contains(told)) << text.toStdString() << "\nexpected:\n" << told.toStdString();
    EXPECT_TRUE(Activate(box) && Key(QStringLiteral("Return")) &&
                WaitFor([&] { return !AProgram.Windows().contains(box); }, 10000));
}

} // namespace programs
