// The main window's rating, title, keyword, export and editor commands against real catalogues
// (MariaDB server, embedded Firebird), driven as a user drives them: the commands and their keys,
// the popups of the thumbnails, the dialogs answered through the dialog seam. What the catalogue
// holds is read back through a connection of the test's own; what the window shows changes only
// after the worker stored the change.

#include "cJOVDLDBImage.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claButtons.h"
#include "claJOVGauge.h"
#include "claJOVImage.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claJOVWorkThreadStatus.h"
#include "claJPEGImage.h"
#include "claStdCtrls.h"
#include "dlgExport.h"
#include "dlgJOVKeywordDialogs.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "uGlobal.h"
#include "window_answers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

using testcat::TSeededCatalogue;

class EditCommands : public testmain::TMainWindowCatalogue
{
protected:
    QStringList StoredKeywords(int AImageID)
    {
        TJOVDLOptionen options;
        TJOVDLKeywordList list;
        TJOVDLDBKeywords(&FSeed.Con, &options).SelectKeywords4Image(AImageID, &list);
        QStringList words;
        for (int i = 0; i < list.Count(); ++i)
            words << list.Get(i)->Keyword();
        words.sort();
        return words;
    }
    static TJOVDLDataListItemDB *ItemOf(TJOVDLDataList *AList, int AImageID)
    {
        for (int i = 0; i < AList->Count(); ++i)
            if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AList->Get(i));
                item && item->ID() == AImageID)
                return item;
        return nullptr;
    }
    // The results of the tasks the edit commands queue, in the order they ended (the window's
    // own tasks, such as those of the information view, are left out).
    static QList<int> ResultsSince(TfrmMain &AMain, int ABefore)
    {
        QList<int> results;
        for (int i = ABefore; i < AMain.Worker()->WorkerDoneCount(); ++i) {
            const TJOVDLWorkerTaskDone *done = AMain.Worker()->GetTaskDone(i);
            for (const char *name :
                 {"WORKERTASKDBSAVEIMAGERATING", "WORKERTASKDBSAVEIPTC", "WORKERTASKDBKEYWORDADD",
                  "WORKERTASKDBKEYWORDREMOVE", "WORKERTASKDBEXPORT"})
                if (done->Name() == QLatin1String(name))
                    results << done->Return();
        }
        return results;
    }
    // Waits until ACount tasks of the commands have ended since ABefore and none is left.
    static bool WorkerEnded(TfrmMain &AMain, int ABefore, int ACount)
    {
        return testenv::WaitUntil(
            [&] {
                return ResultsSince(AMain, ABefore).size() >= ACount &&
                       AMain.Worker()->WorkerTodoCount() == 0;
            },
            30000);
    }
    int Id(const char *AName) const { return (*FSeed.Seed)[QLatin1String(AName)]; }
    // The image ids of the title tasks since ABefore, in the order the worker ran them.
    static QList<int> TitleTasksSince(TfrmMain &AMain, int ABefore)
    {
        QList<int> ids;
        for (int i = ABefore; i < AMain.Worker()->WorkerDoneCount(); ++i)
            if (const TJOVDLWorkerTaskDone *done = AMain.Worker()->GetTaskDone(i);
                done->Name() == QLatin1String("WORKERTASKDBSAVEIPTC"))
                ids << done->Parameter().section(QLatin1Char(' '), 1).toInt();
        return ids;
    }
    // Types a title into the popup of a thumbnail (or of the single image) and confirms it.
    static void EditTitle(TfrmJOVPopupEditTitel *APopup, TJOVDLDataListItem *AItem,
                          const QString &ATitle)
    {
        APopup->SetDaten(AItem);
        APopup->edtTitel->SetText(ATitle);
        APopup->Ok();
    }
    // Logs in and shows the seed's day in the window, which takes the focus for keys; its first
    // image is active and its data shown. nullptr (with a failure recorded) otherwise.
    TJOVDLDataList *FocusedDay(TfrmMain &AMain)
    {
        TJOVDLDataList *list = LoginOK(AMain) ? ShowCatalogueDay(AMain) : nullptr;
        if (!list)
            return nullptr;
        AMain.activateWindow();
        const auto *first = dynamic_cast<const TJOVDLDataListItemDB *>(list->ActiveItem());
        if (!QTest::qWaitForWindowActive(&AMain) || !first ||
            !testenv::WaitUntil([&] { return AMain.QueryDB()->DataDB()->ID() == first->ID(); },
                                20000)) {
            ADD_FAILURE() << "the window did not show its first image with the focus";
            return nullptr;
        }
        return list;
    }
    inline static const QString kAutor = QStringLiteral("Anna O'Hara 50%");
};

// Ctrl+3 rates the shown image; a rating picked on a thumbnail that is not the shown image is
// stored for that image; the shown image's rating, the list items and the catalogue agree.
TEST_P(EditCommands, RatingFromTheKeysAndFromAThumbnailThatIsNotShown)
{
    auto main = OpenMain();
    TJOVDLDataList *list = FocusedDay(*main);
    ASSERT_NE(list, nullptr);
    auto *shown = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    int before = main->Worker()->WorkerDoneCount();
    QTest::keyClick(main.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    EXPECT_DOUBLE_EQ(Stored(shown->ID()).Rating, 3.0);
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 3.0);
    EXPECT_DOUBLE_EQ(shown->Rating(), 3.0);

    // The menu's command does the same with its own number of stars.
    before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcImageRating0"))->Execute();
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_DOUBLE_EQ(Stored(shown->ID()).Rating, 0.0);
    EXPECT_DOUBLE_EQ(shown->Rating(), 0.0);

    // Four stars on the third thumbnail, which is not the shown image.
    auto *other = dynamic_cast<TJOVDLDataListItemDB *>(list->Get(2));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, shown);
    TfrmJOVPopupEditRating *popup = main->ThumbMatrix()->Thumbnail()->PopupEditRating();
    popup->SetDaten(other);
    popup->InitNewValue(4);
    before = main->Worker()->WorkerDoneCount();
    popup->Ok();
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    EXPECT_DOUBLE_EQ(Stored(other->ID()).Rating, 4.0);
    EXPECT_DOUBLE_EQ(other->Rating(), 4.0);
    EXPECT_EQ(list->ActiveItem(), shown);
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 0.0);
    EXPECT_DOUBLE_EQ(Stored(shown->ID()).Rating, 0.0);

    // In folder mode the keys change nothing.
    main->ShowTreeSheet(false);
    before = main->Worker()->WorkerDoneCount();
    QTest::keyClick(main.get(), Qt::Key_5, Qt::ControlModifier);
    main->Command(QStringLiteral("AcImageRating5"))->Execute();
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 30000));
    EXPECT_TRUE(ResultsSince(*main, before).isEmpty());
}

// Ctrl+5 pressed right after moving on, before the new active image's data have arrived, rates
// that image, in the catalogue, in the list and in its data once they are shown (also when they
// were read before the stars were stored), and leaves the image shown before as it was. The
// keyword dialog of the active image does not open on the keywords of the image shown before: it
// is refused with a word, and nothing is changed on either image.
TEST_P(EditCommands, EditsGoToTheActiveImageAlsoBeforeItsDataArrived)
{
    auto main = OpenMain();
    TJOVDLDataList *list = FocusedDay(*main);
    ASSERT_NE(list, nullptr);
    auto *first = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    auto *third = dynamic_cast<TJOVDLDataListItemDB *>(list->Get(2));
    ASSERT_TRUE(first && third && first != third);
    const double firstStored = Stored(first->ID()).Rating;
    const double firstListed = first->Rating();
    ASSERT_NE(firstStored, 5.0);
    const QStringList firstKeywords = StoredKeywords(first->ID());
    const QStringList thirdKeywords = StoredKeywords(third->ID());

    // The data of the new active image are read behind the window and arrive later.
    list->SetActiveItem(third);
    ASSERT_EQ(main->QueryDB()->DataDB()->ID(), first->ID());
    int before = main->Worker()->WorkerDoneCount();
    QTest::keyClick(main.get(), Qt::Key_5, Qt::ControlModifier);
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    EXPECT_DOUBLE_EQ(Stored(third->ID()).Rating, 5.0);
    EXPECT_DOUBLE_EQ(third->Rating(), 5.0);
    EXPECT_DOUBLE_EQ(Stored(first->ID()).Rating, firstStored);
    EXPECT_DOUBLE_EQ(first->Rating(), firstListed);

    // Back to the first image; its keyword dialog is asked for before its data are there.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() == third->ID(); }, 20000));
    EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), 5.0);
    list->SetActiveItem(first);
    ASSERT_EQ(main->QueryDB()->DataDB()->ID(), third->ID());
    int dialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmKeywordSelect *>(r.Window);
        if (!dlg)
            return TDialogs::DefaultAnswer(r.Buttons);
        ++dialogs;
        dlg->ChooseKeyword(QStringLiteral("Jürgen's\\ Wahl"));
        dlg->SetModalResult(mrOk);
        return int(mrOk);
    });
    FErrors.clear();
    before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageAktivKeyword"))->Execute();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 10000));
    EXPECT_EQ(FErrors, QStringList{QStringLiteral(
                           "Die Stichwörter wurden nicht geändert: Die Angaben des aktiven Bildes "
                           "werden noch geladen. Bitte gleich noch einmal versuchen.")});
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 30000));
    EXPECT_TRUE(ResultsSince(*main, before).isEmpty());
    EXPECT_EQ(StoredKeywords(first->ID()), firstKeywords);
    EXPECT_EQ(StoredKeywords(third->ID()), thirdKeywords);

    // Once they are there, the dialog opens on the first image's own keywords.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() == first->ID(); }, 20000));
    main->Command(QStringLiteral("AcSubImageAktivKeyword"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    QStringList expected = firstKeywords;
    expected << QStringLiteral("Jürgen's\\ Wahl");
    expected.sort();
    EXPECT_EQ(StoredKeywords(first->ID()), expected);
    EXPECT_EQ(StoredKeywords(third->ID()), thirdKeywords);
}

// A title typed on a thumbnail that is not shown is stored exactly as typed, the image's author
// and description stay; a title typed over the single image is stored for the shown image.
TEST_P(EditCommands, TitleFromAThumbnailAndFromTheShownImage)
{
    // Image B has an author and a description the title edit must not wipe.
    FSeed.Seed->AddAutor("Au", kAutor);
    ASSERT_EQ(FSeed.Seed->Describe("B", "Au", QStringLiteral("Am See, 50% Sonne"),
                                   TSeededCatalogue::kMueller),
              1);
    ASSERT_EQ(Stored(Id("B")).Description, QStringLiteral("Am See, 50% Sonne"));
    ASSERT_EQ(Stored(Id("B")).Autor, kAutor);

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *b = ItemOf(list, Id("B"));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(list->ActiveItem(), b);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() > 0; }, 20000));
    const int shownId = main->QueryDB()->DataDB()->ID();
    const QString shownTitle = main->QueryDB()->DataDB()->Titel();

    const QString typed = QStringLiteral("O'Brien\\ 100% :NAME: \"neu\"");
    TfrmJOVPopupEditTitel *popup = main->ThumbMatrix()->Thumbnail()->PopupEditTitel();
    popup->SetDaten(b);
    popup->edtTitel->SetText(typed);
    int before = main->Worker()->WorkerDoneCount();
    popup->Ok();
    // Nothing shown changes before the worker has stored it.
    EXPECT_EQ(b->Titel(), TSeededCatalogue::kMueller);
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_EQ(ResultsSince(*main, before), QList<int>{0});
    const TStored stored = Stored(Id("B"));
    EXPECT_EQ(stored.Titel, typed);
    EXPECT_EQ(stored.Description, QStringLiteral("Am See, 50% Sonne"));
    EXPECT_EQ(stored.Autor, kAutor);
    EXPECT_EQ(b->Titel(), typed);
    EXPECT_EQ(main->QueryDB()->DataDB()->ID(), shownId);
    EXPECT_EQ(main->QueryDB()->DataDB()->Titel(), shownTitle);

    // Over the single image: the popup edits the shown image.
    main->ShowCentreSheet(2);
    TfrmJOVPopupEditTitel *big = main->ImgBigPreview()->PopupEditTitel();
    big->SetDaten(list->ActiveItem());
    big->edtTitel->SetText(QStringLiteral("Käse, 'alt'"));
    before = main->Worker()->WorkerDoneCount();
    big->Ok();
    ASSERT_TRUE(WorkerEnded(*main, before, 1));
    EXPECT_EQ(Stored(shownId).Titel, QStringLiteral("Käse, 'alt'"));
    EXPECT_EQ(main->QueryDB()->DataDB()->Titel(), QStringLiteral("Käse, 'alt'"));
    EXPECT_EQ(list->ActiveItem()->Titel(), QStringLiteral("Käse, 'alt'"));
}

// Titles edited one after the other go to the worker in that order, also when the first one waits
// for the author and description of an image that is not shown and the next one, over the shown
// image, needs no read: the image not shown ends with the title typed last, with its author and
// description.
TEST_P(EditCommands, TitlesReachTheWorkerInTheOrderTheyWereEdited)
{
    FSeed.Seed->AddAutor("Au", kAutor);
    ASSERT_EQ(FSeed.Seed->Describe("B", "Au", QStringLiteral("Ufer"), TSeededCatalogue::kMueller),
              1);
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *b = ItemOf(list, Id("B"));
    ASSERT_TRUE(b && list->ActiveItem() != b);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() > 0; }, 20000));
    const int shownId = main->QueryDB()->DataDB()->ID();

    const int before = main->Worker()->WorkerDoneCount();
    TfrmJOVPopupEditTitel *thumb = main->ThumbMatrix()->Thumbnail()->PopupEditTitel();
    EditTitle(thumb, b, QStringLiteral("eins"));
    EditTitle(thumb, list->ActiveItem(), QStringLiteral("zwei"));
    EditTitle(thumb, b, QStringLiteral("drei"));
    ASSERT_TRUE(WorkerEnded(*main, before, 3));
    EXPECT_EQ(TitleTasksSince(*main, before), (QList<int>{Id("B"), shownId, Id("B")}));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0, 0}));
    const TStored stored = Stored(Id("B"));
    EXPECT_EQ(stored.Titel, QStringLiteral("drei"));
    EXPECT_EQ(stored.Autor, kAutor);
    EXPECT_EQ(stored.Description, QStringLiteral("Ufer"));
    EXPECT_EQ(b->Titel(), QStringLiteral("drei"));
    EXPECT_EQ(Stored(shownId).Titel, QStringLiteral("zwei"));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// An edit the worker cannot store (the catalogue refuses writes) leaves what is shown as the
// catalogue holds it: the rating keys, a thumbnail's rating and a thumbnail's title.
TEST_P(EditCommands, AFailedEditLeavesTheShownValues)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() > 0; }, 20000));
    auto *shown = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    auto *other = dynamic_cast<TJOVDLDataListItemDB *>(list->Get(1));
    ASSERT_TRUE(shown && other && shown != other);
    const double shownRating = shown->Rating();
    const double dataRating = main->QueryDB()->DataDB()->ImageRating()->Rating();
    const double otherRating = other->Rating();
    const QString otherTitle = other->Titel();

    main->Worker()->SetDBWritable(false);
    struct Case
    {
        const char *Name;
        std::function<void()> Edit;
    } cases[] = {
        {"rating key", [&] { main->Command(QStringLiteral("AcImageRating5"))->Execute(); }},
        {"thumbnail rating",
         [&] {
             TfrmJOVPopupEditRating *p = main->ThumbMatrix()->Thumbnail()->PopupEditRating();
             p->SetDaten(other);
             p->InitNewValue(5);
             p->Ok();
         }},
        {"thumbnail title",
         [&] {
             TfrmJOVPopupEditTitel *p = main->ThumbMatrix()->Thumbnail()->PopupEditTitel();
             p->SetDaten(other);
             p->edtTitel->SetText(QStringLiteral("nie gespeichert"));
             p->Ok();
         }},
    };
    for (const Case &c : cases) {
        const int before = main->Worker()->WorkerDoneCount();
        c.Edit();
        ASSERT_TRUE(WorkerEnded(*main, before, 1)) << c.Name;
        const QList<int> results = ResultsSince(*main, before);
        ASSERT_EQ(results.size(), 1) << c.Name;
        EXPECT_NE(results[0], 0) << c.Name;
        EXPECT_DOUBLE_EQ(shown->Rating(), shownRating) << c.Name;
        EXPECT_DOUBLE_EQ(main->QueryDB()->DataDB()->ImageRating()->Rating(), dataRating) << c.Name;
        EXPECT_DOUBLE_EQ(other->Rating(), otherRating) << c.Name;
        EXPECT_EQ(other->Titel(), otherTitle) << c.Name;
    }
    EXPECT_EQ(Stored(other->ID()).Titel, otherTitle);
}

// The keyword dialog of the shown image: a new keyword with quote, backslash, percent and a
// placeholder-like text is added as typed, a removed one goes; nothing else is touched.
TEST_P(EditCommands, KeywordsOfTheShownImage)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *a = ItemOf(list, Id("A"));
    ASSERT_NE(a, nullptr);
    list->SetActiveItem(a);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return main->QueryDB()->DataDB()->ID() == Id("A") &&
                   main->QueryDB()->DataDB()->KeywordList()->Count() == 3;
        },
        20000));

    const QString typed = QStringLiteral("O'Brien\\ 10% :NAME:");
    int dialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmKeywordSelect *>(r.Window);
        if (!dlg)
            return TDialogs::DefaultAnswer(r.Buttons);
        ++dialogs;
        dlg->ChooseKeyword(typed);
        dlg->RemoveKeyword(QStringLiteral("50%"));
        testscreens::Save(testscreens::Grab(dlg), QStringLiteral("commands_edit_keywords"));
        dlg->SetModalResult(mrOk);
        return int(mrOk);
    });
    const int before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageAktivKeyword"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(WorkerEnded(*main, before, 2));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0}));
    QStringList expected = {QStringLiteral("Haus"), TSeededCatalogue::kMueller, typed};
    expected.sort();
    EXPECT_EQ(StoredKeywords(Id("A")), expected);
    // The shown image's list follows once the new keyword's id is read.
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->QueryDB()->ManualPending() == 0; }, 30000));
    QStringList shown;
    for (int i = 0; i < main->QueryDB()->DataDB()->KeywordList()->Count(); ++i)
        shown << main->QueryDB()->DataDB()->KeywordList()->Get(i)->Keyword();
    shown.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(StoredKeywords(Id("C")), QStringList{QStringLiteral("Haus")});

    // The same dialog with nothing changed queues nothing.
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        if (auto *dlg = dynamic_cast<TfrmKeywordSelect *>(r.Window))
            dlg->SetModalResult(mrOk);
        return int(mrOk);
    });
    const int again = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageAktivKeyword"))->Execute();
    TDialogs::SetPresenter(nullptr);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 30000));
    EXPECT_TRUE(ResultsSince(*main, again).isEmpty());
}

// Three marked images: a keyword one of them had, chosen for all, goes to every one (the image
// that had it ends its add as "already there"); a keyword only one carries and nobody touched
// stays with that one; a keyword all three carry and the dialog drops goes from every one.
TEST_P(EditCommands, KeywordsOfThreeMarkedImagesFollowTheUseCounts)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    main->Command(QStringLiteral("AcListMarkAll"))->Execute();
    ASSERT_EQ(list->SelectionCount(), 3);

    auto run = [&](const std::function<void(TfrmKeywordSelect *)> &AChange) {
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            auto *dlg = dynamic_cast<TfrmKeywordSelect *>(r.Window);
            if (!dlg)
                return TDialogs::DefaultAnswer(r.Buttons);
            EXPECT_EQ(dlg->SelectionCount(), 3);
            // The marked images' keywords arrive from the read thread.
            EXPECT_TRUE(testenv::WaitUntil([&] { return dlg->BtnOk()->Enabled(); }, 30000));
            AChange(dlg);
            dlg->SetModalResult(mrOk);
            return int(mrOk);
        });
        main->Command(QStringLiteral("AcSubImageSelectionKeyword"))->Execute();
        TDialogs::SetPresenter(nullptr);
    };

    int before = main->Worker()->WorkerDoneCount();
    run([](TfrmKeywordSelect *dlg) { dlg->ChooseKeyword(TSeededCatalogue::kMueller); });
    ASSERT_TRUE(WorkerEnded(*main, before, 3));
    QList<int> results = ResultsSince(*main, before);
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (QList<int>{0, 0, 8}));
    for (const char *image : {"A", "B", "C"})
        EXPECT_TRUE(StoredKeywords(Id(image)).contains(TSeededCatalogue::kMueller)) << image;
    EXPECT_TRUE(StoredKeywords(Id("A")).contains(QStringLiteral("50%")));
    EXPECT_FALSE(StoredKeywords(Id("B")).contains(QStringLiteral("50%")));
    EXPECT_FALSE(StoredKeywords(Id("C")).contains(QStringLiteral("50%")));

    before = main->Worker()->WorkerDoneCount();
    run([](TfrmKeywordSelect *dlg) { dlg->RemoveKeyword(TSeededCatalogue::kMueller); });
    ASSERT_TRUE(WorkerEnded(*main, before, 3));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0, 0}));
    for (const char *image : {"A", "B", "C"})
        EXPECT_FALSE(StoredKeywords(Id(image)).contains(TSeededCatalogue::kMueller)) << image;
    EXPECT_TRUE(StoredKeywords(Id("A")).contains(QStringLiteral("50%")));
}

// The keyword dialog of the marked images changes the images whose keywords it showed, also when
// the list is read anew while it is open and the new list has no marks.
TEST_P(EditCommands, KeywordsOfMarkedImagesGoToThoseTheDialogShowed)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    for (const char *image : {"A", "B"})
        ItemOf(list, Id(image))->SetSelected(true);
    ASSERT_EQ(list->SelectionCount(), 2);
    const QString word = QStringLiteral("Grün 'neu'\\");
    const QStringList c = StoredKeywords(Id("C"));
    int dialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmKeywordSelect *>(r.Window);
        if (!dlg)
            return TDialogs::DefaultAnswer(r.Buttons);
        ++dialogs;
        EXPECT_TRUE(testenv::WaitUntil([&] { return dlg->BtnOk()->Enabled(); }, 30000));
        // The list is read anew behind the dialog; its new items carry no marks.
        main->QueryDB()->SetViewLimitation(QString());
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return list->Count() == 3 && list->SelectionCount() == 0; }, 20000));
        dlg->ChooseKeyword(word);
        dlg->SetModalResult(mrOk);
        return int(mrOk);
    });
    const int before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageSelectionKeyword"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(WorkerEnded(*main, before, 2));
    EXPECT_EQ(ResultsSince(*main, before), (QList<int>{0, 0}));
    for (const char *image : {"A", "B"})
        EXPECT_TRUE(StoredKeywords(Id(image)).contains(word)) << image;
    EXPECT_EQ(StoredKeywords(Id("C")), c);
}

// Export of the shown image in each size mode writes a file of the asked pixel size; the export
// of two marked images names the count in its notice.
TEST_P(EditCommands, ExportWritesTheSizeEachModeAsksFor)
{
    const QString data = testenv::TestDataFolder();
    QFile photo(data + QStringLiteral("jpeg/camera/mei__Traveler_SX330Z.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    FSeed.Seed->Original = photo.readAll();
    FSeed.Seed->AddImage(
        "E", {.Titel = QStringLiteral("Foto 'E' 50%"), .OrgWidth = 1024, .OrgHeight = 768});

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(
        *main, QStringLiteral("2024"), QStringLiteral("05.2024"), QStringLiteral("17.05.2024"), 4);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *e = ItemOf(list, Id("E"));
    ASSERT_NE(e, nullptr);
    list->SetActiveItem(e);

    struct Case
    {
        const char *Folder;
        TRadioButton *(TfrmExport::*Mode)() const;
        TJOVSlideCombo *(TfrmExport::*Value)() const;
        int Amount;
        QSize Size;
    } cases[] = {
        {"normal", &TfrmExport::RbOrgImage, nullptr, 0, {1024, 768}},
        {"lang", &TfrmExport::RbFixLong, &TfrmExport::ScFixLong, 500, {500, 375}},
        {"kurz", &TfrmExport::RbFixShort, &TfrmExport::ScFixShort, 300, {400, 300}},
        {"prozent", &TfrmExport::RbPercent, &TfrmExport::ScPercent, 50, {512, 384}},
    };
    // The first dialog starts at the user's pictures (or home), each later one at the folder the
    // export before went to; never at a folder the tree happens to list first.
    QString start = TfrmExport::DefaultFolder(QString());
    ASSERT_FALSE(start.isEmpty());
    for (const Case &c : cases) {
        const QString folder = testenv::TempFolder() + QLatin1String(c.Folder) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList notices;
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            auto *dlg = dynamic_cast<TfrmExport *>(r.Window);
            if (!dlg) {
                notices << r.Text;
                return TDialogs::DefaultAnswer(r.Buttons);
            }
            EXPECT_EQ(dlg->EdtPath()->Text(), start) << c.Folder;
            start = folder;
            dlg->EdtPath()->SetText(folder);
            (dlg->*c.Mode)()->SetChecked(true);
            if (c.Value)
                (dlg->*c.Value)()->SetValue(c.Amount);
            if (QLatin1String(c.Folder) == QLatin1String("lang")) {
                // The folder tree fills in the background, its folders by name.
                QTreeView *tree = dlg->TreePath();
                auto names = [tree] {
                    QStringList n;
                    for (int r = 0; r < tree->model()->rowCount(tree->rootIndex()); ++r)
                        n << tree->model()->index(r, 0, tree->rootIndex()).data().toString();
                    return n;
                };
                auto byName = [&] {
                    QStringList sorted = names();
                    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
                        return a.compare(b, Qt::CaseInsensitive) < 0;
                    });
                    return sorted;
                };
                EXPECT_TRUE(testenv::WaitUntil(
                    [&] { return !names().isEmpty() && names() == byName(); }, 5000))
                    << names().join(QLatin1Char(' ')).toStdString();
                testscreens::Save(testscreens::Grab(dlg), QStringLiteral("commands_edit_export"));
            }
            dlg->BtnOK()->Click();
            return dlg->ModalResult();
        });
        const int before = main->Worker()->WorkerDoneCount();
        main->Command(QStringLiteral("AcSubImageAktivExport"))->Execute();
        TDialogs::SetPresenter(nullptr);
        EXPECT_EQ(notices, QStringList{QStringLiteral("Das Bild wird exportiert.")}) << c.Folder;
        ASSERT_TRUE(WorkerEnded(*main, before, 1)) << c.Folder;
        EXPECT_EQ(ResultsSince(*main, before), QList<int>{0}) << c.Folder;
        const QStringList files = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << c.Folder;
        TJPEGImage jpg;
        jpg.LoadFromFile(folder + files[0]);
        EXPECT_EQ(QSize(jpg.Width(), jpg.Height()), c.Size) << c.Folder;
    }

    // Two marked images, one dialog, one notice with the count.
    e->SetSelected(true);
    ItemOf(list, Id("A"))->SetSelected(true);
    const QString folder = testenv::TempFolder() + QStringLiteral("zwei/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList notices;
    int exportDialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmExport *>(r.Window);
        if (!dlg) {
            notices << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        }
        ++exportDialogs;
        dlg->EdtPath()->SetText(folder);
        dlg->BtnOK()->Click();
        return dlg->ModalResult();
    });
    const int before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageSelectionExport"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(exportDialogs, 1);
    EXPECT_EQ(notices, QStringList{QStringLiteral("2 Bilder werden exportiert.")});
    ASSERT_TRUE(WorkerEnded(*main, before, 2));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

// An export that fails names the photo by its file, as every failure in the list of finished
// tasks and in the status hint does: the target folder went away after it was chosen (a card
// pulled), or a file of the photo's name is already there.
TEST_P(EditCommands, AnExportThatFailsNamesThePhotosFile)
{
    FSeed.Seed->AddImage("F", {.Titel = QStringLiteral("Hafen am Abend.jpg")});
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(
        *main, QStringLiteral("2024"), QStringLiteral("05.2024"), QStringLiteral("17.05.2024"), 4);
    ASSERT_NE(list, nullptr);
    TJOVDLDataListItemDB *f = ItemOf(list, Id("F"));
    ASSERT_NE(f, nullptr);
    list->SetActiveItem(f);

    const QString named = QStringLiteral("Datei: Hafen am Abend.jpg");
    struct Case
    {
        const char *Folder;
        bool Removed; // the folder goes after the dialog accepted it
        int Return;
        const char *Reason; // "%1": the folder
    } cases[] = {
        {"weg", true, 1, "Der Exportordner %1 existiert nicht."},
        {"belegt", false, 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = testenv::TempFolder() + QLatin1String(c.Folder) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.Removed) {
            QFile there(folder + QStringLiteral("Hafen am Abend.jpg"));
            ASSERT_TRUE(there.open(QIODevice::WriteOnly));
        }
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            auto *dlg = dynamic_cast<TfrmExport *>(r.Window);
            if (!dlg)
                return TDialogs::DefaultAnswer(r.Buttons);
            dlg->EdtPath()->SetText(folder);
            dlg->BtnOK()->Click();
            if (c.Removed) {
                EXPECT_TRUE(QDir(folder).removeRecursively());
            }
            return dlg->ModalResult();
        });
        const int before = main->Worker()->WorkerDoneCount();
        main->Command(QStringLiteral("AcSubImageAktivExport"))->Execute();
        TDialogs::SetPresenter(nullptr);
        ASSERT_TRUE(WorkerEnded(*main, before, 1));
        ASSERT_EQ(ResultsSince(*main, before), QList<int>{c.Return});
        const TJOVDLWorkerTaskDone *done = nullptr;
        for (int i = before; i < main->Worker()->WorkerDoneCount(); ++i)
            if (main->Worker()->GetTaskDone(i)->Name() == QLatin1String("WORKERTASKDBEXPORT"))
                done = main->Worker()->GetTaskDone(i);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->Parameter(), named);
        if (*c.Reason) {
            EXPECT_EQ(done->Reason(), QString::fromUtf8(c.Reason).arg(folder));
        }
        // The status part's hint lists the failure under the photo's file.
        ASSERT_TRUE(testenv::WaitUntil([&] {
            return main->WorkThreadStatus()->StatusLabel()->Hint().contains(named);
        })) << main->WorkThreadStatus()->StatusLabel()->Hint().toStdString();
        EXPECT_FALSE(
            main->WorkThreadStatus()->StatusLabel()->Hint().contains(QStringLiteral("Foto:")));
    }
}

// The editor of a catalogue image gets a copy in the temporary folder as one argument; the copy
// goes when the window goes.
TEST_P(EditCommands, TheEditorOfACatalogueImageGetsATemporaryCopy)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("edit tmp/");
    const QString out = RecordingEditor(folder);
    ASSERT_FALSE(out.isEmpty());
    FOptions.GEN()->SetPathTemp(folder);

    QString copy;
    {
        auto main = OpenMain();
        ASSERT_TRUE(LoginOK(*main));
        TJOVDLDataList *list = ShowCatalogueDay(*main);
        ASSERT_NE(list, nullptr);
        TJOVDLDataListItemDB *a = ItemOf(list, Id("A"));
        ASSERT_NE(a, nullptr);
        list->SetActiveItem(a);
        main->Command(QStringLiteral("AcSubImageAktivEdit"))->Execute();
        // The copy is written on the catalogue query's read thread.
        ASSERT_TRUE(testenv::WaitUntil([&] { return main->TempFiles().size() == 1; }, 20000));
        copy = main->TempFiles().first();
        EXPECT_TRUE(copy.startsWith(folder));
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(EditorArguments(out), (QStringList{QStringLiteral("--edit"), copy}));
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A copy for the editor that cannot be made is told once per command, plainly and with the
// reason, never as an exception window; no editor starts and no file stays: a temporary folder
// that is missing, stored pictures that are no JPEG.
TEST_P(EditCommands, AnEditorCopyThatCannotBeMadeIsToldOncePerCommand)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("edit tmp/");
    const QString out = RecordingEditor(folder);
    ASSERT_FALSE(out.isEmpty());
    FSeed.Seed->Original = QByteArray("kein JPEG");
    FSeed.Seed->AddImage("E", {.Titel = QStringLiteral("kaputt 1")});
    FSeed.Seed->AddImage("F", {.Titel = QStringLiteral("kaputt 2")});

    const QString missing = testenv::TempFolder() + QStringLiteral("fehlt/");
    struct Case
    {
        const char *Name;
        QString Folder;
        std::vector<const char *> Marked;
        QString Message;
    } cases[] = {
        {"missing folder",
         missing,
         {"A", "B"},
         QStringLiteral("Das Bild wurde nicht im externen Programm geöffnet: Der Ordner für "
                        "temporäre Dateien „") +
             missing +
             QStringLiteral("“ fehlt oder ist nicht beschreibbar. Bitte in den Optionen einen "
                            "anderen Ordner wählen.")},
        {"no JPEG",
         folder,
         {"E", "F"},
         QStringLiteral("Das Bild wurde nicht im externen Programm geöffnet: Es ist nicht mehr im "
                        "Katalog, oder das gespeicherte Bild ist kein lesbares JPEG-Bild.")},
    };
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(
        *main, QStringLiteral("2024"), QStringLiteral("05.2024"), QStringLiteral("17.05.2024"), 5);
    ASSERT_NE(list, nullptr);
    // Set after the last assertion that could leave the test: the hook refers to this frame.
    QStringList exceptions;
    TTrace::SetExceptionWindow([&](const QString &text) { exceptions << text; });
    for (const Case &c : cases) {
        FOptions.GEN()->SetPathTemp(c.Folder);
        FErrors.clear();
        for (int i = 0; i < list->Count(); ++i)
            list->GetRaw(i)->SetSelected(false);
        for (const char *name : c.Marked)
            ItemOf(list, Id(name))->SetSelected(true);
        main->Command(QStringLiteral("AcSubImageSelectionEdit"))->Execute();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 20000)) << c.Name;
        // The message comes once every copy has answered; a second one would be queued by now.
        EXPECT_TRUE(testwin::HandlesAnEvent(*main)) << c.Name;
        EXPECT_EQ(FErrors, QStringList{c.Message}) << c.Name;
        EXPECT_TRUE(main->TempFiles().isEmpty()) << c.Name;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("editor.sh")});
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(QLatin1Char('\n')).toStdString();
    TTrace::SetExceptionWindow(nullptr);
}

JOV_MAINWIN_SYSTEMS(EditCommands);

} // namespace
