#pragma once

// JOVSystem's main window against a seeded test catalogue (MariaDB server or embedded Firebird):
// a program folder with the delivered settings and language file, a catalogue with the three seed
// images, the settings' connection template filled in the way a user's login fills it, and the
// steps most window tests share: open the window, log in through the login dialog, show a day of
// the catalogue tree.
//
//     class MyCase : public testmain::TMainWindowCatalogue {};
//     TEST_P(MyCase, Something) { auto main = OpenMain(); ASSERT_TRUE(LoginOK(*main)); ... }
//     JOV_MAINWIN_SYSTEMS(MyCase);
//
// Error boxes land in FErrors (their message text); the dialog seam is reset after each test.

#include "cJOVDLDBImage.h"
#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVAnimationPanel.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgLogin.h"
#include "dlgMain.h"
#include "mainwin_program.h"
#include "testenv.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testmain {

class TMainWindowCatalogue : public testing::TestWithParam<testcat::System>,
                             protected TMainWindowProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram());
        JOV_MAKE_SEEDED_CATALOGUE(FSeed, GetParam(), 4);
        FSeed.SeedThreeImages();
        FLogin = LoginOf(FSeed.Cat->ConnectionString());
        FOptions.GEN()->SetDBProtocol(FSeed.Cat->Protocol());
        FOptions.GEN()->SetDBODBC(FLogin.Template);
        FOptions.GEN()->SetDBHostName(QStringLiteral("alt"));
        FOptions.JOV()->SetDBAutoConnect(false);
        FOptions.JOV()->SetInitView(conInitViewMatrix);
    }
    void TearDown() override { StopProgram(); }

    // The window at 1200 x 800 with fixed side pages, shown and exposed.
    std::unique_ptr<TfrmMain> OpenMain()
    {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->PageLeft()->SetFixed(true);
        main->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        return main;
    }

    // Runs the connect command with the login dialog answered by these entries, and waits until
    // the connect has answered.
    void Login(TfrmMain &AMain, const QString &ADatabase, bool AOk = true)
    {
        StartLogin(AMain, ADatabase, AOk);
        WaitForLogin(AMain);
        // The catalogue tree's first levels arrive from the query's read thread.
        if (AMain.Connected()) {
            EXPECT_TRUE(testenv::WaitUntil([&] { return !AMain.DBTree()->Loading(); }, 20000));
        }
    }
    // The same without waiting: the connect goes on behind the window.
    void StartLogin(TfrmMain &AMain, const QString &ADatabase, bool AOk = true)
    {
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            auto *dlg = dynamic_cast<TfrmLogin *>(r.Window);
            if (!dlg)
                return TDialogs::DefaultAnswer(r.Buttons);
            ++FLogins;
            FPresetHost = dlg->EdtHost()->Text();
            dlg->EdtHost()->SetText(FLogin.Host);
            dlg->EdtDatabase()->SetText(ADatabase);
            dlg->EdtUsername()->SetText(FLogin.User);
            dlg->EdtPassword()->SetText(FLogin.Password);
            (AOk ? dlg->BtnOK() : dlg->BtnAbort())->Click();
            return dlg->ModalResult();
        });
        AMain.Command(QStringLiteral("ACPrgDBConnect"))->Execute();
        TDialogs::SetPresenter(nullptr);
    }
    // The connect runs behind the window: waits until it has answered (bounded).
    static void WaitForLogin(TfrmMain &AMain)
    {
        EXPECT_TRUE(testenv::WaitUntil([&] { return !AMain.Connecting(); }, 60000))
            << "the connect did not answer";
    }
    // Logs in to the seeded catalogue; true when connected.
    bool LoginOK(TfrmMain &AMain)
    {
        Login(AMain, FLogin.Database);
        return AMain.Connected();
    }

    static int RowOf(TJOVTreeView *ATree, const QString &ACaption)
    {
        for (int i = 0; i < ATree->Count(); ++i)
            if (ATree->GetItem(i)->Item->Caption() == ACaption)
                return i;
        return -1;
    }

    // Clicks a tree row as the user would (the caption, not the expander).
    static void ClickRow(TJOVTreeView *ATree, int ARow)
    {
        ATree->ImageMouseUp(mbLeft, ATree->GetItem(ARow)->Level * 16 + 60,
                            ARow * TJOVTreeView::kItemHeight - ATree->Position() + 11);
    }

    // Catalogue mode with the images of one day of the date tree (the seed's day holds three),
    // the first of them active. Returns the catalogue query's list, or nullptr (with a failure
    // recorded) when the day did not show.
    TJOVDLDataList *ShowCatalogueDay(TfrmMain &AMain, const QString &AYear = QStringLiteral("2024"),
                                     const QString &AMonth = QStringLiteral("05.2024"),
                                     const QString &ADay = QStringLiteral("17.05.2024"),
                                     int ACount = 3)
    {
        AMain.ShowTreeSheet(true);
        TJOVTreeView *tree = AMain.DBTree();
        // The catalogue tree's levels arrive from the query's read thread.
        if (!testenv::WaitUntil([&] { return !tree->Loading(); }, 20000)) {
            ADD_FAILURE() << "the catalogue tree did not load";
            return nullptr;
        }
        for (const QString &caption : {AYear, AMonth}) {
            const int row = RowOf(tree, caption);
            if (row < 0) {
                ADD_FAILURE() << "no tree row " << caption.toStdString();
                return nullptr;
            }
            const int before = tree->Count();
            tree->Expand(row);
            if (!testenv::WaitUntil([&] { return tree->Count() > before; }, 10000)) {
                ADD_FAILURE() << "row did not open: " << caption.toStdString();
                return nullptr;
            }
        }
        const int day = RowOf(tree, ADay);
        if (day < 0) {
            ADD_FAILURE() << "no tree row " << ADay.toStdString();
            return nullptr;
        }
        ClickRow(tree, day);
        TJOVDLDataList *list = AMain.QueryDB()->DataList();
        if (!testenv::WaitUntil(
                [&] { return list->Count() == ACount && list->ActiveItemIndex() == 0; }, 20000)) {
            ADD_FAILURE() << "the day shows " << list->Count() << " images";
            return nullptr;
        }
        return list;
    }

    // What the catalogue holds for an image, read through the test's own connection.
    struct TStored
    {
        QString Titel, Autor, Description;
        double Rating = -1;
    };
    TStored Stored(int AImageID)
    {
        TJOVDLDataDB data(nullptr);
        TJOVDLDBImagePictures pictures;
        TJOVDLDBImage(&FSeed.Con).SelectImageRow(AImageID, false, data, pictures);
        return {data.Titel(), data.Autor(), data.Description(), data.ImageRating()->Rating()};
    }
    // An editor program that writes its arguments, one a line, into "argv.txt" beside itself, set
    // in the options with the parameters "--edit ::FILE::". Answers the name of that file; ""
    // when the program could not be written.
    QString RecordingEditor(const QString &AFolder)
    {
        const QString script = AFolder + QStringLiteral("editor.sh");
        QFile file(script);
        if (!QDir().mkpath(AFolder) || !file.open(QIODevice::WriteOnly))
            return QString();
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                   "mv \"$0.tmp\" \"$(dirname \"$0\")/argv.txt\"\n");
        file.close();
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        FOptions.JOV()->SetEditProgram(script);
        FOptions.JOV()->SetEditParams(QStringLiteral("--edit ::FILE::"));
        return AFolder + QStringLiteral("argv.txt");
    }
    // The arguments the recording editor wrote into AOut, once it has run; none when it did not.
    static QStringList EditorArguments(const QString &AOut)
    {
        QFile file(AOut);
        if (!testenv::WaitUntil([&] { return file.exists(); }, 10000) ||
            !file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    testcat::TSeededCatalogue FSeed;
    TLogin FLogin;
    int FLogins = 0;
    QString FPresetHost; // the host the last login dialog offered before it was filled in
};

} // namespace testmain

// Runs a suite derived from TMainWindowCatalogue on MariaDB and on embedded Firebird.
#define JOV_MAINWIN_SYSTEMS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Systems, Suite, testing::Values(testcat::System::MariaDB, testcat::System::Firebird),      \
        [](const auto &info) { return std::string(testcat::SystemName(info.param)); })
