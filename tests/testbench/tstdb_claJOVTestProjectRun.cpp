// Test plans run against real MariaDB and Firebird catalogues: a plan of connect, test images,
// store, delete and disconnect runs green and leaves what each step left; a refused connection
// is that task's failure and the run goes on; a run on a thread of its own reports in order.

#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claException.h"
#include "claJOVTestObjectListItem.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRun.h"
#include "claJOVTestRunReport.h"
#include "testenv.h"
#include "uDBConnectionString.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using testcat::System;

namespace {

// A test adds tasks to FProject, runs the plan with FLog as the report, and then checks the log
// entries and, over FRead, the rows the plan left. The tasks refer to each other by name, so
// connections, pictures and stored images are found through the names given here or by default.
// The fixture itself opens no connection for the plan; connecting is one of the plan's tasks.
class PlanRunDB : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        JOV_SHARED_CATALOGUE(FCat, 4);
        FOptionen = std::make_unique<TJOVTestOptionen>();
        FOptionen->SetWorkDir(testenv::TempFolder());
        FProject.SetOptionen(FOptionen.get());
        FRead = FCat->Connect();
    }

    // Adds a connection task that later tasks address through ParamDBCon with the same AName. The
    // static_cast is unchecked, so the class must fit the type passed to AddItem, here and in the
    // tests. The password is a marker text that one test searches for in the error messages.
    TJOVTestProjectTasksItemConnectDB *Connect(const QString &AName, const QString &AODBC)
    {
        auto *c = static_cast<TJOVTestProjectTasksItemConnectDB *>(
            FProject.Tasks()->AddItem(ttDBConnect));
        c->SetName(AName);
        c->ParamODBC = AODBC;
        c->ParamHost = QStringLiteral("localhost");
        c->ParamDatabase = FCat->DatabaseName();
        c->ParamUser = QStringLiteral("workbench");
        c->ParamPassword = QStringLiteral("unused");
        return c;
    }

    // Counts all images in the catalogue, so the tests compare with a count taken before the run
    // instead of a fixed number.
    int ImageRows()
    {
        TADOQuery q(FRead.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE"));
        q.Open();
        return q.Fields(0).AsInteger();
    }

    testcat::TTestCatalogue *FCat = nullptr;
    // Declared before FProject, which is given the pointer, so the options are destroyed after the
    // project.
    std::unique_ptr<TJOVTestOptionen> FOptionen;
    TJOVTestProject FProject;
    TJOVTestRunLog FLog;
    std::unique_ptr<TADOConnection> FRead;
};

TEST_P(PlanRunDB, StoreAndDeletePlanRunsGreen)
{
    const int before = ImageRows();
    Connect(QStringLiteral("DB"), FCat->ConnectionString());
    std::vector<TJOVTestProjectTasksItemWorkerAddImage *> stores;
    for (int i = 0; i < 5; ++i) {
        auto *img = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
            FProject.Tasks()->AddItem(ttImageCreate));
        // The widths run from 300 to 340 in steps of 10, so the five pictures differ and none is
        // taken for a duplicate of another.
        img->ParamWidth = 300 + 10 * i;
        img->ParamHeight = 200;
        auto *add = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(
            FProject.Tasks()->AddItem(ttWorkerAddImage));
        add->ParamDBCon = QStringLiteral("DB");
        add->ParamImage = img->Name();
        // The expected result is matched by its name, so the spelling has to stay exactly as it
        // is.
        add->Return = QStringLiteral("cTRSucsess");
        stores.push_back(add);
    }
    // The same test image stored twice is a duplicate.
    auto *dup = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(
        FProject.Tasks()->AddItem(ttWorkerAddImage));
    dup->ParamDBCon = QStringLiteral("DB");
    // Task3 is the first picture although it is the plan's second task: default names run one
    // ahead of the position, and the connection, first in line, was renamed to DB.
    dup->ParamImage = QStringLiteral("Task3");
    dup->Return = QStringLiteral("cTRDuplicate");
    auto *del = static_cast<TJOVTestProjectTasksItemWorkerDelImage *>(
        FProject.Tasks()->AddItem(ttWorkerDelImage));
    del->ParamDBCon = QStringLiteral("DB");
    // Names the storing task, not the one that made the picture, because the storing task holds
    // the id of the stored image.
    del->ParamImage = stores[0]->Name();
    del->Return = QStringLiteral("cTRSucsess");
    auto *off = static_cast<TJOVTestProjectTasksItemDisConnectDB *>(
        FProject.Tasks()->AddItem(ttDBDisConnect));
    off->ParamDBCon = QStringLiteral("DB");

    FProject.Run(&FLog);
    const auto &entries = FLog.Entries();
    ASSERT_FALSE(entries.empty());
    const auto &end = entries.back();
    ASSERT_EQ(end.Kind, TJOVTestRunLog::rkEnd);
    // All 14 tasks count as successes: one connection, five pairs of picture and import, the
    // duplicate, the deletion and the disconnection. The refused duplicate is among them because
    // its answer is the one it expects.
    EXPECT_EQ(end.Results.CountSuccess, FProject.Tasks()->GetTaskCount());
    EXPECT_EQ(end.Results.CountProgErrors, 0);
    EXPECT_EQ(end.Results.CountUnexpectedResults, 0);
    for (const auto &e : entries)
        if (e.Kind == TJOVTestRunLog::rkException)
            ADD_FAILURE() << e.Error.Funktion.toStdString() << ": "
                          << e.Error.Message.toStdString();

    // Four of the five stored images stay; the first was deleted again; the clean-up removed the
    // test image files.
    EXPECT_EQ(ImageRows(), before + 4);
    // The ids stay in the tasks after the run, also in the first one, whose image the plan deleted
    // again.
    for (auto *add : stores)
        EXPECT_GT(add->ImageID()->ID(), 0);
    // GetTask counts from 0, so index 1 is the first picture, right after the connection.
    auto *firstImage =
        static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(FProject.Tasks()->GetTask(1));
    EXPECT_FALSE(firstImage->Image()->FileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(firstImage->Image()->FileName()));
}

TEST_P(PlanRunDB, RefusedConnectionIsTheTasksFailureAndTheRunGoesOn)
{
    TDBConnectionString cs = TDBConnectionString::Parse(FCat->ConnectionString());
    // Points the connection at a catalogue that does not exist. DATABASE and DBNAME are both
    // handled so that one loop serves both systems; a key that the string lacks is simply not met.
    for (auto &item : cs.Items) {
        if (item.first.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0)
            item.second = QStringLiteral("jov_missing_catalogue");
        if (item.first.compare(QLatin1String("DBNAME"), Qt::CaseInsensitive) == 0)
            item.second = QStringLiteral("/nonexistent/folder/missing.fdb");
    }
    const QString refused = cs.Build();
    auto *bad = Connect(QStringLiteral("Bad"), refused);
    // Both tasks get the same refusal. Bad expects a connection, so it counts as an unexpected
    // result; Expected sets Return to false, so for it the refusal is a success.
    bad->Return = true;
    auto *expected = Connect(QStringLiteral("Expected"), refused);
    expected->Return = false;
    Connect(QStringLiteral("Good"), FCat->ConnectionString());
    // A driver named by path is refused before anything is loaded.
    Connect(QStringLiteral("ByPath"), QStringLiteral("DRIVER=/tmp/evil.so;SERVER=x"))->Return =
        true;
    // An ODBC key that writes a file is refused likewise (the Firebird client has no such key
    // and never writes one).
    const QString saveFile = testenv::TempFolder() + QStringLiteral("saved.dsn");
    const bool odbc = GetParam() == System::MariaDB;
    Connect(QStringLiteral("SaveFile"),
            FCat->ConnectionString() + QStringLiteral(";SAVEFILE=") + saveFile)
        ->Return = !odbc;

    FProject.Run(&FLog);
    const auto &end = FLog.Entries().back();
    ASSERT_EQ(end.Kind, TJOVTestRunLog::rkEnd);
    // The three successes are Expected, Good and SaveFile; the two unexpected results are Bad and
    // ByPath. SaveFile counts as a success on both systems because its expected value follows the
    // system: refused on MariaDB, connected on Firebird.
    EXPECT_EQ(end.Results.CountSuccess, 3);
    EXPECT_EQ(end.Results.CountUnexpectedResults, 2);
    EXPECT_FALSE(QFileInfo::exists(saveFile));
    int exceptions = 0;
    for (const auto &e : FLog.Entries())
        if (e.Kind == TJOVTestRunLog::rkException) {
            ++exceptions;
            EXPECT_FALSE(e.Error.Message.contains(QLatin1String("unused")))
                << "no password in the message";
        }
    // Each refused connection logs one exception, whether it was expected or not: Bad, Expected
    // and ByPath on both systems, and SaveFile on MariaDB as the fourth.
    EXPECT_EQ(exceptions, odbc ? 4 : 3);
}

// An image task named longer than a file name may be makes its picture under the name cut between
// whole characters to 255 bytes, and the plan stores it.
TEST_P(PlanRunDB, AnImageTaskWithALongNameMakesItsPicture)
{
    const int before = ImageRows();
    Connect(QStringLiteral("DB"), FCat->ConnectionString());
    auto *img = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
        FProject.Tasks()->AddItem(ttImageCreate));
    // The letter takes two bytes in UTF-8, so 130 of them are 260 bytes and too long for the name,
    // although they are far fewer than 255 characters.
    QString name;
    for (int i = 0; i < 130; ++i)
        name += QStringLiteral("ü");
    img->SetName(name + QStringLiteral(" Hafen"));
    img->ParamWidth = 320;
    img->ParamHeight = 240;
    auto *add = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(
        FProject.Tasks()->AddItem(ttWorkerAddImage));
    add->ParamDBCon = QStringLiteral("DB");
    // The import refers to the task by its full name; only the file name is shortened.
    add->ParamImage = img->Name();
    add->Return = QStringLiteral("cTRSucsess");
    static_cast<TJOVTestProjectTasksItemDisConnectDB *>(FProject.Tasks()->AddItem(ttDBDisConnect))
        ->ParamDBCon = QStringLiteral("DB");

    FProject.Run(&FLog);
    ASSERT_FALSE(FLog.Entries().empty());
    const auto &end = FLog.Entries().back();
    ASSERT_EQ(end.Kind, TJOVTestRunLog::rkEnd);
    EXPECT_EQ(end.Results.CountSuccess, FProject.Tasks()->GetTaskCount());
    EXPECT_EQ(end.Results.CountUnexpectedResults, 0);
    // The ending ".jpg" takes 4 of the 255 bytes and leaves 251. 125 letters fill 250 of them, and
    // a 126th would need 252, so the cut falls there and the name has 254 bytes.
    EXPECT_EQ(QFileInfo(img->Image()->FileName()).fileName(),
              name.left(125) + QStringLiteral(".jpg"));
    EXPECT_EQ(ImageRows(), before + 1);
}

// The same plan run on a thread of its own: every finding reaches the report through the event
// loop, in the order of the tasks, the task about to start is told before its finding, and the end
// comes once, after the last finding; a second start while it runs is refused.
TEST_P(PlanRunDB, ARunOnItsOwnThreadReportsInTheOrderOfItsTasks)
{
    const int before = ImageRows();
    Connect(QStringLiteral("DB"), FCat->ConnectionString());
    auto *img = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
        FProject.Tasks()->AddItem(ttImageCreate));
    img->ParamWidth = 320;
    img->ParamHeight = 240;
    // Both tasks store the same picture, so the order of the expected results matters: the first
    // import succeeds, the second meets the stored one.
    for (const char *expected : {"cTRSucsess", "cTRDuplicate"}) {
        auto *add = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(
            FProject.Tasks()->AddItem(ttWorkerAddImage));
        add->ParamDBCon = QStringLiteral("DB");
        add->ParamImage = img->Name();
        add->Return = QLatin1String(expected);
    }
    auto *del = static_cast<TJOVTestProjectTasksItemWorkerDelImage *>(
        FProject.Tasks()->AddItem(ttWorkerDelImage));
    del->ParamDBCon = QStringLiteral("DB");
    // Index 2 is the first of the two importing tasks, the one that stored the image.
    del->ParamImage = FProject.Tasks()->GetTask(2)->Name();
    del->Return = QStringLiteral("cTRSucsess");
    static_cast<TJOVTestProjectTasksItemDisConnectDB *>(FProject.Tasks()->AddItem(ttDBDisConnect))
        ->ParamDBCon = QStringLiteral("DB");

    TJOVTestProjectRun run;
    QStringList told; // the tasks told, each with the number of findings before it
    int finished = 0;
    std::size_t findingsAtEnd = 0;
    // Notes how many entries the log holds when a task is announced, which ties the announcements
    // to the order of the findings.
    run.OnTask = [&](TJOVTestProjectTasksItemTyp, const QString &aName) {
        told << QStringLiteral("%1@%2").arg(aName).arg(FLog.Entries().size());
    };
    run.OnFinished = [&](const TJOVTestProjectRun::TResult &aResult) {
        EXPECT_FALSE(aResult.Cancelled);
        EXPECT_TRUE(aResult.Error.isEmpty()) << aResult.Error.toStdString();
        ++finished;
        // Taken inside the callback, so comparing it with the final size shows that nothing was
        // logged after the end was reported.
        findingsAtEnd = FLog.Entries().size();
    };
    run.Start(&FProject, &FLog);
    EXPECT_TRUE(run.Running());
    // The refused start must leave the running plan alone; the single finish and the eight entries
    // below confirm that.
    EXPECT_THROW(run.Start(&FProject, &FLog), Exception);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !run.Running(); }, 120000));

    // The count begins at 1 because the start entry is already in the log, and each task adds one
    // finding before the next is announced. Task3 at 2, for example, follows the start entry and
    // the result of DB.
    EXPECT_EQ(told, QStringList({QStringLiteral("DB@1"), QStringLiteral("Task3@2"),
                                 QStringLiteral("Task4@3"), QStringLiteral("Task5@4"),
                                 QStringLiteral("Task6@5"), QStringLiteral("Task7@6")}));
    EXPECT_EQ(finished, 1);
    const auto &entries = FLog.Entries();
    // Ends the test on a wrong size, since the loop below reads entries 1 to 6 by index.
    ASSERT_EQ(entries.size(), 8u) << "start, six results, end";
    EXPECT_EQ(findingsAtEnd, entries.size());
    EXPECT_EQ(entries.front().Kind, TJOVTestRunLog::rkStart);
    const TJOVTestProjectTasksItemTyp kinds[] = {ttDBConnect,      ttImageCreate,
                                                 ttWorkerAddImage, ttWorkerAddImage,
                                                 ttWorkerDelImage, ttDBDisConnect};
    // The results are shifted by one against kinds because entry 0 is the start. Return is true
    // for the second import as well: being a duplicate is the answer it expects.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(entries[i + 1].Kind, TJOVTestRunLog::rkTaskDone) << i;
        EXPECT_EQ(entries[i + 1].Typ, kinds[i]) << i;
        EXPECT_TRUE(entries[i + 1].Return) << i;
    }
    EXPECT_EQ(entries.back().Kind, TJOVTestRunLog::rkEnd);
    EXPECT_EQ(entries.back().Results.CountSuccess, 6);
    EXPECT_EQ(ImageRows(), before) << "the stored image was deleted again";
    EXPECT_FALSE(QFileInfo::exists(img->Image()->FileName())) << "the clean-up ran";
}

// Runs each plan test against both systems, with the system's name as the ending of the test name.
INSTANTIATE_TEST_SUITE_P(Systems, PlanRunDB, testing::Values(System::MariaDB, System::Firebird),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
