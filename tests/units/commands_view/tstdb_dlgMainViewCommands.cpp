// JOVSystem's view commands against real catalogues (MariaDB server, embedded Firebird): a turn of
// a catalogue image is stored as exactly one orientation task per command, the rating display
// follows its commands and is kept in the options, and the information view's keyword
// configuration and tree refresh requests reach their dialog and command.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "catalogue_seed.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVInfo.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVThumbMatrix.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "dlgJOVKeywordConfig.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Executes commands of the main window on a seeded catalogue and compares what the views, the
// options and the database hold afterwards. One helper reads the stored orientation through the
// seed, the other counts finished tasks in the worker's done list, so a turn is checked apart from
// what the window shows. The tests open the window and log in first, and show a catalogue day
// where they need an image. Storing goes through the worker's queue, so the database is read only
// after a wait.
class ViewCommandsCatalogue : public testmain::TMainWindowCatalogue
{
protected:
    int StoredOrientation(int AImageID)
    {
        return FSeed.Seed->One(
            testcat::TCatalogueSeed::P(QStringLiteral("SELECT ORIENTATION FROM JOV_IMAGE WHERE "
                                                      "IMAGEDATA = :IMAGEDATA:"))
                .AddInteger(QStringLiteral("IMAGEDATA"), AImageID),
            QStringLiteral("ORIENTATION"));
    }
    // The done list can hold tasks of other kinds, so they are told apart by name. The count runs
    // over the whole list, so a caller must compare it with a count taken earlier.
    static int OrientationTasks(TJOVDLWorker *AWorker)
    {
        int count = 0;
        for (int i = 0; i < AWorker->WorkerDoneCount(); ++i)
            if (AWorker->GetTaskDone(i)->Name() == QLatin1String("WORKERTASKDBMODORIENTATION"))
                ++count;
        return count;
    }
};

// Each turn of a catalogue image queues one orientation task, and the catalogue holds the turn.
TEST_P(ViewCommandsCatalogue, RotationStoresOneOrientationTaskPerCommand)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    main->ShowCentreSheet(1);
    TJOVDLQueryDB *query = main->QueryDB();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return query->ImageQueryReady() && query->Data()->BitmapOriginalWidth() > 0; },
        20000));
    TJOVDLWorker *worker = main->Worker();
    // The queue must be empty before the base count is taken, or a task left over from showing the
    // day could finish later and be counted for a command.
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerTodoCount() == 0; }, 20000));
    // The ID is read through the catalogue's data type; the cast gives null if the query holds
    // another kind of data.
    const auto *shown = dynamic_cast<const TJOVDLDataDB *>(query->Data());
    ASSERT_NE(shown, nullptr);
    const int id = shown->ID();
    ASSERT_GE(StoredOrientation(id), 0);
    ASSERT_TRUE(main->Command(QStringLiteral("AcImgRotateRight"))->Enabled());

    // If a left turn undoes a right one, the third command returns to the orientation the first
    // one stored, and must still queue a task of its own.
    const char *commands[] = {"AcImgRotateRight", "AcImgRotateRight", "AcImgRotateLeft"};
    // With 2 such tasks already done, the three commands must bring the count to 3, 4 and 5.
    int tasks = OrientationTasks(worker);
    for (const char *command : commands) {
        const TJOVDLOrientation before = query->Data()->Orientation();
        main->Command(QLatin1String(command))->Execute();
        // Read straight after the command: the display must have turned without waiting for the
        // store.
        const TJOVDLOrientation after = query->Data()->Orientation();
        EXPECT_NE(after, before) << command;
        EXPECT_EQ(list->ActiveItem()->Orientation(), after);
        ++tasks;
        // The wait accepts more tasks than expected, so a surplus one ends it and fails the exact
        // comparison below instead of running into the timeout.
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return worker->WorkerTodoCount() == 0 && OrientationTasks(worker) >= tasks; },
            20000))
            << command;
        EXPECT_EQ(OrientationTasks(worker), tasks) << command << ": one task per command";
        EXPECT_EQ(worker->GetTaskDone(worker->WorkerDoneCount() - 1)->Return(), 0);
        // The column holds degrees, so the orientation shown is converted before the comparison.
        EXPECT_EQ(StoredOrientation(id), OrientationToDegrees(after)) << command;
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// In catalogue mode the rating display commands set the views and the options; the folder tree
// hides their menus again.
TEST_P(ViewCommandsCatalogue, RatingDisplayFollowsItsCommandsInCatalogueMode)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    // Both ratings start at the same value, so the first case can show that the image command
    // leaves the thumbnails' rating alone.
    FOptions.JOV()->SetInitRatingImage(conRatingNone);
    FOptions.JOV()->SetInitRatingThumb(conRatingNone);
    main->ShowTreeSheet(true);
    ASSERT_NE(main->MenuBar()->CategoryMenu(1), nullptr);
    // True when no action of the menu is hidden, which includes an empty menu (0 equals 0); a
    // single hidden action makes it false.
    auto ratingMenusShown = [&] {
        QMenu *menu = main->MenuBar()->CategoryMenu(1);
        int visible = 0;
        for (QAction *a : menu->actions())
            visible += a->isVisible() ? 1 : 0;
        return visible == menu->actions().size();
    };
    EXPECT_TRUE(ratingMenusShown());
    // The cases build on each other and must keep their order: the second row's Image value comes
    // from the first command, the third row's Thumb value from the second.
    struct Case
    {
        const char *Command;
        TConfigRating Image, Thumb;
    } cases[] = {
        {"AcViewRatingImageAuto", conRatingAuto, conRatingNone},
        {"AcViewRatingThumbMan", conRatingAuto, conRatingManuell},
        {"AcViewRatingImageNone", conRatingNone, conRatingManuell},
    };
    for (const Case &c : cases) {
        main->Command(QLatin1String(c.Command))->Execute();
        EXPECT_TRUE(main->Command(QLatin1String(c.Command))->Checked()) << c.Command;
        EXPECT_EQ(FOptions.JOV()->InitRatingImage(), c.Image) << c.Command;
        EXPECT_EQ(FOptions.JOV()->InitRatingThumb(), c.Thumb) << c.Command;
        // One option serves two views: the image rating both previews, the thumbnail rating the
        // matrix and the film strip.
        EXPECT_EQ(main->ImgPreview()->OptShowRating(), c.Image) << c.Command;
        EXPECT_EQ(main->ImgBigPreview()->OptShowRating(), c.Image) << c.Command;
        EXPECT_EQ(main->ThumbMatrix()->OptShowRating(), c.Thumb) << c.Command;
        EXPECT_EQ(main->Filmstreifen()->OptShowRating(), c.Thumb) << c.Command;
    }
    main->ShowTreeSheet(false);
    EXPECT_FALSE(ratingMenusShown());
    // The view drops to no rating while the option keeps the value set by the second case.
    EXPECT_EQ(main->ThumbMatrix()->OptShowRating(), conRatingNone);
    EXPECT_EQ(FOptions.JOV()->InitRatingThumb(), conRatingManuell) << "the option stays";
}

// The information view's keyword configuration opens the dialog over the catalogue's categories
// with the window's tree pictures; its tree request runs the tree refresh command.
TEST_P(ViewCommandsCatalogue, InformationViewRequestsReachTheirDialogAndCommand)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    ASSERT_NE(ShowCatalogueDay(*main), nullptr);
    QStringList kinds;
    // Takes the place of showing the dialog: the function passed along is not called, and the
    // request is answered as cancelled.
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        kinds << r.Kind;
        // Null for any other window, whose kind is still recorded and so fails the comparison
        // after the click.
        if (auto *config = dynamic_cast<TfrmKeywordConfig *>(r.Window)) {
            EXPECT_EQ(config->TreeImages(), main->DBTree()->Imagelist());
            EXPECT_TRUE(testenv::WaitUntil([&] { return config->AllKeywordsTaken() > 0; }, 20000));
            config->resize(940, 641);
            QApplication::processEvents();
            testscreens::Save(config, QStringLiteral("dlgMain_keywordconfig_") +
                                          QLatin1String(testcat::SystemName(GetParam())));
        }
        return int(mrCancel);
    });
    main->JOVInfoKeywordConfigClick();
    // The presenter refers to local variables of this test, so it must be gone before they are.
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(kinds, QStringList{QStringLiteral("TfrmKeywordConfig")});

    int refreshes = 0;
    TAction *refresh = main->Command(QStringLiteral("AcTreeRefresh"));
    // The window's own handler is kept and put back later; in between, a request is only counted
    // and no refresh runs.
    const TNotifyEvent own = refresh->OnExecute;
    refresh->OnExecute = [&](TObject *) { ++refreshes; };
    ASSERT_NE(main->Info()->OnRequestTreeUpdate, nullptr);
    main->Info()->OnRequestTreeUpdate(main->Info());
    refresh->OnExecute = own;
    EXPECT_EQ(refreshes, 1);
}

// A parameterised suite runs only once it is instantiated; GetParam() then names the database
// system of the run.
JOV_MAINWIN_SYSTEMS(ViewCommandsCatalogue);

} // namespace
