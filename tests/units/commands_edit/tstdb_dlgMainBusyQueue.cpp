// Edits of one image given while the write worker is still busy with earlier tasks, on the main
// window against real catalogues (MariaDB server, embedded Firebird): a title typed on a thumbnail
// and the author and description saved in the information view keep each other in either order;
// stars given on the keys, on a thumbnail and in the rating panel end as the user gave them last,
// also when the image's data arrive late, a newer rating stored by another session shows as soon
// as the image's data are read again, and a sub-rating saved after stars that were still
// queued keeps the stars of the sub-ratings the user did not touch. The queue is busy with real
// tasks (the worker held while they wait, as its status dialog holds it) or because another
// session of the server holds the image's row or the picture tables. What counts is what the
// catalogue holds once the queue has drained and what the window shows.

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBWorker.h"
#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claJOVDropDownButton.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVOptionenDataJOVImageRating.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claStdCtrls.h"
#include "claZQGeneralDB.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "mainwin_fixture.h"
#include "screens.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

using testcat::System;
using testcat::TSeededCatalogue;

class MainBusyQueue : public testmain::TMainWindowCatalogue
{
protected:
    void SetUp() override
    {
        TMainWindowCatalogue::SetUp();
        // The rating panel shows two sub-ratings without sub-sub-ratings.
        TJOVOptionenDataJOVImageRating *names = FOptions.JOV()->ImageRating();
        names->SetUseSubRatings(true);
        for (int n = 1; n <= 5; ++n)
            for (int m = 0; m <= 6; ++m)
                names->SetSubName(n, m, QString());
        names->SetSub1(QStringLiteral("Schärfe"));
        names->SetSub2(QStringLiteral("Licht"));
    }

    int Id(const char *AName) const { return (*FSeed.Seed)[QLatin1String(AName)]; }
    static TJOVDLDataListItemDB *ItemOf(TJOVDLDataList *AList, int AImageID)
    {
        for (int i = 0; i < AList->Count(); ++i)
            if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AList->Get(i));
                item && item->ID() == AImageID)
                return item;
        return nullptr;
    }
    // The whole rating the catalogue holds for an image.
    TJOVDLDataDBImageRating StoredRating(int AImageID)
    {
        TJOVDLDataDB data(nullptr);
        TJOVDLDBImagePictures pictures;
        TJOVDLDBImage(&FSeed.Con).SelectImageRow(AImageID, false, data, pictures);
        TJOVDLDataDBImageRating rating;
        rating.CopyFrom(*data.ImageRating());
        return rating;
    }
    // The information view on the centre sheet with the description panel open.
    static TJOVIPTCView *ShowIPTC(TfrmMain &AMain)
    {
        AMain.ShowCentreSheet(3);
        TJOVInfoViewPanelVirtual *description = AMain.Info()->ActiveView()->Panel(pkIPTC);
        if (!description->Visible())
            QTest::mouseClick(description->PanelListItem()->Button(), Qt::LeftButton, {},
                              QPoint(30, 10));
        auto *panel = dynamic_cast<TJOVInfoViewPanelIPTC *>(description);
        return panel ? panel->IPTCView() : nullptr;
    }
    // Types over the author field as the user does.
    static void TypeAutor(TJOVIPTCView &AView, const QString &AText)
    {
        QLineEdit *field = AView.CbxAutor()->Editor()->lineEdit();
        field->selectAll();
        QTest::keyClicks(field, AText);
    }
    static TJOVImageRatingView *RatingView(TfrmMain &AMain)
    {
        AMain.ShowCentreSheet(3);
        auto *panel = dynamic_cast<TJOVInfoViewPanelImageRating *>(
            AMain.Info()->ActiveView()->Panel(pkImageRating));
        return panel ? panel->ImageRating() : nullptr;
    }
    // Left click on star AStar (1 to 5) of a rating row.
    static void ClickStar(TJOVImageRatingViewItem *ARow, int AStar)
    {
        const int x = ARow->RatingRect().Left + ARow->Offset() + (AStar - 1) * 32 + 16;
        QTest::mouseClick(ARow, Qt::LeftButton, Qt::NoModifier, QPoint(x, ARow->Height() / 2));
    }
    // Whether star AStar (1 to 5) of a rating row is drawn filled, by the colour of its middle
    // in the row's picture (the given stars are orange, empty ones grey-white).
    static bool StarFilled(TJOVImageRatingViewItem *ARow, int AStar)
    {
        const QImage picture = ARow->grab().toImage();
        const QColor c = picture.pixelColor(
            ARow->RatingRect().Left + ARow->Offset() + (AStar - 1) * 32 + 18, ARow->Height() / 2);
        return c.red() > 180 && c.blue() < 100 && c.red() - c.blue() > 120;
    }
    // A rating picked on the thumbnail popup of AItem.
    static void ThumbnailStars(TfrmMain &AMain, TJOVDLDataListItem *AItem, int AStars)
    {
        TfrmJOVPopupEditRating *popup = AMain.ThumbMatrix()->Thumbnail()->PopupEditRating();
        popup->SetDaten(AItem);
        popup->InitNewValue(AStars);
        popup->Ok();
    }
    static void ThumbnailTitle(TfrmMain &AMain, TJOVDLDataListItem *AItem, const QString &ATitle)
    {
        TfrmJOVPopupEditTitel *popup = AMain.ThumbMatrix()->Thumbnail()->PopupEditTitel();
        popup->SetDaten(AItem);
        popup->edtTitel->SetText(ATitle);
        popup->Ok();
    }
    // Waits until ACount tasks have ended since ABefore (their done records written) and none
    // is left.
    static bool Drained(TfrmMain &AMain, int ABefore, int ACount)
    {
        return testenv::WaitUntil(
            [&] {
                return AMain.Worker()->WorkerDoneCount() - ABefore >= ACount &&
                       AMain.Worker()->WorkerTodoCount() == 0;
            },
            60000);
    }
    // The results of the tasks that ended since ABefore.
    static QList<int> ResultsSince(TfrmMain &AMain, int ABefore)
    {
        QList<int> results;
        for (int i = ABefore; i < AMain.Worker()->WorkerDoneCount(); ++i)
            results << AMain.Worker()->GetTaskDone(i)->Return();
        return results;
    }
    // Logs in and shows the seed's day with its first image shown; nullptr when that failed.
    TJOVDLDataList *ShownDay(TfrmMain &AMain)
    {
        TJOVDLDataList *list = LoginOK(AMain) ? ShowCatalogueDay(AMain) : nullptr;
        if (!list)
            return nullptr;
        const auto *first = dynamic_cast<const TJOVDLDataListItemDB *>(list->ActiveItem());
        if (!first || !testenv::WaitUntil(
                          [&] {
                              return AMain.QueryDB()->ImageQueryReady() &&
                                     AMain.QueryDB()->DataDB()->ID() == first->ID();
                          },
                          20000)) {
            ADD_FAILURE() << "the first image was not shown";
            return nullptr;
        }
        return list;
    }
};

// What keeps the worker busy while the two edits are given.
enum class TBusy {
    QueuedTasks, // twenty ratings of another image wait before them (the worker held meanwhile)
    RowHeld,     // another session holds the image's row in a transaction (MariaDB)
};

// The author and description saved in the information view and a title typed on the image's
// thumbnail, in both orders, on a busy queue: the catalogue ends with all three, and so do the
// list, the shown image and the editor.
TEST_P(MainBusyQueue, TitleOnTheThumbnailAndTextsOfTheInfoViewKeepEachOther)
{
    const struct Case
    {
        const char *Name;
        TBusy Busy;
        bool TitleFirst;
    } cases[] = {
        {"queued tasks, info view first", TBusy::QueuedTasks, false},
        {"queued tasks, title first", TBusy::QueuedTasks, true},
        {"row held, info view first", TBusy::RowHeld, false},
        {"row held, title first", TBusy::RowHeld, true},
    };
    FSeed.Seed->AddAutor("Alt", QStringLiteral("Alte Autorin"));
    ASSERT_EQ(FSeed.Seed->Describe("A", "Alt", QStringLiteral("alte Beschreibung"),
                                   TSeededCatalogue::kTitleA),
              1);
    auto main = OpenMain();
    TJOVDLDataList *list = ShownDay(*main);
    ASSERT_NE(list, nullptr);
    auto *a = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    auto *other = ItemOf(list, Id("C"));
    ASSERT_TRUE(a && other && a != other);
    TJOVIPTCView *iptc = ShowIPTC(*main);
    ASSERT_NE(iptc, nullptr);
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Busy == TBusy::RowHeld && GetParam() != System::MariaDB)
            continue;
        ++round;
        const QString titel = QStringLiteral("Titel '%1'").arg(round);
        const QString autor = QStringLiteral("Autorin %1").arg(round);
        const QString description = QStringLiteral("Beschreibung, 50%\\ %1").arg(round);
        ASSERT_TRUE(iptc->DataSaved());
        ASSERT_EQ(iptc->EdtTitel()->Text(), main->QueryDB()->DataDB()->Titel());

        const int before = main->Worker()->WorkerDoneCount();
        std::unique_ptr<TZQGeneralDB> holder;
        if (c.Busy == TBusy::QueuedTasks) {
            main->Worker()->Pause();
            for (int i = 0; i < 20; ++i)
                ThumbnailStars(*main, other, i % 6);
        } else {
            holder = std::make_unique<TZQGeneralDB>();
            holder->SetDriver(FSeed.Cat->Driver());
            holder->Connect(FSeed.Cat->ConnectionString());
            ASSERT_TRUE(holder->Connected());
            holder->BeginTrans();
            ASSERT_EQ(holder->ExecSQL(QStringLiteral("UPDATE JOV_IMAGE SET VIEWCOUNT = VIEWCOUNT "
                                                     "+ 1 WHERE IMAGEDATA = %1")
                                          .arg(a->ID())),
                      1);
        }
        const auto infoView = [&] {
            TypeAutor(*iptc, autor);
            iptc->MemAbstract()->SetText(description);
            ASSERT_FALSE(iptc->DataSaved());
            main->Info()->EditDataSave();
        };
        if (c.TitleFirst) {
            ThumbnailTitle(*main, a, titel);
            infoView();
        } else {
            infoView();
            ThumbnailTitle(*main, a, titel);
        }
        if (c.Busy == TBusy::QueuedTasks)
            main->Worker()->Resume();
        else
            holder->RollbackTrans();
        ASSERT_TRUE(Drained(*main, before, c.Busy == TBusy::QueuedTasks ? 22 : 2));
        EXPECT_EQ(ResultsSince(*main, before).count(0), ResultsSince(*main, before).size());

        const TStored stored = Stored(a->ID());
        EXPECT_EQ(stored.Titel, titel);
        EXPECT_EQ(stored.Autor, autor);
        EXPECT_EQ(stored.Description, description);
        EXPECT_EQ(a->Titel(), titel);
        EXPECT_EQ(main->QueryDB()->DataDB()->Titel(), titel);
        EXPECT_EQ(main->QueryDB()->DataDB()->Autor(), autor);
        EXPECT_EQ(main->QueryDB()->DataDB()->Description(), description);
        EXPECT_TRUE(iptc->DataSaved());
        EXPECT_EQ(iptc->EdtTitel()->Text(), titel);
        EXPECT_EQ(iptc->CbxAutor()->Text(), autor);
        EXPECT_EQ(iptc->MemAbstract()->Text(), description);
    }
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_busy_texts_") +
                          QLatin1String(testcat::SystemName(GetParam())));
}

// While an author typed in the information view waits for Save, a title typed on the thumbnail is
// stored: the editor shows the new title and keeps the typed author, and Save stores that author
// without taking the title back.
TEST_P(MainBusyQueue, AnEditWaitingForSaveKeepsWhatTheUserTypedWhenAnotherEditArrives)
{
    auto main = OpenMain();
    TJOVDLDataList *list = ShownDay(*main);
    ASSERT_NE(list, nullptr);
    auto *a = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    ASSERT_NE(a, nullptr);
    TJOVIPTCView *iptc = ShowIPTC(*main);
    ASSERT_NE(iptc, nullptr);
    TypeAutor(*iptc, QStringLiteral("Getippt"));
    ASSERT_FALSE(iptc->DataSaved());
    const int before = main->Worker()->WorkerDoneCount();
    ThumbnailTitle(*main, a, QStringLiteral("Vom Vorschaubild"));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return main->QueryDB()->DataDB()->Titel() == QStringLiteral("Vom Vorschaubild"); },
        30000));
    EXPECT_EQ(iptc->EdtTitel()->Text(), QStringLiteral("Vom Vorschaubild"));
    EXPECT_EQ(iptc->CbxAutor()->Text(), QStringLiteral("Getippt"));
    EXPECT_FALSE(iptc->DataSaved());
    main->Info()->EditDataSave();
    ASSERT_TRUE(Drained(*main, before, 2));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0}));
    const TStored stored = Stored(a->ID());
    EXPECT_EQ(stored.Titel, QStringLiteral("Vom Vorschaubild"));
    EXPECT_EQ(stored.Autor, QStringLiteral("Getippt"));
}

// Stars given on the keys while stars were still queued, then a sub-rating saved in the rating
// panel: the panel's task writes the sub-rating the user clicked and the overall value as the mean
// of the sub-ratings the catalogue holds when it runs; the other sub-rating keeps the stars given
// on the keys.
TEST_P(MainBusyQueue, ASubRatingSavedAfterQueuedStarsKeepsTheOtherSubRatings)
{
    auto main = OpenMain();
    TJOVDLDataList *list = ShownDay(*main);
    ASSERT_NE(list, nullptr);
    auto *a = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    ASSERT_NE(a, nullptr);
    TJOVImageRatingView *rating = RatingView(*main);
    ASSERT_NE(rating, nullptr);
    ASSERT_EQ(rating->ItemCount(), 4); // automatic, overall, two sub-ratings
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    const int before = main->Worker()->WorkerDoneCount();
    main->Worker()->Pause();
    QTest::keyClick(main.get(), Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(main->Worker()->WorkerTodoCount(), 1);
    ClickStar(rating->ItemByIdentifier(2), 4);
    ASSERT_FALSE(rating->DataSaved());
    main->Info()->EditDataSave();
    main->Worker()->Resume();
    ASSERT_TRUE(Drained(*main, before, 2));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0}));

    const TJOVDLDataDBImageRating stored = StoredRating(a->ID());
    EXPECT_DOUBLE_EQ(stored.Sub(1), 4.0);
    EXPECT_DOUBLE_EQ(stored.Sub(2), 5.0);
    EXPECT_DOUBLE_EQ(stored.Rating(), 4.5);
    EXPECT_DOUBLE_EQ(stored.Sub(3), 5.0); // not on the panel: as the keys gave it
    EXPECT_DOUBLE_EQ(stored.SubSub(1, 1), 5.0);
    // The window shows what is stored.
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 4.5);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(1)->Value(), 4.5);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(2)->Value(), 4.0);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(9)->Value(), 5.0);
    EXPECT_DOUBLE_EQ(a->Rating(), 4.5);
}

// The user gives the shown image three stars; once they are stored, another session of the
// catalogue stores five. The user goes to the next image and back: the image's data are read
// anew and show the five stars the catalogue holds, in the data and in the rating panel, at the
// first return already.
TEST_P(MainBusyQueue, AnotherSessionsNewerRatingShowsWhenTheImageIsReadAgain)
{
    auto main = OpenMain();
    TJOVDLDataList *list = ShownDay(*main);
    ASSERT_NE(list, nullptr);
    auto *a = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    TJOVDLDataListItemDB *next = ItemOf(list, Id("B"));
    ASSERT_TRUE(a && next && a != next);
    TJOVImageRatingView *rating = RatingView(*main);
    ASSERT_NE(rating, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    const int before = main->Worker()->WorkerDoneCount();
    QTest::keyClick(main.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(Drained(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    EXPECT_DOUBLE_EQ(StoredRating(a->ID()).Rating(), 3.0);
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 3.0);

    // The other session: a data layer of its own on its own connection, as another JOVSystem.
    TJOVDLOptionen otherOptions;
    otherOptions.SetDBProtocol(FSeed.Cat->Protocol());
    otherOptions.SetDBDatabase(FSeed.Cat->DatabaseName());
    otherOptions.SetDBUser(QStringLiteral("andere Sitzung"));
    TJOVDLDB other(&otherOptions);
    ASSERT_EQ(other.Connect(FSeed.Cat->Driver(), FSeed.Cat->ConnectionString()), 0);
    TJOVDLDataDBImageRating five;
    five.FillWith(5);
    other.BeginTrans();
    other.Worker()->ImageRatingSave(a->ID(), &five);
    other.CommitTrans();
    ASSERT_DOUBLE_EQ(StoredRating(a->ID()).Rating(), 5.0);

    const auto showAndWait = [&](TJOVDLDataListItemDB *AItem) {
        list->SetActiveItem(AItem);
        return testenv::WaitUntil(
            [&] {
                return main->QueryDB()->ImageQueryReady() &&
                       main->QueryDB()->DataDB()->ID() == AItem->ID();
            },
            30000);
    };
    ASSERT_TRUE(showAndWait(next));
    ASSERT_TRUE(showAndWait(a));
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 5.0);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(1)->Value(), 5.0);
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_rating_other_session_") +
                          QLatin1String(testcat::SystemName(GetParam())));
}

JOV_MAINWIN_SYSTEMS(MainBusyQueue);

// The picture tables are held by another session, so an image's data arrive only when it lets go
// (as on a slow server); needs MariaDB's table locks.
class MainLateData : public MainBusyQueue
{
};

// Image B is given three stars on the keys before its data arrived, the user moves on to C and
// gives B one star on its thumbnail, and comes back to B: B shows one star, as stored, and a
// sub-rating saved then in the rating panel starts from that star.
TEST_P(MainLateData, AnImageShowsTheStarsGivenLastWhenItsDataArriveLate)
{
    auto main = OpenMain();
    TJOVDLDataList *list = ShownDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *b = ItemOf(list, Id("B"));
    TJOVDLDataListItemDB *c = ItemOf(list, Id("C"));
    ASSERT_TRUE(b && c && list->ActiveItem() != b && list->ActiveItem() != c);
    TJOVImageRatingView *rating = RatingView(*main);
    ASSERT_NE(rating, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    TZQGeneralDB holder;
    holder.SetDriver(FSeed.Cat->Driver());
    holder.Connect(FSeed.Cat->ConnectionString());
    ASSERT_TRUE(holder.Connected());
    holder.ExecSQL(QStringLiteral("LOCK TABLES JOV_IMAGEDATA WRITE"));
    const int shown = main->QueryDB()->DataDB()->ID();

    int before = main->Worker()->WorkerDoneCount();
    list->SetActiveItem(b);
    QTest::keyClick(main.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(Drained(*main, before, 1));
    list->SetActiveItem(c);
    ThumbnailStars(*main, b, 1);
    ASSERT_TRUE(Drained(*main, before, 2));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0}));
    EXPECT_EQ(main->QueryDB()->DataDB()->ID(), shown) << "the data were not held back";
    list->SetActiveItem(b);
    holder.ExecSQL(QStringLiteral("UNLOCK TABLES"));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return main->QueryDB()->ImageQueryReady() && main->QueryDB()->DataDB()->ID() == b->ID();
        },
        30000));
    EXPECT_DOUBLE_EQ(StoredRating(b->ID()).Rating(), 1.0);
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 1.0);
    EXPECT_DOUBLE_EQ(b->Rating(), 1.0);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(1)->Value(), 1.0);

    // A sub-rating saved now: the overall value is the mean of the sub-ratings shown.
    before = main->Worker()->WorkerDoneCount();
    ClickStar(rating->ItemByIdentifier(9), 4);
    main->Info()->EditDataSave();
    ASSERT_TRUE(Drained(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    const TJOVDLDataDBImageRating stored = StoredRating(b->ID());
    EXPECT_DOUBLE_EQ(stored.Sub(1), 1.0);
    EXPECT_DOUBLE_EQ(stored.Sub(2), 4.0);
    EXPECT_DOUBLE_EQ(stored.Rating(), 2.5);
    EXPECT_DOUBLE_EQ(rating->ItemByIdentifier(1)->Value(), 2.5);
    QApplication::processEvents();
    // What the panel draws: two whole stars overall, one for the first and four for the second
    // sub-rating.
    const auto filled = [&](int AIdentifier) {
        std::vector<bool> stars;
        for (int star = 1; star <= 5; ++star)
            stars.push_back(StarFilled(rating->ItemByIdentifier(AIdentifier), star));
        return stars;
    };
    const std::vector<bool> overall = filled(1);
    EXPECT_TRUE(overall[0] && overall[1] && !overall[3] && !overall[4]);
    EXPECT_EQ(filled(2), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(filled(9), (std::vector<bool>{true, true, true, true, false}));
    testscreens::Save(testscreens::Grab(main.get()), QStringLiteral("dlgMain_busy_stars"));
}

INSTANTIATE_TEST_SUITE_P(Systems, MainLateData, testing::Values(System::MariaDB),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
