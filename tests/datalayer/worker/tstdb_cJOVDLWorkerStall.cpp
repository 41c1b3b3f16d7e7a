// The write worker against a MariaDB catalogue whose server stops answering (SIGSTOP on the
// private server, resumed whatever way a test ends), is killed (SIGKILL, started again or not) or
// drops the worker's session (KILL CONNECTION from a second connection): the tasks fail with their
// usual codes and say why, the task after a lost session waits for the server and runs on a new
// one. Disconnecting and shutting down
// let a healthy long task finish, and end a task that waits for a stopped server only at the read
// bound, naming it as given up; the next ConnectDB works.

#include "cJOVDLDB.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claADOQuery.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "mariadb_pause.h"
#include "mariadb_restart.h"
#include "pictures.h"
#include "testenv.h"
#include "uJPEGCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using testcat::System;

namespace {

// Far above every bound under test (a read bound of 2 s, the owner's grace of 2 s).
constexpr int kTestBoundMs = 30000;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs on MariaDB only: the private server is what the tests stop and resume.
class WorkerStall : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
        FPid = pid;
        JOV_SHARED_CATALOGUE(FCat, 4);
        FErrorLog = testenv::TempFolder() + QStringLiteral("error.log");
        GlobalTrace()->SetSilentMode(true);
        GlobalTrace()->ErrorInitialize(FErrorLog);
        Configure(FCat->ConnectionString());
    }

    void TearDown() override
    {
        GlobalTrace()->ErrorFree();
        GlobalTrace()->SetSilentMode(false);
    }

    void Configure(const QString &AConnectionString)
    {
        FOptionen.SetDBProtocol(FCat->Protocol());
        FOptionen.SetDBDatabase(FCat->DatabaseName());
        FOptionen.SetDBODBC(AConnectionString);
        FOptionen.SetDBUser(QStringLiteral("jov-stall"));
        FOptionen.SetClientIdent(QStringLiteral("stall test"));
        FOptionen.SetLoadImageSize(300);
        FOptionen.SetLoadThumbSize(80);
        FOptionen.SetMetaConnectAktiv(false);
    }

    // A worker with the catalogue executor; FExec is its executor.
    std::unique_ptr<TJOVDLWorker> NewWorker()
    {
        auto exec = std::make_unique<TJOVDLWorkerThreadDB>(&FOptionen);
        FExec = exec.get();
        return std::make_unique<TJOVDLWorker>(&FOptionen, std::move(exec));
    }

    static std::unique_ptr<TJOVDLWorkerTask> Album(const QString &AName)
    {
        auto task = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
        task->SetName(AName);
        return task;
    }

    static bool WaitDone(TJOVDLWorker &AWorker, int ACount)
    {
        return testenv::WaitUntil([&] { return AWorker.WorkerDoneCount() == ACount; },
                                  kTestBoundMs);
    }

    QString ErrorLog() const
    {
        QFile f(FErrorLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The session id of the executor's connection (asked while no task runs).
    qint64 WorkerSessionID() const
    {
        int id = 0;
        FExec->DB()->Con()->SelectOneValue(id, QStringLiteral("SELECT CONNECTION_ID() AS ID"),
                                           QStringLiteral("ID"));
        return id;
    }

    // How often each image whose name starts with APrefix is in the catalogue, asked on a
    // connection of its own.
    std::map<QString, int> StoredImages(const QString &APrefix) const
    {
        std::map<QString, int> stored;
        auto admin = FCat->Connect();
        TADOQuery query;
        query.SetConnection(admin.get());
        query.SetSQL(QStringLiteral("SELECT IMAGENAME, COUNT(*) AS N FROM JOV_IMAGE WHERE "
                                    "IMAGENAME LIKE :PREFIX GROUP BY IMAGENAME"));
        query.Parameters()
            .ParamByName(QStringLiteral("PREFIX"))
            .SetString(APrefix + QLatin1Char('%'));
        query.Open();
        while (!query.Eof()) {
            stored[query.FieldByName(QStringLiteral("IMAGENAME")).AsString()] =
                query.FieldByName(QStringLiteral("N")).AsInteger();
            query.Next();
        }
        query.Close();
        return stored;
    }

    pid_t FPid = 0;
    testcat::TTestCatalogue *FCat = nullptr;
    QString FErrorLog;
    TJOVDLOptionen FOptionen;
    TJOVDLWorkerThreadDB *FExec = nullptr; // owned by the worker
};

// The first task meets the stopped server and fails at the read bound, saying why; the task
// behind it finds the session lost, waits for the server (shown as such) and runs once the server
// goes on.
TEST_P(WorkerStall, ATaskOnAStoppedServerFailsAtTheReadBoundAndTheNextWaitsForTheServer)
{
    Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
    auto worker = NewWorker();
    ASSERT_TRUE(worker->ConnectDB());
    double took = 0;
    bool waitedBeforeTask = false;
    {
        testsrv::TServerPause pause(FPid, std::chrono::seconds(60));
        const Clock::time_point start = Clock::now();
        worker->AddTask(Album(QStringLiteral("stall-a")));
        worker->AddTask(Album(QStringLiteral("stall-b")));
        ASSERT_TRUE(WaitDone(*worker, 1));
        took = SecondsSince(start);
        // The second task found the session lost and waits for the server to take a new one.
        waitedBeforeTask = testenv::WaitUntil(
            [&] { return worker->WaitingForServer() && worker->WaitingBeforeTask(); },
            kTestBoundMs);
    }
    std::cout << "the first task on a stopped server ended after " << took << " s (read bound 2 s)"
              << std::endl;
    EXPECT_TRUE(waitedBeforeTask) << "the wait for the server was not shown";
    // The server goes on: the second task runs on a new connection.
    ASSERT_TRUE(WaitDone(*worker, 2));
    EXPECT_EQ(worker->GetTaskDone(0)->Return(), 1);
    EXPECT_EQ(worker->GetTaskDone(1)->Return(), 0)
        << worker->GetTaskDone(1)->Reason().toStdString();
    EXPECT_FALSE(worker->WaitingForServer());
    EXPECT_TRUE(FExec->Connected());
    const QString log = ErrorLog();
    EXPECT_TRUE(log.contains(QLatin1String("Lost connection"))) << log.toStdString();
    EXPECT_FALSE(worker->GetTaskDone(0)->Reason().isEmpty());

    ASSERT_TRUE(worker->ConnectDB());
    worker->AddTask(Album(QStringLiteral("stall-c")));
    ASSERT_TRUE(WaitDone(*worker, 3));
    EXPECT_EQ(worker->GetTaskDone(2)->Return(), 0);
    worker->DisConnectDB();
}

// A healthy import that takes several seconds (its decode and computing steps are slow here) runs
// to its end when the worker is closed, connected anew, disconnected or made read-only right after
// it started: its done handler runs, its rows are stored and nothing is reported as given up.
TEST_P(WorkerStall, AHealthyLongTaskFinishesWhateverTheOwnerDoesMeanwhile)
{
    enum class Owner { Close, Connect, Disconnect, ReadOnly };
    // A picture of its own for each case: the catalogue takes a picture once.
    const std::pair<Owner, const char *> cases[] = {
        {Owner::Close, "gps/deb-goexif__sample1.jpg"},
        {Owner::Connect, "gps/mei__Sony_DSC-HX5V_(2).jpg"},
        {Owner::Disconnect, "gps/npm-exif-parser__starfish.jpg"},
        {Owner::ReadOnly, "gps/deb-goexif__has-lens-info.jpg"},
    };
    for (const auto &[owner, picture] : cases) {
        SCOPED_TRACE(picture);
        auto worker = NewWorker();
        ASSERT_TRUE(worker->ConnectDB());
        std::atomic<bool> started{false};
        FExec->OnImportStep = [&](const QString &AStep) {
            started.store(true);
            if (AStep == QLatin1String("CreationTree") || AStep == QLatin1String("Owner") ||
                AStep == QLatin1String("ImageAddMainData"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        };
        QStringList givenUp;
        worker->OnTaskGivenUp = [&](const QString &AName, const QString &, const QString &) {
            givenUp << AName;
        };
        int imageID = 0;
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(testenv::TestDataFolder() + QStringLiteral("/jpeg/") +
                          QLatin1String(picture));
        task->OnTaskDone = [&](TObject *ASender) {
            imageID = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender)->ImageID();
        };
        worker->AddTask(std::move(task));
        ASSERT_TRUE(testenv::WaitUntil([&] { return started.load(); }, kTestBoundMs));
        const Clock::time_point start = Clock::now();
        switch (owner) {
        case Owner::Close:
            worker.reset();
            break;
        case Owner::Connect:
            EXPECT_TRUE(worker->ConnectDB());
            break;
        case Owner::Disconnect:
            worker->DisConnectDB();
            break;
        case Owner::ReadOnly:
            worker->SetDBWritable(false);
            break;
        }
        const double took = SecondsSince(start);
        std::cout << "the owner waited " << took << " s for a healthy task of about 3.6 s"
                  << std::endl;
        EXPECT_GT(took, 2.5) << "the owner did not wait for the task";
        if (worker) {
            ASSERT_TRUE(WaitDone(*worker, 1));
            EXPECT_EQ(worker->GetTaskDone(0)->Return(), 0)
                << worker->GetTaskDone(0)->Reason().toStdString();
            worker.reset();
        }
        EXPECT_GT(imageID, 0) << "the task's done handler did not run";
        EXPECT_TRUE(givenUp.isEmpty());
        auto admin = FCat->Connect();
        TADOQuery stored;
        stored.SetConnection(admin.get());
        stored.SetSQL(
            QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGEDATA WHERE ID = %1").arg(imageID));
        stored.Open();
        EXPECT_EQ(stored.FieldByName(QStringLiteral("N")).AsInteger(), 1);
        stored.Close();
    }
}

// The server stops in the middle of an import (after its first write, on the worker thread) and
// the owner disconnects or closes: the task's wait ends at the read bound (the connection's own,
// or, where it has none, the owner's at the default bound), the task fails and the owner names it
// as given up; the next ConnectDB works.
TEST_P(WorkerStall, AStoppedServerEndsTheTaskAtTheReadBoundAndTheTaskIsNamed)
{
    struct Case
    {
        const char *Name;
        const char *Bound; // the connection's read bound
        bool Shutdown;
        double MinSeconds, MaxSeconds;
    };
    const Case cases[] = {
        {"disconnect, read bound 3 s", ";READ_TIMEOUT=3", false, 2.5, 20},
        {"shutdown, read bound 3 s", ";READ_TIMEOUT=3", true, 2.5, 20},
        // No bound of the connection's own: the owner ends the wait past the default of 60 s.
        {"shutdown, no read bound", ";READ_TIMEOUT=0", true, 59, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Configure(FCat->ConnectionString() + QLatin1String(c.Bound));
        // Declared before the worker: its thread may still call the hook until the worker goes.
        std::atomic<bool> stopped{false};
        std::unique_ptr<testsrv::TServerPause> held;
        QStringList givenUp;
        auto worker = NewWorker();
        ASSERT_TRUE(worker->ConnectDB());
        worker->OnTaskGivenUp = [&](const QString &AName, const QString &AParameter,
                                    const QString &AReason) {
            givenUp << AName + QLatin1Char('|') + AParameter + QLatin1Char('|') + AReason;
        };
        FExec->OnImportStep = [&](const QString &AStep) {
            if (AStep == QLatin1String("ImageDataAdd") && !stopped.load()) {
                held = std::make_unique<testsrv::TServerPause>(FPid, std::chrono::seconds(120));
                stopped.store(true);
            }
        };
        const QString file = qEnvironmentVariable("JOV_SOURCE_DIR") +
                             QStringLiteral("/tests/core/image/data/jpeg_pinned.jpg");
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(file);
        bool done = false;
        task->OnTaskDone = [&](TObject *) { done = true; };
        worker->AddTask(std::move(task));
        ASSERT_TRUE(testenv::WaitUntil([&] { return stopped.load(); }, kTestBoundMs));
        const Clock::time_point start = Clock::now();
        int result = -1;
        if (c.Shutdown) {
            worker.reset();
        } else {
            worker->DisConnectDB();
            ASSERT_TRUE(WaitDone(*worker, 1));
            result = worker->GetTaskDone(0)->Return();
        }
        const double took = SecondsSince(start);
        EXPECT_FALSE(held->FailSafeFired()) << "the task's wait was not ended";
        held.reset(); // the server goes on
        std::cout << c.Name << ": the owner waited " << took << " s" << std::endl;
        EXPECT_GE(took, c.MinSeconds);
        EXPECT_LE(took, c.MaxSeconds);
        EXPECT_FALSE(done);
        ASSERT_EQ(givenUp.size(), 1);
        EXPECT_TRUE(givenUp[0].startsWith(QStringLiteral("WORKERTASKDB")))
            << givenUp[0].toStdString();
        EXPECT_TRUE(givenUp[0].contains(QStringLiteral("jpeg_pinned.jpg")))
            << givenUp[0].toStdString();
        if (!c.Shutdown) {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(FExec->Connected());
            ASSERT_TRUE(worker->ConnectDB());
            worker->DisConnectDB();
        }
        const QString log = ErrorLog();
        EXPECT_TRUE(log.contains(QLatin1String("EDatabaseError"))) << log.toStdString();
    }
}

// The server stops as the import commits and goes on only after the worker gave the commit up
// (read bound 2 s): the server commits, its answer never arrives. The task looks at the catalogue
// on a new connection and reports the image stored, with its id; a second import of the same file
// is then refused as one already in the catalogue.
TEST_P(WorkerStall, ImageStoredByACommitWhoseAnswerWasLostIsReportedStored)
{
    Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
    std::atomic<bool> stopped{false};
    std::atomic<bool> looked{false};
    std::unique_ptr<testsrv::TServerPause> held;
    auto worker = NewWorker();
    ASSERT_TRUE(worker->ConnectDB());
    FExec->OnImportStep = [&](const QString &AStep) {
        if (AStep == QLatin1String("Commit") && !stopped.load()) {
            held = std::make_unique<testsrv::TServerPause>(
                FPid, std::chrono::seconds(kTestBoundMs / 1000));
            stopped.store(true);
        } else if (AStep == QLatin1String("CommitUnanswered")) {
            held.reset(); // the server goes on and finishes the commit it took
            looked.store(true);
        }
    };
    // A picture of its own, so that no earlier import of the shared catalogue holds it.
    const QString file = testenv::TempFolder() + QStringLiteral("verloren.jpg");
    {
        TBitmap32 picture(64, 48);
        picture.Clear(0xFF000000u | QRandomGenerator::global()->bounded(0x1000000u));
        picture.FillRect(0, 0, 32, 24, 0xFFFFFFFFu);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(EncodeJPEG(picture, 90));
    }
    auto images = [&] {
        int n = -1;
        FExec->DB()->Con()->SelectOneValue(
            n, QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGEDATA"), QStringLiteral("N"));
        return n;
    };
    const int before = images();
    for (int i = 0; i < 2; ++i) {
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(file);
        worker->AddTask(std::move(task));
    }
    ASSERT_TRUE(WaitDone(*worker, 2));
    held.reset();
    EXPECT_TRUE(stopped.load());
    EXPECT_TRUE(looked.load()) << "the commit's answer was not lost";
    EXPECT_EQ(worker->GetTaskDone(0)->Return(), 0)
        << worker->GetTaskDone(0)->Reason().toStdString() << "\n"
        << ErrorLog().toStdString();
    EXPECT_EQ(worker->GetTaskDone(1)->Return(), int(wtrExists));
    EXPECT_EQ(images(), before + 1);
    worker->DisConnectDB();
}

// A folder of photos is imported while the server is killed (SIGKILL) at one point of the second
// photo's import and started again: mid-transaction, right before its commit, and after a commit
// the server carried out but whose answer never arrived. Every photo's result tells the catalogue's
// truth: done means stored once, anything else means not stored and says why; no photo is stored
// twice. The photo whose commit went through is reported stored, after the worker waited for the
// server to come back (and said so meanwhile).
TEST_P(WorkerStall, AServerKilledDuringAnImportLeavesEveryPhotoToldTruly)
{
    Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
    enum class At { MidTransaction, BeforeCommit, AnswerLost };
    const std::pair<At, const char *> cases[] = {
        {At::MidTransaction, "mitten"}, {At::BeforeCommit, "vorher"}, {At::AnswerLost, "danach"}};
    constexpr int kPhotos = 4;
    for (const auto &kase : cases) {
        const At at = kase.first;
        const char *const label = kase.second;
        SCOPED_TRACE(label);
        testsrv::TServerCrash crash;
        std::atomic<bool> killed{false};
        std::atomic<bool> committed{false};
        std::unique_ptr<testsrv::TServerPause> held;
        QStringList files;
        for (int i = 0; i < kPhotos; ++i) {
            const QString file =
                testenv::TempFolder() + QStringLiteral("kill-%1-%2.jpg").arg(label).arg(i);
            TBitmap32 picture(64, 48);
            picture.Clear(0xFF000000u | QRandomGenerator::global()->bounded(0x1000000u));
            picture.FillRect(0, 0, 16 + 8 * i, 24, 0xFFFFFFFFu);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(EncodeJPEG(picture, 90));
            files << file;
        }
        int imported = 0; // imports that reached their steps
        bool sawWaiting = false;
        std::map<QString, int> ids;
        auto worker = NewWorker();
        ASSERT_TRUE(worker->ConnectDB());
        worker->OnWorkerStatusChange = [&](TObject *) {
            sawWaiting = sawWaiting || worker->WaitingForServer();
        };
        auto killAndRestart = [&] {
            ASSERT_TRUE(crash.Kill());
            killed.store(true);
            crash.RestartInBackground();
        };
        FExec->OnImportStep = [&](const QString &AStep) {
            if (AStep == QLatin1String("ImageDataAdd"))
                ++imported;
            if (killed.load() || imported != 2)
                return;
            if ((at == At::MidTransaction && AStep == QLatin1String("ImageAddMainData")) ||
                (at == At::BeforeCommit && AStep == QLatin1String("Commit"))) {
                killAndRestart();
            } else if (at == At::AnswerLost && AStep == QLatin1String("Commit")) {
                // The server takes the commit but answers only after the worker gave up waiting.
                // The server of this moment: an earlier case started it anew, under a new pid.
                held = std::make_unique<testsrv::TServerPause>(testsrv::PrivateMariaDBPid(),
                                                               std::chrono::seconds(30));
            } else if (at == At::AnswerLost && AStep == QLatin1String("CommitUnanswered")) {
                held.reset(); // the server goes on and carries out the commit it took
                auto admin = FCat->Connect();
                committed.store(testenv::SpinUntil(
                    [&] {
                        TADOQuery count;
                        count.SetConnection(admin.get());
                        count.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGE WHERE "
                                                    "IMAGENAME = 'kill-danach-1.jpg'"));
                        count.Open();
                        return count.FieldByName(QStringLiteral("N")).AsInteger() == 1;
                    },
                    kTestBoundMs));
                admin.reset();
                killAndRestart();
            }
        };
        for (const QString &file : files) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
            task->SetFileName(file);
            task->OnTaskDone = [&ids, file](TObject *ASender) {
                ids[file] = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender)->ImageID();
            };
            worker->AddTask(std::move(task));
        }
        ASSERT_TRUE(WaitDone(*worker, kPhotos));
        crash.WaitForRestart();
        ASSERT_TRUE(killed.load());
        ASSERT_TRUE(testsrv::TServerCrash::Running()) << crash.LastOutput().toStdString();
        // The done records are in the order the photos were queued.
        std::vector<std::pair<int, QString>> results;
        results.reserve(kPhotos);
        for (int i = 0; i < kPhotos; ++i)
            results.emplace_back(worker->GetTaskDone(i)->Return(),
                                 worker->GetTaskDone(i)->Reason());
        worker->DisConnectDB();
        worker.reset();

        const std::map<QString, int> stored = StoredImages(QStringLiteral("kill-"));
        for (int i = 0; i < kPhotos; ++i) {
            const QString name = QFileInfo(files[i]).fileName();
            SCOPED_TRACE(name.toStdString());
            const auto &[result, reason] = results[i];
            const int count = stored.count(name) ? stored.at(name) : 0;
            std::cout << label << ": " << name.toStdString() << " result " << result << " ("
                      << reason.toStdString() << "), stored " << count << std::endl;
            EXPECT_LE(count, 1) << "stored twice";
            if (result == wtrDone) {
                EXPECT_EQ(count, 1) << "reported stored, but it is not";
                EXPECT_GT(ids[files[i]], 0);
            } else {
                EXPECT_EQ(count, 0) << "stored, but reported as not: " << reason.toStdString();
                if (result == wtrException) {
                    EXPECT_FALSE(reason.isEmpty());
                }
            }
        }
        // The second photo met the kill: stored only where its commit went through.
        if (at == At::AnswerLost) {
            EXPECT_TRUE(committed.load()) << "the commit did not go through";
            EXPECT_EQ(results[1].first, int(wtrDone)) << results[1].second.toStdString();
            EXPECT_TRUE(sawWaiting) << "the wait for the server was not shown";
        } else {
            EXPECT_EQ(results[1].first, int(wtrException));
        }
    }
}

// The server is killed in the middle of the first of several imports. The photos queued behind it
// wait for the server (the worker shows that it waits) and are stored once each when it is back
// a few seconds later; when it stays away past the wait's bound, each of them fails and says that
// the server was not reachable. Nothing is stored twice; the photo that met the kill fails.
TEST_P(WorkerStall, PhotosQueuedBehindAKilledServerWaitForItAndAreStoredOnce)
{
    Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
    // The wait's bound (past the default read bound of 60 s) and the server's start.
    constexpr int kDownBoundMs = 150000;
    constexpr int kPhotos = 4;
    const std::pair<bool, const char *> cases[] = {{true, "zurueck"}, {false, "weg"}};
    for (const auto &[restart, label] : cases) {
        SCOPED_TRACE(label);
        testsrv::TServerCrash crash;
        std::atomic<bool> killed{false};
        QStringList files;
        for (int i = 0; i < kPhotos; ++i) {
            const QString file =
                testenv::TempFolder() + QStringLiteral("queued-%1-%2.jpg").arg(label).arg(i);
            TBitmap32 picture(64, 48);
            picture.Clear(0xFF000000u | QRandomGenerator::global()->bounded(0x1000000u));
            picture.FillRect(0, 0, 16 + 8 * i, 24, 0xFFFFFFFFu);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(EncodeJPEG(picture, 90));
            files << file;
        }
        bool sawWaitBeforeTask = false;
        auto worker = NewWorker();
        ASSERT_TRUE(worker->ConnectDB());
        worker->OnWorkerStatusChange = [&](TObject *) {
            sawWaitBeforeTask = sawWaitBeforeTask || worker->WaitingBeforeTask();
        };
        FExec->OnImportStep = [&, restart = restart](const QString &AStep) {
            if (killed.load() || AStep != QLatin1String("ImageAddMainData"))
                return;
            ASSERT_TRUE(crash.Kill());
            killed.store(true);
            if (restart)
                crash.RestartInBackground();
        };
        for (const QString &file : files) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
            task->SetFileName(file);
            worker->AddTask(std::move(task));
        }
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return worker->WorkerDoneCount() == kPhotos; }, kDownBoundMs));
        ASSERT_TRUE(killed.load());
        std::vector<std::pair<int, QString>> results;
        results.reserve(kPhotos);
        for (int i = 0; i < kPhotos; ++i)
            results.emplace_back(worker->GetTaskDone(i)->Return(),
                                 worker->GetTaskDone(i)->Reason());
        worker->DisConnectDB();
        worker.reset();
        crash.WaitForRestart();
        if (!restart) {
            ASSERT_TRUE(crash.Restart()) << crash.LastOutput().toStdString();
        }

        const std::map<QString, int> stored = StoredImages(QStringLiteral("queued-"));
        EXPECT_TRUE(sawWaitBeforeTask) << "the wait for the server was not shown";
        for (int i = 0; i < kPhotos; ++i) {
            const QString name = QFileInfo(files[i]).fileName();
            SCOPED_TRACE(name.toStdString());
            const auto &[result, reason] = results[i];
            const int count = stored.count(name) ? stored.at(name) : 0;
            std::cout << label << ": " << name.toStdString() << " result " << result << " ("
                      << reason.toStdString() << "), stored " << count << std::endl;
            if (i == 0) {
                EXPECT_EQ(result, int(wtrException));
                EXPECT_EQ(count, 0);
            } else if (restart) {
                EXPECT_EQ(result, int(wtrDone)) << reason.toStdString();
                EXPECT_EQ(count, 1);
            } else {
                EXPECT_EQ(result, int(wtrNotConnected));
                EXPECT_TRUE(reason.contains(QStringLiteral("nicht wieder erreichbar")))
                    << reason.toStdString();
                EXPECT_EQ(count, 0);
            }
        }
    }
}

// The server is killed and stays away while photos wait in the queue, and the owner closes: the
// queued photo's wait for the server ends at once (nothing of it is written), long before the
// wait's bound of more than 60 s, and it says that the wait was ended. Nothing is stored.
TEST_P(WorkerStall, ClosingEndsAQueuedPhotosWaitForAKilledServer)
{
    Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
    testsrv::TServerCrash crash;
    std::atomic<bool> killed{false};
    auto worker = NewWorker();
    ASSERT_TRUE(worker->ConnectDB());
    FExec->OnImportStep = [&](const QString &AStep) {
        if (killed.load() || AStep != QLatin1String("ImageAddMainData"))
            return;
        ASSERT_TRUE(crash.Kill());
        killed.store(true);
    };
    for (int i = 0; i < 3; ++i) {
        const QString file = testenv::TempFolder() + QStringLiteral("queued-close-%1.jpg").arg(i);
        TBitmap32 picture(64, 48);
        picture.Clear(0xFF000000u | QRandomGenerator::global()->bounded(0x1000000u));
        picture.FillRect(0, 0, 16 + 8 * i, 24, 0xFFFFFFFFu);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(EncodeJPEG(picture, 90));
        out.close();
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(file);
        worker->AddTask(std::move(task));
    }
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WaitingBeforeTask(); }, kTestBoundMs));
    worker->BeginShutdown();
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->ShutdownWaitDone(); }, kTestBoundMs))
        << "the close waited for the server";
    ASSERT_EQ(worker->WorkerDoneCount(), 2);
    EXPECT_EQ(worker->GetTaskDone(0)->Return(), int(wtrException));
    EXPECT_EQ(worker->GetTaskDone(1)->Return(), int(wtrNotConnected));
    EXPECT_TRUE(worker->GetTaskDone(1)->Reason().contains(QStringLiteral("abgebrochen")))
        << worker->GetTaskDone(1)->Reason().toStdString();
    worker.reset();
    ASSERT_TRUE(crash.Restart()) << crash.LastOutput().toStdString();
    auto admin = FCat->Connect();
    TADOQuery count;
    count.SetConnection(admin.get());
    count.SetSQL(QStringLiteral(
        "SELECT COUNT(*) AS N FROM JOV_IMAGE WHERE IMAGENAME LIKE 'queued-close-%'"));
    count.Open();
    EXPECT_EQ(count.FieldByName(QStringLiteral("N")).AsInteger(), 0);
}

// The server stops (SIGSTOP) while an import's commit is under way and stays stopped while the
// owner closes, as the main window does (it stops the worker and serves it now and then): the
// commit's answer is lost, and the look on a new connection whether the photo was stored cannot
// be made. The close ends within the connection's read bound, whether that bound ends it or the
// user ends the wait while a connect try to the stopped server is under way (such a try would
// wait for the connect bound of 15 s). The import is reported as one whose outcome is not known,
// never as one not done, and its reason says what ended the wait: the server that did not answer
// again (the bound), or the user; once the server goes on it carries out the commit it took, and
// the photo is stored once.
TEST_P(WorkerStall, ACloseWhileTheServerStopsAtTheCommitEndsInBoundAndTellsTheOutcomeUnknown)
{
    struct Case
    {
        const char *Name;
        bool EndNow; // the user ends the wait once the worker tries to reach the server again
        // What the reason says about the end of the wait, and what it must not say.
        const char *Told;
        const char *NotTold;
    };
    const Case cases[] = {
        {"the read bound ends the close", false, "nicht wieder erreichbar", "abgebrochen"},
        {"the user ends the close", true, "wurde abgebrochen", "nicht wieder erreichbar"}};
    // The read bound is short; the connect bound is left at its default.
    constexpr double kReadBoundS = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Configure(FCat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=3"));
        const QString name = QStringLiteral("commit-stop-%1.jpg").arg(c.EndNow ? 1 : 0);
        const QString file = testenv::TempFolder() + name;
        ASSERT_TRUE(testpictures::WriteOwnPhoto(file));
        // Declared before the worker: its thread may still call the hook until the worker goes.
        std::atomic<bool> stopped{false};
        std::unique_ptr<testsrv::TServerPause> held;
        QStringList givenUp;
        QStringList unknown;
        auto worker = NewWorker();
        ASSERT_TRUE(worker->ConnectDB());
        worker->OnTaskGivenUp = [&](const QString &AName, const QString &AParameter,
                                    const QString &) {
            givenUp << AName + QLatin1Char('|') + AParameter;
        };
        worker->OnTaskOutcomeUnknown = [&](const QString &AName, const QString &AParameter,
                                           const QString &AReason) {
            unknown << AName + QLatin1Char('|') + AParameter + QLatin1Char('|') + AReason;
        };
        FExec->OnImportStep = [&](const QString &AStep) {
            if (AStep == QLatin1String("Commit") && !stopped.load()) {
                held = std::make_unique<testsrv::TServerPause>(FPid, std::chrono::seconds(120));
                stopped.store(true);
            }
        };
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(file);
        worker->AddTask(std::move(task));
        ASSERT_TRUE(testenv::WaitUntil([&] { return stopped.load(); }, kTestBoundMs));

        const Clock::time_point start = Clock::now();
        worker->BeginShutdown();
        double endNowTook = 0;
        if (c.EndNow) {
            // Served without the owner's bound, so that only the user's end can end the look.
            ASSERT_TRUE(testenv::WaitUntil(
                [&] { return worker->WaitingForServer() && !worker->WaitingBeforeTask(); },
                kTestBoundMs));
            // The first connect try to the stopped server is under way by now.
            testenv::WaitUntil([] { return false; }, 1000);
            ASSERT_FALSE(worker->ShutdownWaitDone());
            const Clock::time_point pressed = Clock::now();
            worker->EndNow();
            ASSERT_TRUE(
                testenv::WaitUntil([&] { return worker->ShutdownWaitDone(); }, kTestBoundMs));
            endNowTook = SecondsSince(pressed);
        } else {
            ASSERT_TRUE(testenv::WaitUntil(
                [&] {
                    worker->ServeShutdown();
                    return worker->ShutdownWaitDone();
                },
                kTestBoundMs));
        }
        const double took = SecondsSince(start);
        std::cout << c.Name << ": the close waited " << took << " s (read bound " << kReadBoundS
                  << " s)";
        if (c.EndNow)
            std::cout << ", ended " << endNowTook << " s after the user's end";
        std::cout << std::endl;
        EXPECT_FALSE(held->FailSafeFired()) << "the close waited for the server to go on";
        if (c.EndNow) {
            EXPECT_LT(endNowTook, 5.0) << "the user's end waited for the connect try";
        } else {
            // The commit's own wait for its answer runs to the read bound; the look afterwards
            // adds no more than the margin of the owner's bound.
            EXPECT_GE(took, kReadBoundS - 0.5);
            EXPECT_LT(took, kReadBoundS + 10.0) << "the close waited far past the read bound";
        }
        ASSERT_EQ(worker->WorkerDoneCount(), 1);
        EXPECT_EQ(worker->GetTaskDone(0)->Return(), int(wtrException));
        const QString reason = worker->GetTaskDone(0)->Reason();
        EXPECT_TRUE(reason.contains(QStringLiteral("nicht prüfen"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.Told))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QString::fromUtf8(c.NotTold))) << reason.toStdString();
        EXPECT_TRUE(givenUp.isEmpty()) << givenUp.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(unknown.size(), 1);
        EXPECT_TRUE(unknown[0].contains(name)) << unknown[0].toStdString();
        EXPECT_TRUE(unknown[0].endsWith(reason)) << unknown[0].toStdString();
        worker.reset();
        held.reset(); // the server goes on and carries out the commit it took
        std::map<QString, int> stored;
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                stored = StoredImages(name);
                return stored.count(name) != 0;
            },
            kTestBoundMs))
            << "the photo whose commit the server took is not stored";
        EXPECT_EQ(stored.count(name) ? stored.at(name) : 0, 1);
    }
}

TEST_P(WorkerStall, SessionKilledByTheServerIsNoticedAndOpenedAnewForTheNextTask)
{
    auto worker = NewWorker();
    ASSERT_TRUE(worker->ConnectDB());
    const qint64 id = WorkerSessionID();
    ASSERT_GT(id, 0);
    {
        auto admin = FCat->Connect();
        admin->Execute(QStringLiteral("KILL CONNECTION %1").arg(id));
    }
    worker->AddTask(Album(QStringLiteral("killed-a")));
    worker->AddTask(Album(QStringLiteral("killed-b")));
    ASSERT_TRUE(WaitDone(*worker, 2));
    // The task that met the loss failed (its transaction went with the session, and it is not
    // repeated); the next one ran on a new session, without a new ConnectDB.
    EXPECT_EQ(worker->GetTaskDone(0)->Return(), 1);
    EXPECT_EQ(worker->GetTaskDone(1)->Return(), 0);
    EXPECT_TRUE(FExec->Connected());
    EXPECT_NE(WorkerSessionID(), id);
    const QString log = ErrorLog();
    EXPECT_TRUE(log.contains(QLatin1String("EDatabaseError"))) << log.toStdString();
    worker->DisConnectDB();
}

INSTANTIATE_TEST_SUITE_P(Systems, WorkerStall, testing::Values(System::MariaDB),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
