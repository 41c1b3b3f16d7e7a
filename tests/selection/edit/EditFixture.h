#pragma once

// The shared setting of the editor tests: the seeded catalogue on the real MariaDB server, a
// catalogue query showing one of its images (loaded by the query's own threads), the real write
// worker on its own connection, the German texts and a window to put the editor in.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_seed.h"
#include "claForm.h"
#include "claJOVLanguage.h"
#include "claThread.h"
#include "languagefile.h"
#include "query_show.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace edittest {

using testcat::System;
using testcat::TSeededCatalogue;

// Runs the event loop and the synchronised calls until the condition holds (at most 10 s).
inline bool WaitFor(const std::function<bool()> &ACondition)
{
    return testenv::WaitUntil(ACondition, 10000);
}

// The name of a suite's instance: its system.
inline std::string SystemName(const testing::TestParamInfo<System> &AInfo)
{
    return testcat::SystemName(AInfo.param);
}

// Each suite shares one seeded catalogue between its tests (instantiated with
// INSTANTIATE_TEST_SUITE_P(Systems, Suite, testing::Values(System::MariaDB), SystemName)).
class EditorTest : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FOptionen);
        // New keywords and authors are stored for a known user and source.
        FOptionen.SetDBUser(TSeededCatalogue::kOBrien);
        FOptionen.SetClientIdent(QStringLiteral("client'1"));
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        FWorker = std::make_unique<TJOVDLWorker>(
            &FOptionen, std::make_unique<TJOVDLWorkerThreadDB>(&FOptionen));
        ASSERT_TRUE(FWorker->ConnectDB());
        LoadTexts(FLanguage);
        FForm = std::make_unique<TForm>();
        FForm->SetBounds(100, 100, 520, 320);
    }
    void TearDown() override
    {
        FForm.reset();
        FWorker.reset();
        FQuery.reset();
    }

    // Lists the images with keyword Haus (A and C) and shows the given one.
    void Show(const char *AImage)
    {
        const int id = Id(AImage);
        testquery::ShowListed(*FQuery, FSeed->Seed->Kw(QStringLiteral("Haus")), 2, id);
    }

    // The id of a seeded row by its name.
    int Id(const char *AName) const { return (*FSeed->Seed)[QString::fromLatin1(AName)]; }

    // Waits until every queued task has finished.
    bool WaitWorker(int ADoneCount)
    {
        return WaitFor([&] {
            return FWorker->WorkerDoneCount() >= ADoneCount && FWorker->WorkerTodoCount() == 0;
        });
    }

    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<TJOVDLWorker> FWorker;
    std::unique_ptr<TForm> FForm;
};

} // namespace edittest
