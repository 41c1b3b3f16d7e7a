#pragma once

// The information view of a test: real options read from the delivered settings, the delivered
// language file, and its layout file in the test's own per-user data folder.

#include "claJOVInfo.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "languagefile.h"
#include "testenv.h"
#include "uFiles.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace testinfo {

class TInfoFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        SetProgramName(QStringLiteral("JOVSystem"));
        testenv::MakeProgramFolder({QStringLiteral("JOVSystem.ini"),
                                    QStringLiteral("JOVSystem_de.lng"), QStringLiteral("odbc.ini"),
                                    QStringLiteral("listen.ini"), QStringLiteral("favorits.ini")});
        FOptions = std::make_unique<TJOVOptionen>();
        ASSERT_TRUE(FOptions->ReadConfig());
        LoadTexts(FLanguage);
        FHost = std::make_unique<QWidget>();
        FHost->resize(1040, 817);
    }
    void TearDown() override { SetProgramName(QString()); }
    // A new information view with layout persistence on; it writes its layout file when it goes.
    std::unique_ptr<TJOVInfo> Start()
    {
        auto info = std::make_unique<TJOVInfo>(FHost.get());
        info->SetBounds(0, 0, 1040, 817); // the panel area: 1040 x 740
        info->SetOptPersistence(true);
        info->SetLanguage(&FLanguage);
        info->SetOptionen(FOptions.get());
        return info;
    }

    std::unique_ptr<TJOVOptionen> FOptions;
    TJOVLanguage FLanguage;
    std::unique_ptr<QWidget> FHost;
};

} // namespace testinfo
