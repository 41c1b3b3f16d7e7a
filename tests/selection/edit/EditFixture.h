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
#include "screens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace edittest {

using testcat::System;
using testcat::TSeededCatalogue;

// Runs the event loop and the synchronised calls until the condition holds (at most 10 s).
inline bool WaitFor(const std::function<bool()> &ACondition)
{
    QElapsedTimer clock;
    clock.start();
    while (!ACondition()) {
        if (clock.elapsed() > 10000)
            return false;
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The messages of the language file, in order.
inline void LoadErrors(TJOVLanguage &ALanguage)
{
    QFile file(QStringLiteral(JOV_LANGUAGE_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inErrors = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inErrors = line == QStringLiteral("[ERRORS]");
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (inErrors && eq > 0 && !line.startsWith(QLatin1Char(';')))
            ALanguage.Errors()->Add(line.mid(eq + 1));
    }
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
        LoadErrors(FLanguage);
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
        if (FQuery->DataList()->Count() == 0) {
            TJOVDLQueryParamsImageListDB params;
            params.SetTyp(tIDBKeywordItem);
            params.SetID(FSeed->Seed->Kw(QStringLiteral("Haus")));
            ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
            ASSERT_TRUE(WaitFor([&] { return FQuery->DataList()->Count() == 2; }));
        }
        for (int i = 0; i < FQuery->DataList()->Count(); ++i) {
            auto *item = dynamic_cast<TJOVDLDataListItemDB *>(FQuery->DataList()->Get(i));
            if (item && item->ID() == id)
                FQuery->DataList()->SetActiveItem(item);
        }
        ASSERT_TRUE(
            WaitFor([&] { return FQuery->ImageQueryReady() && FQuery->DataDB()->ID() == id; }));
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
