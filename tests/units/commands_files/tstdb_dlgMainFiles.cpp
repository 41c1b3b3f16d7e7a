// The main window's file commands against real catalogues (MariaDB server, embedded Firebird):
// imports of a folder, of the marked images and of the active image with their notices and the
// rows they write, delete of marked catalogue images, and the context menus in catalogue mode.

#include "cJOVDLSQLStatement.h"
#include "cJOVDLWorker.h"
#include "catalogue_seed.h"
#include "claJOVAnimationPanel.h"
#include "claJOVImage.h"
#include "files_helpers.h"
#include "mainwin_fixture.h"
#include "screens.h"

using namespace filestest;

namespace {

class MainFilesCatalogue : public testmain::TMainWindowCatalogue
{
protected:
    int Count(const char *ATable)
    {
        return FSeed.Seed->One(TJOVDLSQLStatement(QStringLiteral("SELECT COUNT(*) AS N FROM ") +
                                                  QLatin1String(ATable)),
                               QStringLiteral("N"));
    }
    // Connected, the start's and the login's tasks ended; the worker's count of finished tasks.
    int Settle(TfrmMain &AMain)
    {
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return AMain.Worker()->WorkerTodoCount() == 0; }, 20000));
        return AMain.Worker()->WorkerDoneCount();
    }
    bool WaitDone(TfrmMain &AMain, int ACount)
    {
        return testenv::WaitUntil([&] { return AMain.Worker()->WorkerDoneCount() >= ACount; },
                                  30000);
    }
    TQuestions FQuestions;
};

TEST_P(MainFilesCatalogue, ImportOfAFolderTheMarkedImagesAndTheActiveImage)
{
    const QString one = testenv::TempFolder() + QStringLiteral("Ein Bild/");
    const QString three = testenv::TempFolder() + QStringLiteral("Drei 'Bilder' 100%/");
    const QString single = Photo(one, QStringLiteral("einzeln.jpg"), 12);
    const QString first = Photo(three, QStringLiteral("a.jpg"), 13);
    Photo(three, QStringLiteral("b.jpg"), 14);
    Photo(three, QStringLiteral("c.jpg"), 15);

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(false);
    FQuestions.Install();
    ShowFolder(*main, single, 1);
    int done = Settle(*main);
    const int rows = Count("JOV_IMAGE");
    ASSERT_EQ(rows, 3);

    // The folder with one image: one task and the notice in the singular.
    ASSERT_TRUE(main->Command(QStringLiteral("AcTreeDirImport"))->Enabled());
    FQuestions.Expect({});
    main->Command(QStringLiteral("AcTreeDirImport"))->Execute();
    EXPECT_EQ(FQuestions.Texts, QStringList{Error(19)});
    ASSERT_TRUE(WaitDone(*main, done += 1));
    EXPECT_EQ(Count("JOV_IMAGE"), rows + 1);

    // Two of three marked: the notice counts them.
    ShowFolder(*main, first, 3);
    ClickMark(*main, IndexOf(*main, QStringLiteral("a.jpg")));
    ClickMark(*main, IndexOf(*main, QStringLiteral("b.jpg")));
    ASSERT_EQ(main->QueryFile()->DataList()->SelectionCount(), 2);
    ASSERT_TRUE(main->Command(QStringLiteral("AcSubImageSelectionImport"))->Visible());
    FQuestions.Expect({});
    main->Command(QStringLiteral("AcSubImageSelectionImport"))->Execute();
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("2 Bilder werden in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done += 2));
    EXPECT_EQ(Count("JOV_IMAGE"), rows + 3);

    // The unmarked third made active by a click on its picture, then imported on its own.
    ClickPicture(*main, IndexOf(*main, QStringLiteral("c.jpg")));
    ASSERT_EQ(main->QueryFile()->DataList()->ActiveItemIndex(),
              IndexOf(*main, QStringLiteral("c.jpg")));
    FQuestions.Expect({});
    main->Command(QStringLiteral("AcSubImageAktivImport"))->Execute();
    EXPECT_EQ(FQuestions.Texts, QStringList{Error(19)});
    ASSERT_TRUE(WaitDone(*main, done += 1));
    EXPECT_EQ(Count("JOV_IMAGE"), rows + 4);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(MainFilesCatalogue, DeleteOfThreeMarkedCatalogueImages)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_TRUE(list);
    const int done = Settle(*main);
    ASSERT_EQ(Count("JOV_IMAGE"), 3);
    FQuestions.Install();

    main->Command(QStringLiteral("AcListMarkAll"))->Execute();
    ASSERT_EQ(list->SelectionCount(), 3);
    // No: nothing goes.
    FQuestions.Expect({mrNo});
    main->Command(QStringLiteral("AcSubImageSelectionDelete"))->Execute();
    EXPECT_EQ(FQuestions.Texts, QStringList{Error(9)});
    EXPECT_EQ(main->Worker()->WorkerDoneCount() + main->Worker()->WorkerTodoCount(), done);
    // Yes: one question, three tasks, the rows and the list entries gone.
    FQuestions.Expect({mrYes});
    main->Command(QStringLiteral("AcSubImageSelectionDelete"))->Execute();
    EXPECT_EQ(FQuestions.Texts, QStringList{Error(9)});
    ASSERT_TRUE(WaitDone(*main, done + 3));
    EXPECT_EQ(main->Worker()->WorkerDoneCount(), done + 3);
    EXPECT_EQ(Count("JOV_IMAGE"), 0);
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->Count() == 0; }, 10000));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(MainFilesCatalogue, ContextMenusOfTheCatalogue)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_TRUE(list);
    Settle(*main);
    const QString line = QStringLiteral("-");

    // The single image: the active image's entries of the catalogue, the rating display.
    main->ShowCentreSheet(2);
    QApplication::processEvents();
    TImage32 *view = main->ImgBigPreview()->GetImage();
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    QMenu *menu = main->PopUpImage()->Menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(Entries(menu),
              (QStringList{S(13) + QStringLiteral(">"), line, S(17) + QStringLiteral(">"), line,
                           S(18) + QStringLiteral(">"), line, S(45), S(46), line, S(47), S(48),
                           S(49), S(50), line, S(51), S(52), line, S(53)}));
    EXPECT_EQ(Entries(SubMenu(menu, S(13))),
              (QStringList{S(71), S(72), line, S(75), line, S(70), line, S(73), S(74)}));
    EXPECT_EQ(Entries(SubMenu(menu, S(17))),
              (QStringList{S(82), S(83), S(84), S(85), line, S(86), S(87)}));
    QMenu *rating = SubMenu(menu, S(18));
    ASSERT_TRUE(rating);
    EXPECT_EQ(Entries(rating), (QStringList{S(34), S(35), S(36)}));
    // The ticks are those of the moment.
    for (QAction *a : rating->actions()) {
        const QString name = a->text() == S(34)   ? QStringLiteral("AcViewRatingImageNone")
                             : a->text() == S(35) ? QStringLiteral("AcViewRatingImageMan")
                                                  : QStringLiteral("AcViewRatingImageAuto");
        EXPECT_EQ(a->isChecked(), main->Command(name)->Checked()) << name.toStdString();
    }
    QApplication::processEvents();
    testscreens::Save(menu, QStringLiteral("dlgMain_popup_image"));
    main->PopUpImage()->ClosePopup();

    // The list's menu of the grid offers the thumbnails' rating display too.
    main->ShowCentreSheet(0);
    QApplication::processEvents();
    main->ThumbMatrix()->OnPopUpMenu(main->ThumbMatrix(), 100, 100);
    menu = main->PopUpListe()->Menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(Entries(SubMenu(menu, S(18))), (QStringList{S(34), S(35), S(36)}));
    QAction *paste = EntryOf(menu, S(60));
    ASSERT_TRUE(paste);
    EXPECT_FALSE(paste->isEnabled()) << "nothing to paste in catalogue mode";
    main->PopUpListe()->ClosePopup();
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

JOV_MAINWIN_SYSTEMS(MainFilesCatalogue);

} // namespace
