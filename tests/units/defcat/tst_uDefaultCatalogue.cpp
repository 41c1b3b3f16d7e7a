// JOVSystem's own catalogue on a start whose settings name none: the embedded Firebird file made
// by JOVAdmin's runner in the data folder of a fresh XDG_DATA_HOME and entered in the settings;
// starts that must leave settings and files alone; failures that are shown once and leave nothing
// half made; and a real login and import through the data layer on the catalogue made.

#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "claADOConnection.h"
#include "claADOException.h"
#include "claADOQuery.h"
#include "claIniFile.h"
#include "claJOVAdminScriptRunner.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claStringList.h"
#include "claTrace.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uDefaultCatalogue.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <iostream>
#include <memory>

namespace {

int FileMode(const QString &AFileName)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(AFileName).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &AFileName, const QByteArray &ABytes)
{
    QDir().mkpath(QFileInfo(AFileName).path());
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    file.write(ABytes);
}

// One start of the program as far as the catalogue goes: the settings read, the language loaded,
// the catalogue prepared.
struct TStart
{
    std::unique_ptr<TJOVOptionen> Options = std::make_unique<TJOVOptionen>();
    std::unique_ptr<TJOVLanguage> Language = std::make_unique<TJOVLanguage>();
    QByteArray SettingsRead; // the settings file as reading the settings left it
    TDefaultCatalogueResult Result;
};

class DefaultCatalogue : public testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramName(QStringLiteral("JOVSystem"));
        QStringList delivered = {
            QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng"),
            QStringLiteral("odbc.ini"),      QStringLiteral("listen.ini"),
            QStringLiteral("favorits.ini"),  QStringLiteral("libRastol.so")};
        for (const QString &script :
             QDir(testenv::BuildProgramFolder() + QStringLiteral("db/firebird"))
                 .entryList({QStringLiteral("*.xml")}, QDir::Files))
            delivered << QStringLiteral("db/firebird/") + script;
        FProgram = testenv::MakeProgramFolder(delivered);
    }
    void TearDown() override { SetProgramName(QString()); }

    QString Data() const { return GetUserDataRoot() + QStringLiteral("JOVSystem/"); }
    QString Settings() const { return Data() + QStringLiteral("JOVSystem.ini"); }
    QString Folder() const { return Data() + QStringLiteral("Katalog/"); }
    QString File() const { return Folder() + QStringLiteral("jov.fdb"); }
    QString Value(const char *ASection, const char *AKey) const
    {
        return TIniFile(Settings())
            .ReadString(QString::fromLatin1(ASection), QString::fromLatin1(AKey),
                        QStringLiteral("<none>"));
    }

    // The user's settings file as the delivered one would be after its first copy, with changes.
    void UserSettings(const QByteArray &AReplace, const QByteArray &AWith)
    {
        QByteArray text = ReadAll(FProgram + QStringLiteral("JOVSystem.ini"));
        ASSERT_TRUE(text.contains(AReplace));
        text.replace(AReplace, AWith);
        // A copied settings file names its language file by its full path.
        text.replace("CONFIG=JOVSystem_de.lng",
                     "CONFIG=" + (Data() + QStringLiteral("JOVSystem_de.lng")).toUtf8());
        WriteAll(Settings(), text);
    }

    std::unique_ptr<TStart> Start()
    {
        auto start = std::make_unique<TStart>();
        start->Language->SetJOVOptionen(start->Options.get());
        EXPECT_TRUE(start->Options->ReadConfig());
        EXPECT_TRUE(start->Language->Init());
        start->SettingsRead = ReadAll(Settings());
        start->Result = PrepareDefaultCatalogue(start->Options.get(), start->Language.get());
        return start;
    }

    // A login to the catalogue file as the settings give it.
    void Login(TADOConnection &ACon, const QString &AUser)
    {
        TJOVDLOptionen login;
        login.SetDBODBC(QStringLiteral("DRIVER={Firebird/InterBase(r) driver};"
                                       "DBNAME=::DATABASE::;UID=::USER::"));
        login.SetDBDatabase(File());
        login.SetDBUser(AUser);
        ACon.SetLoginPrompt(false);
        ACon.SetConnectionString(login.FormatODBC());
        ACon.Open();
    }

    // The catalogue's version as JOVAdmin reads it, through the login the settings give.
    int SchemaVersionAs(const QString &AUser)
    {
        TADOConnection con;
        Login(con, AUser);
        return GetSchemaVersion(con, QStringLiteral("firebird-2"), QStringLiteral("jov"));
    }

    QString FProgram;
};

TEST_F(DefaultCatalogue, FirstStartMakesThePrivateCatalogueAndASecondStartChangesNothing)
{
    auto first = Start();
    ASSERT_EQ(first->Result.State, TDefaultCatalogueState::dcCreated)
        << first->Result.Error.toStdString();
    EXPECT_EQ(first->Result.FileName, File());
    EXPECT_TRUE(testenv::Dialogs().empty());
    EXPECT_EQ(FileMode(Folder()), 0700);
    EXPECT_EQ(FileMode(File()), 0600);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("jov.fdb")});
    EXPECT_EQ(SchemaVersionAs(QStringLiteral("JOV")), TJOVAdminScriptRunner::NewestVersion);

    // The settings the login dialog and the connection read, on disk and in memory.
    EXPECT_EQ(Value("DATENBANK", "PROTOKOLL"), QStringLiteral("firebird-2"));
    EXPECT_EQ(Value("DATENBANK", "HOSTNAME"), QString());
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), File());
    EXPECT_EQ(Value("DATENBANK", "NUTZER"), QStringLiteral("JOV"));
    EXPECT_EQ(Value("DATENBANK", "PASSWORT"), QStringLiteral("<none>"));
    EXPECT_EQ(first->Options->GEN()->DBProtocol(), QStringLiteral("firebird-2"));
    EXPECT_TRUE(first->Options->GEN()->DBODBC().contains(QStringLiteral("Firebird")));
    EXPECT_EQ(first->Options->GEN()->DBHostName(), QString());
    EXPECT_EQ(first->Options->GEN()->DBDatabase(), File());
    EXPECT_EQ(first->Options->JOV()->DBUser(), QStringLiteral("JOV"));
    // What the program writes at its end keeps the protocol.
    EXPECT_TRUE(first->Options->WriteConfig());
    EXPECT_EQ(Value("DATENBANK", "PROTOKOLL"), QStringLiteral("firebird-2"));
    first.reset();

    const QByteArray settings = ReadAll(Settings());
    const QByteArray catalogue = ReadAll(File());
    const QDateTime changed = QFileInfo(File()).lastModified();
    auto second = Start();
    EXPECT_EQ(second->Result.State, TDefaultCatalogueState::dcNamed);
    EXPECT_TRUE(ReadAll(Settings()) == settings);
    EXPECT_TRUE(ReadAll(File()) == catalogue);
    EXPECT_EQ(QFileInfo(File()).lastModified(), changed);
    EXPECT_EQ(second->Options->GEN()->DBDatabase(), File());
    EXPECT_TRUE(testenv::Dialogs().empty());
}

// The own catalogue holds mostly large pictures, each page of which waits for the disk on an
// import: its file has the engine's largest page (the engine reads it from the file's header).
TEST_F(DefaultCatalogue, TheOwnCatalogueHasTheEnginesLargestPage)
{
    auto start = Start();
    ASSERT_EQ(start->Result.State, TDefaultCatalogueState::dcCreated)
        << start->Result.Error.toStdString();
    TADOConnection con;
    Login(con, QStringLiteral("JOV"));
    TADOQuery page(&con);
    page.SetSQL(QStringLiteral("SELECT MON$PAGE_SIZE, MON$FORCED_WRITES FROM MON$DATABASE"));
    page.Open();
    EXPECT_EQ(page.Fields(0).AsInteger(), 16384);
    EXPECT_EQ(page.Fields(1).AsInteger(), 1) << "every commit waits for the disk";
}

TEST_F(DefaultCatalogue, UserSettingsAreNeverOverwritten)
{
    const struct Case
    {
        const char *Name;
        QByteArray Replace, With;
        TDefaultCatalogueState State;
        const char *User; // NUTZER afterwards, also the catalogue's owner when one was made
    } cases[] = {
        {"a MariaDB catalogue named", "DATENBANK=\nHOSTNAME=localhost\nNUTZER=",
         "DATENBANK=bilder\nHOSTNAME=db.example\nNUTZER=anna", TDefaultCatalogueState::dcNamed,
         "anna"},
        {"a login name but no catalogue", "NUTZER=\nAUTO", "NUTZER=Anna_2\nAUTO",
         TDefaultCatalogueState::dcCreated, "Anna_2"},
        {"the own catalogue's login name", "[STANDARDKATALOG]\n; ",
         "[STANDARDKATALOG]\nNUTZER=bernd\n; ", TDefaultCatalogueState::dcCreated, "bernd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Data()).removeRecursively();
        UserSettings(c.Replace, c.With);
        auto start = Start();
        EXPECT_EQ(start->Result.State, c.State) << start->Result.Error.toStdString();
        EXPECT_EQ(Value("DATENBANK", "NUTZER"), QLatin1String(c.User));
        if (c.State == TDefaultCatalogueState::dcNamed) {
            EXPECT_TRUE(ReadAll(Settings()) == start->SettingsRead);
            EXPECT_FALSE(QFileInfo::exists(Folder()));
            EXPECT_EQ(start->Options->GEN()->DBProtocol(), QStringLiteral("mysql-5"));
        } else {
            EXPECT_EQ(Value("DATENBANK", "DATENBANK"), File());
            EXPECT_EQ(SchemaVersionAs(QLatin1String(c.User)), TJOVAdminScriptRunner::NewestVersion);
        }
    }
    EXPECT_TRUE(testenv::Dialogs().empty());
}

TEST_F(DefaultCatalogue, AFileThatIsThereAlreadyIsEnteredAndNeverReplaced)
{
    WriteAll(File(), "not made by this start");
    auto start = Start();
    EXPECT_EQ(start->Result.State, TDefaultCatalogueState::dcEntered);
    EXPECT_EQ(ReadAll(File()), QByteArray("not made by this start"));
    EXPECT_EQ(FileMode(File()), 0600);
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), File());
}

TEST_F(DefaultCatalogue, AFailureIsShownOnceAndLeavesNothingHalfMade)
{
    const QString errorLog = testenv::TempFolder() + QStringLiteral("joverror.log");
    GlobalTrace()->ErrorInitialize(errorLog);
    struct Case
    {
        const char *Name;
        std::function<void()> Spoil;
        const char *Reason; // a part of the text shown
    };
    const Case cases[] = {
        // Even the owner of every file (the tests may run as root) cannot make a folder where a
        // file is.
        {"the data folder cannot take the catalogue's folder",
         [&] { WriteAll(Folder().chopped(1), "a file in the way"); }, "Katalog"},
        {"the scripts are missing",
         [&] { QDir(FProgram + QStringLiteral("db")).removeRecursively(); }, "jov_schema.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Data()).removeRecursively();
        const size_t dialogs = testenv::Dialogs().size();
        UserSettings("AUTOCONNCECT", "AUTOCONNCECT"); // the settings of a first start
        c.Spoil();
        auto start = Start();
        EXPECT_EQ(start->Result.State, TDefaultCatalogueState::dcFailed);
        ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
        const TDialogRequest &box = testenv::Dialogs().back();
        EXPECT_EQ(box.Kind, QStringLiteral("TfrmError"));
        EXPECT_TRUE(box.Text.startsWith(
            QStringLiteral("Der eigene Katalog im Datenordner konnte nicht angelegt werden.")))
            << box.Text.toStdString();
        EXPECT_TRUE(box.Text.contains(QLatin1String(c.Reason))) << box.Text.toStdString();
        EXPECT_EQ(box.Caption, QStringLiteral("Fehler"));
        // Nothing is offered: the settings still name no catalogue, no file is left.
        EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
        EXPECT_EQ(start->Options->GEN()->DBDatabase(), QString());
        EXPECT_FALSE(QFileInfo::exists(File()));
        EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));
    }
    GlobalTrace()->ErrorFree();
    const QString log = QString::fromUtf8(ReadAll(errorLog));
    EXPECT_EQ(log.count(QStringLiteral("PrepareDefaultCatalogue")), 2) << log.toStdString();

    // With the scripts back the next start makes the catalogue.
    SetUp();
    QDir(Data()).removeRecursively();
    auto again = Start();
    EXPECT_EQ(again->Result.State, TDefaultCatalogueState::dcCreated)
        << again->Result.Error.toStdString();
}

// A data folder whose path holds a colon cannot hold the embedded catalogue (the engine reads the
// name as "host:path"): the start says so once, in German, at once, and leaves nothing.
TEST_F(DefaultCatalogue, ADataFolderWithAColonIsToldOnceWithItsReason)
{
    const QString root = testenv::TempFolder() + QStringLiteral("Daten:alt");
    ASSERT_TRUE(QDir().mkpath(root));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root));
    const size_t dialogs = testenv::Dialogs().size();
    auto start = Start();
    EXPECT_EQ(start->Result.State, TDefaultCatalogueState::dcFailed);
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    const QString text = testenv::Dialogs().back().Text;
    EXPECT_TRUE(text.contains(QStringLiteral("Doppelpunkt"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("network"))) << text.toStdString();
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
    EXPECT_FALSE(QFileInfo::exists(File()));
}

// A first start on a disk with 1 MB free: told at once, once, in German with its reason, and
// nothing is left. The disk is a real small file system (tmpfs) mounted over the data folder in a
// mount namespace of its own, in which a child run of this program does the start.
TEST_F(DefaultCatalogue, ANearlyFullDiskIsToldAtOnceWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString disk = testenv::TempFolder() + QStringLiteral("voll");
    ASSERT_TRUE(QDir().mkpath(disk));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOV_TEST_FULL_DISK"), disk);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                 QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\""), disk,
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=DefaultCatalogue.DISABLED_StartOnTheFullDisk"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The start must not wait for the disk: a bound far below the engine's minutes.
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << "the start waited on the full disk\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST_F(DefaultCatalogue, DISABLED_StartOnTheFullDisk)
{
    const QString disk = qEnvironmentVariable("JOV_TEST_FULL_DISK");
    if (disk.isEmpty())
        GTEST_SKIP() << "only as the child run of ANearlyFullDiskIsToldAtOnceWithItsReason";
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk));
    const size_t dialogs = testenv::Dialogs().size();
    auto start = Start();
    EXPECT_EQ(start->Result.State, TDefaultCatalogueState::dcFailed);
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    const TDialogRequest &box = testenv::Dialogs().back();
    EXPECT_TRUE(box.Text.startsWith(
        QStringLiteral("Der eigene Katalog im Datenordner konnte nicht angelegt werden.")))
        << box.Text.toStdString();
    // What is free is less than the 1 MB of the disk, as the settings file took some of it.
    EXPECT_TRUE(box.Text.contains(QRegularExpression(
        QStringLiteral("sind nur 0,[0-9] MB frei; der Katalog braucht mindestens 8 MB\\."))))
        << box.Text.toStdString();
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
    EXPECT_FALSE(QFileInfo::exists(File()));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));
}

// From now on the system makes AMore further processes or threads for this user, and no more
// (RLIMIT_NPROC counts all of the user's threads); false when the limit cannot be set.
bool AllowFurtherThreads(int AMore)
{
    int threads = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        struct stat st
        {
        };
        if (pid.front().isDigit() &&
            ::stat(QFile::encodeName(proc.filePath(pid)).constData(), &st) == 0 &&
            st.st_uid == ::getuid())
            threads += int(QDir(proc.filePath(pid) + QStringLiteral("/task"))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                               .size());
    }
    rlimit lim{};
    if (threads == 0 || ::getrlimit(RLIMIT_NPROC, &lim) != 0)
        return false;
    lim.rlim_cur = rlim_t(threads) + rlim_t(AMore);
    return ::setrlimit(RLIMIT_NPROC, &lim) == 0;
}

// A first start under a tight limit of this user's (root's processes are bound by neither, so the
// start runs as an ordinary account): the embedded engine can make neither its threads nor its
// files. The program is not killed, and the user reads the cause in German, once, with the
// engine's own words only after it; nothing is left half made.
TEST_F(DefaultCatalogue, ATightLimitOfTheSystemIsToldOnceWithItsCause)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    struct Case
    {
        const char *Limit;
        QString Cause;
        const char *Test = "DefaultCatalogue.DISABLED_FirstStartUnderALimit";
    } cases[] = {
        // Below the engine's lock file.
        {"ulimit -f 64", QStringLiteral("Die Datei wäre größer, als das System diesem Benutzer "
                                        "erlaubt (Grenze der Dateigröße: 64 KB, ulimit -f)")},
        // Room for the lock file, but the catalogue grows past it while it is made.
        {"ulimit -f 1024", QStringLiteral("(Grenze der Dateigröße: 1 MB, ulimit -f)")},
        {"no further thread",
         QStringLiteral("Das System erlaubt diesem Benutzer keine weiteren Threads")},
        // The engine starts some of its threads, then no more ("cannot start cache writer
        // thread").
        {"three further threads",
         QStringLiteral("Das System erlaubt diesem Benutzer keine weiteren Threads")},
        // The catalogue made at an earlier start; this start logs in to it.
        {"ulimit -f 64", QStringLiteral("(Grenze der Dateigröße: 64 KB, ulimit -f)"),
         "DefaultCatalogue.DISABLED_LoginUnderALimit"},
    };
    for (const Case &c : cases) {
        const unpriv::THome home(account);
        ASSERT_TRUE(home.Valid());
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("JOV_TEST_LIMIT"), QString::fromLatin1(c.Limit));
        extra.insert(QStringLiteral("JOV_TEST_CAUSE"), c.Cause);
        const unpriv::TRunResult run =
            unpriv::RunTestAsAccount(account, home, QString::fromLatin1(c.Test), extra, 180000);
        EXPECT_TRUE(run.Finished && run.ExitCode == 0 &&
                    run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << c.Test << ", " << c.Limit << ": exit code " << run.ExitCode << "\n"
            << run.Output.toStdString();
    }
}

TEST_F(DefaultCatalogue, DISABLED_FirstStartUnderALimit)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    const QByteArray limit = qgetenv("JOV_TEST_LIMIT");
    const QString cause = qEnvironmentVariable("JOV_TEST_CAUSE");
    auto start = std::make_unique<TStart>();
    start->Language->SetJOVOptionen(start->Options.get());
    ASSERT_TRUE(start->Options->ReadConfig());
    ASSERT_TRUE(start->Language->Init());
    const size_t dialogs = testenv::Dialogs().size();
    if (limit.startsWith("ulimit -f ")) {
        // As the programs do: a write past the limit fails instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = limit.mid(10).toULong() * 1024;
        const rlimit tight{bytes, bytes};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    } else if (limit == "three further threads") {
        ASSERT_TRUE(AllowFurtherThreads(3));
    } else {
        ASSERT_TRUE(unpriv::RefuseFurtherThreads());
    }
    start->Result = PrepareDefaultCatalogue(start->Options.get(), start->Language.get());
    EXPECT_EQ(start->Result.State, TDefaultCatalogueState::dcFailed);
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    const QString text = testenv::Dialogs().back().Text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Der eigene Katalog im Datenordner konnte nicht angelegt werden.")))
        << text.toStdString();
    // The cause, once, before anything the engine said.
    EXPECT_EQ(text.count(cause), 1) << text.toStdString();
    const qsizetype at = text.indexOf(cause);
    const QStringList english = {QStringLiteral("pthread_create"), QStringLiteral("thread"),
                                 QStringLiteral("I/O error"), QStringLiteral("File too large")};
    for (const QString &word : english)
        EXPECT_FALSE(text.indexOf(word) >= 0 && text.indexOf(word) < at)
            << word.toStdString() << " before the cause: " << text.toStdString();
    // Plain German about the file the user will have: neither the script step that failed nor
    // the name the file is built under.
    EXPECT_TRUE(text.contains(File())) << text.toStdString();
    for (const QString &inner : {QStringLiteral("jov_neu"), QStringLiteral("CREATE_"),
                                 QStringLiteral("SCHEMA"), QStringLiteral("\r")})
        EXPECT_FALSE(text.contains(inner)) << inner.toStdString() << ": " << text.toStdString();
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
    EXPECT_FALSE(QFileInfo::exists(File()));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));
}

TEST_F(DefaultCatalogue, DISABLED_LoginUnderALimit)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    auto start = Start();
    ASSERT_EQ(start->Result.State, TDefaultCatalogueState::dcCreated);
    const QString user = Value("DATENBANK", "NUTZER");
    std::signal(SIGXFSZ, SIG_IGN);
    constexpr rlim_t kLimit = rlim_t(64) * 1024;
    const rlimit tight{kLimit, kLimit};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    try {
        SchemaVersionAs(user);
        ADD_FAILURE() << "the login went through";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Katalogdatei „%1“ kann nicht "
                                                          "geöffnet werden")
                                               .arg(File())))
            << e.Message().toStdString();
        EXPECT_EQ(e.Message().count(qEnvironmentVariable("JOV_TEST_CAUSE")), 1)
            << e.Message().toStdString();
    }
}

// A data folder this user may read but not write into: one the user made read-only, and one that
// root made (an administrator's skeleton, a run with sudo and the user's HOME), each with the
// settings in it. The start that does not wait for the catalogue tells the user once, in German,
// why it cannot be made and how to get the folder back, and only once the program serves its
// events (over the window, which is shown meanwhile); it makes and enters nothing. The start runs
// as an ordinary account, as root may write anywhere.
TEST_F(DefaultCatalogue, AFolderTheUserCannotWriteIntoIsToldOnceOverTheWindowWithTheWayOut)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    struct Case
    {
        const char *Name;
        bool Root; // root's folder (0755), else the user's (0555)
    } cases[] = {{"the user's folder, read-only", false}, {"root's folder", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Root && !account.Dropped) {
            testenv::LeaveOut(QString::fromUtf8(c.Name),
                              QStringLiteral("root's folder needs root to make"));
            continue;
        }
        const unpriv::THome home(account);
        ASSERT_TRUE(home.Valid());
        const QString data = home.Path() + QStringLiteral("data/JOVSystem");
        QByteArray settings = ReadAll(FProgram + QStringLiteral("JOVSystem.ini"));
        settings.replace("CONFIG=JOVSystem_de.lng",
                         "CONFIG=" + (data + QStringLiteral("/JOVSystem_de.lng")).toUtf8());
        WriteAll(data + QStringLiteral("/JOVSystem.ini"), settings);
        WriteAll(data + QStringLiteral("/JOVSystem_de.lng"),
                 ReadAll(FProgram + QStringLiteral("JOVSystem_de.lng")));
        const uid_t owner = c.Root ? 0 : account.Uid;
        const gid_t group = c.Root ? 0 : account.Gid;
        for (const QString &file : {data + QStringLiteral("/JOVSystem.ini"),
                                    data + QStringLiteral("/JOVSystem_de.lng"), data}) {
            const QByteArray path = QFile::encodeName(file);
            ASSERT_EQ(::chown(path.constData(), owner, group), 0) << file.toStdString();
            ASSERT_EQ(::chmod(path.constData(), file == data ? (c.Root ? 0755 : 0555) : 0644), 0);
        }
        const QString way =
            c.Root ? QStringLiteral("Der Ordner \"%1\" gehört dem Benutzer \"root\"; so geben Sie "
                                    "ihn Ihrem Benutzer zurück: sudo chown -R %2: \"%1\".")
                         .arg(data, account.Name)
                   : QStringLiteral("Der Ordner gehört Ihrem Benutzer; so erhält er die Rechte "
                                    "darauf zurück: chmod u+rwx \"%1\".")
                         .arg(data);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("JOV_TEST_DATA"), home.Path() + QStringLiteral("data"));
        extra.insert(QStringLiteral("JOV_TEST_CAUSE"),
                     QStringLiteral("Der Ordner „%1/Katalog/“ kann nicht angelegt werden: Ihr "
                                    "Benutzer darf im Ordner \"%1\" nichts anlegen. ")
                             .arg(data) +
                         way);
        const QString test =
            QStringLiteral("DefaultCatalogue.DISABLED_StartInAFolderTheUserCannotWriteInto");
        const unpriv::TRunResult run = unpriv::RunTestAsAccount(account, home, test, extra, 180000);
        EXPECT_TRUE(run.Finished && run.ExitCode == 0 &&
                    run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << c.Name << ": exit code " << run.ExitCode << "\n"
            << run.Output.toStdString();
        ::chmod(QFile::encodeName(data).constData(), 0755);
    }
}

TEST_F(DefaultCatalogue, DISABLED_StartInAFolderTheUserCannotWriteInto)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    qputenv("XDG_DATA_HOME", qgetenv("JOV_TEST_DATA"));
    TStart start;
    start.Language->SetJOVOptionen(start.Options.get());
    ASSERT_TRUE(start.Options->ReadConfig());
    ASSERT_TRUE(start.Language->Init());
    const QByteArray settings = ReadAll(Settings());
    ASSERT_FALSE(settings.isEmpty()) << Settings().toStdString();
    const size_t dialogs = testenv::Dialogs().size();
    int ready = 0;
    {
        TDefaultCatalogueStart behind(start.Options.get(), start.Language.get());
        EXPECT_FALSE(behind.Start([&](const TDefaultCatalogueResult &) { ++ready; }));
        EXPECT_EQ(behind.Result().State, TDefaultCatalogueState::dcFailed);
        // Nothing stands before the window, which is made after the start.
        EXPECT_EQ(testenv::Dialogs().size(), dialogs);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    }
    const TDialogRequest &box = testenv::Dialogs().back();
    EXPECT_EQ(box.Kind, QStringLiteral("TfrmError"));
    EXPECT_EQ(box.Caption, QStringLiteral("Fehler"));
    EXPECT_TRUE(box.Text.startsWith(
        QStringLiteral("Der eigene Katalog im Datenordner konnte nicht angelegt werden.")))
        << box.Text.toStdString();
    const QString cause = qEnvironmentVariable("JOV_TEST_CAUSE");
    EXPECT_EQ(box.Text.count(cause), 1) << box.Text.toStdString() << "\n" << cause.toStdString();
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(ReadAll(Settings()) == settings);
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

// The figures of a disk without room, in German form, and never saying that the free room is as
// large as what is needed: free room rounded down, the need up.
TEST(DefaultCatalogueNoRoom, FiguresAreGermanAndNeverContradict)
{
    const struct
    {
        qint64 Free;
        const char *Shown;
    } cases[] = {
        {TDefaultCatalogue::kMinFreeBytes - 1, "nur 7,9 MB frei"}, // was "8.0" beside "8"
        {8345000, "nur 7,9 MB frei"},
        {qint64(1024) * 1024, "nur 1,0 MB frei"},
        {qint64(1024) * 1536, "nur 1,5 MB frei"},
        {0, "nur 0,0 MB frei"},
    };
    for (const auto &c : cases) {
        const QString text = TDefaultCatalogue::NoRoomText(QStringLiteral("/daten"), c.Free);
        EXPECT_EQ(text, QStringLiteral("Auf dem Datenträger des Ordners „/daten“ sind %1; der "
                                       "Katalog braucht mindestens 8 MB. Bitte Platz schaffen und "
                                       "JOVSystem neu starten.")
                            .arg(QLatin1String(c.Shown)));
    }
}

// The program's start: the window first, the catalogue made on a thread behind it. The settings
// name none until it is made; the result arrives on the main thread, a failure shown once.
TEST_F(DefaultCatalogue, AStartThatDoesNotWaitMakesItBehindTheWindow)
{
    const struct Case
    {
        const char *Name;
        bool Scripts;
        TDefaultCatalogueState State;
    } cases[] = {
        {"made", true, TDefaultCatalogueState::dcCreated},
        {"the scripts are missing", false, TDefaultCatalogueState::dcFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        QDir(Data()).removeRecursively();
        if (!c.Scripts)
            QDir(FProgram + QStringLiteral("db")).removeRecursively();
        const size_t dialogs = testenv::Dialogs().size();
        TStart start;
        start.Language->SetJOVOptionen(start.Options.get());
        ASSERT_TRUE(start.Options->ReadConfig());
        ASSERT_TRUE(start.Language->Init());
        TDefaultCatalogueStart behind(start.Options.get(), start.Language.get());
        int ready = 0;
        TDefaultCatalogueResult result;
        ASSERT_TRUE(behind.Start([&](const TDefaultCatalogueResult &AResult) {
            ++ready;
            result = AResult;
        }));
        EXPECT_TRUE(behind.Building());
        EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
        EXPECT_EQ(start.Options->GEN()->DBDatabase(), QString());
        EXPECT_TRUE(testenv::WaitUntil([&] { return ready > 0; }, 180000));
        QCoreApplication::processEvents();
        EXPECT_EQ(ready, 1);
        EXPECT_FALSE(behind.Building());
        EXPECT_EQ(result.State, c.State) << result.Error.toStdString();
        EXPECT_EQ(behind.Result().State, c.State);
        EXPECT_EQ(testenv::Dialogs().size(), dialogs + (c.Scripts ? 0 : 1));
        EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));
        if (c.Scripts) {
            EXPECT_EQ(Value("DATENBANK", "DATENBANK"), File());
            EXPECT_EQ(start.Options->GEN()->DBDatabase(), File());
            EXPECT_EQ(FileMode(File()), 0600);
            EXPECT_EQ(SchemaVersionAs(QStringLiteral("JOV")), TJOVAdminScriptRunner::NewestVersion);
        } else {
            EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
            EXPECT_FALSE(QFileInfo::exists(File()));
        }
    }
}

// A making that passes its bound (here at once) is stopped and its failure told once, with its
// reason; its late end shows and enters nothing, and no half-made file stays.
TEST_F(DefaultCatalogue, AMakingPastItsBoundIsToldOnceAndLeavesNothing)
{
    TStart start;
    start.Language->SetJOVOptionen(start.Options.get());
    ASSERT_TRUE(start.Options->ReadConfig());
    ASSERT_TRUE(start.Language->Init());
    const size_t dialogs = testenv::Dialogs().size();
    TDefaultCatalogueStart behind(start.Options.get(), start.Language.get());
    behind.SetBuildBoundMs(1);
    int ready = 0;
    TDefaultCatalogueResult result;
    ASSERT_TRUE(behind.Start([&](const TDefaultCatalogueResult &AResult) {
        ++ready;
        result = AResult;
    }));
    EXPECT_TRUE(testenv::WaitUntil([&] { return ready > 0; }, 60000));
    EXPECT_EQ(result.State, TDefaultCatalogueState::dcFailed);
    EXPECT_TRUE(result.Error.contains(QStringLiteral("nicht geendet")))
        << result.Error.toStdString();
    EXPECT_TRUE(testenv::WaitUntil([&] { return !behind.Building(); }, 180000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    EXPECT_TRUE(testenv::Dialogs().back().Text.contains(QStringLiteral("nicht geendet")));
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));
}

// A program closed while its catalogue is being made stops the making at once: nothing half made
// stays, nothing is entered, nothing is shown, and the next start makes it.
TEST_F(DefaultCatalogue, AStartEndedWhileMakingLeavesNothingAndTheNextMakesIt)
{
    int ready = 0;
    {
        TStart start;
        start.Language->SetJOVOptionen(start.Options.get());
        ASSERT_TRUE(start.Options->ReadConfig());
        ASSERT_TRUE(start.Language->Init());
        TDefaultCatalogueStart behind(start.Options.get(), start.Language.get());
        ASSERT_TRUE(behind.Start([&](const TDefaultCatalogueResult &) { ++ready; }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(testenv::Dialogs().empty());
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
    EXPECT_FALSE(QFileInfo::exists(File()));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")));

    auto next = Start();
    EXPECT_EQ(next->Result.State, TDefaultCatalogueState::dcCreated)
        << next->Result.Error.toStdString();
}

// A program closed while its catalogue is being made, with the making stuck in a call on a file
// system that does not answer, ends all the same: the database engine looks for its libraries in
// the working folder, which lies on a FUSE mount whose program was stopped (a share whose server
// went away). The end waits for the making at most its bound and leaves it to the process; once
// the mount answers, the making stops and leaves no half-made file. A child run of this program
// does the start: the engine looks for its libraries only the first time a process uses it.
TEST_F(DefaultCatalogue, AStartEndedWhileTheMakingHangsEndsWithinItsBound)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOV_TEST_HANGING_MAKING"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DefaultCatalogue.DISABLED_EndWhileTheMakingHangs"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << "the end waited for the making\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("[ measured ]")))
            std::cout << line.toStdString() << std::endl;
}

TEST_F(DefaultCatalogue, DISABLED_EndWhileTheMakingHangs)
{
    if (qEnvironmentVariableIsEmpty("JOV_TEST_HANGING_MAKING"))
        GTEST_SKIP() << "only as the child run of AStartEndedWhileTheMakingHangsEndsWithinItsBound";
    const QString working = testenv::TempFolder() + QStringLiteral("arbeit");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("arbeit-quelle"), working,
                            {QStringLiteral("ordner")}, false));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working + QStringLiteral("/ordner")));
    struct TBack
    {
        TStoppedMount &Share;
        QString Folder;
        ~TBack()
        {
            Share.Continue();
            QDir::setCurrent(Folder);
        }
    } back{share, before};

    int ready = 0;
    qint64 ending = 0;
    {
        TStart start;
        start.Language->SetJOVOptionen(start.Options.get());
        ASSERT_TRUE(start.Options->ReadConfig());
        ASSERT_TRUE(start.Language->Init());
        ASSERT_TRUE(share.Stop());
        auto behind =
            std::make_unique<TDefaultCatalogueStart>(start.Options.get(), start.Language.get());
        ASSERT_TRUE(behind->Start([&](const TDefaultCatalogueResult &) { ++ready; }));
        // The making begins once events are served, and reaches the engine soon after.
        testenv::WaitUntil([] { return false; }, 3000);
        QElapsedTimer end;
        end.start();
        behind.reset();
        ending = end.elapsed();
    }
    std::cout << "[ measured ] the end with a making that hangs took " << ending << " ms"
              << std::endl;
    EXPECT_LT(ending, 10000) << "the end waited for the making";
    EXPECT_GE(ending, 900) << "the making did not hang: the case shows nothing";
    ASSERT_TRUE(share.Continue());
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return !QFileInfo::exists(Folder() + QStringLiteral("jov_neu.fdb")); }, 60000))
        << "a half-made file stays";
    EXPECT_EQ(Value("DATENBANK", "DATENBANK"), QString());
}

TEST_F(DefaultCatalogue, TheCatalogueMadeTakesALoginAndAnImport)
{
    const QString picture =
        testenv::TestDataFile(QStringLiteral("jpeg/camera/mei__Olympus_C2040Z.jpg"));
    auto start = Start();
    ASSERT_EQ(start->Result.State, TDefaultCatalogueState::dcCreated)
        << start->Result.Error.toStdString();

    // The data layer's options as the main window hands them over.
    TJOVDLOptionen options;
    start->Options->SetDLOptionen(&options, start->Language.get());
    TJOVDLQueryDB query(&options, false);
    ASSERT_EQ(query.ConnectDB(), 0);

    TJOVDLWorkerThreadDB worker(&options);
    ASSERT_TRUE(worker.ConnectDB());
    TJOVDLWorkerTaskDBAddImage task;
    task.SetFileName(picture);
    EXPECT_EQ(worker.DoDBAddImage(&task), 0);
    EXPECT_GT(task.ImageID(), 0);
    worker.DisConnectDB();
    query.DisConnectDB();

    TADOConnection con;
    con.SetLoginPrompt(false);
    con.SetConnectionString(options.FormatODBC());
    con.Open();
    TADOQuery rows(&con);
    rows.SetSQL(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE"));
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.Fields(0).AsString(), QStringLiteral("mei__Olympus_C2040Z.jpg"));
}

} // namespace
