// The main window's file commands in folder mode on copies of real camera photos: marks set by
// clicks on the grid's mark buttons, cut and copy with the struck-out thumbnail, paste into another
// folder that never replaces a file there, delete of marked and active files, and the image
// list's context menu (its entries, built anew each time, and a chosen entry running its command).

#include "cJOVDLPhotoFileLooks.h"
#include "cJOVDLWorker.h"
#include "claFileLook.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVImageState.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "files_helpers.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "rawnames.h"
#include "screens.h"
#include "uFiles.h"

#include <QLocale>

using namespace filestest;

namespace {

class MainFilesTest : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override
    {
        // The tests work on copies of the camera photos of the test data.
        testenv::TestDataFile(QStringLiteral("jpeg/camera"));
        ASSERT_TRUE(StartProgram());
        FOptions.JOV()->SetInitView(conInitViewMatrix);
        FQuestions.Install();
    }
    void TearDown() override { StopProgram(); }

    // The window showing AFile's folder (AFile active), the start's own task ended.
    std::unique_ptr<TfrmMain> Open(const QString &AFile, int ACount)
    {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ShowFolder(*main, AFile, ACount);
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 10000));
        return main;
    }
    bool WaitDone(TfrmMain &AMain, int ACount)
    {
        return testenv::WaitUntil([&] { return AMain.Worker()->WorkerDoneCount() == ACount; },
                                  20000);
    }

    TQuestions FQuestions;
};

// The tick of a mark button: pixels of the tick's green inside the mark button of a grid cell.
int TickPixels(TfrmMain &AMain, int AIndex)
{
    const QImage cell = Cell(AMain, AIndex);
    const TRect r = AMain.ThumbMatrix()->Thumbnail()->Rects()->RectMarkButton();
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const QColor c = cell.pixelColor(x, y);
            count += c.green() > 100 && c.green() > c.red() + 50 && c.green() > c.blue() + 50;
        }
    return count;
}

// Every cell has a mark button; it shows a tick only on the images that are marked, whether the
// cell is plain, marked or the active one, so that unmarked photos never look marked.
TEST_F(MainFilesTest, TheMarkButtonShowsTheMarkOfItsImage)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Marken/");
    const QString a = Photo(folder, QStringLiteral("a.jpg"), 0);
    Photo(folder, QStringLiteral("b.jpg"), 1);
    Photo(folder, QStringLiteral("c.jpg"), 2);
    auto main = Open(a, 3);
    ASSERT_TRUE(main);
    const int ia = IndexOf(*main, QStringLiteral("a.jpg"));
    const int ib = IndexOf(*main, QStringLiteral("b.jpg"));
    const int ic = IndexOf(*main, QStringLiteral("c.jpg"));
    for (int i : {ia, ib, ic})
        EXPECT_EQ(TickPixels(*main, i), 0) << "nothing is marked yet: cell " << i;

    ClickMark(*main, ib);    // b marked and active
    ClickMark(*main, ic);    // c marked and active, b marked
    ClickPicture(*main, ia); // a active, not marked
    ASSERT_FALSE(ItemOf(*main, QStringLiteral("a.jpg"))->Selected());
    ASSERT_TRUE(ItemOf(*main, QStringLiteral("b.jpg"))->Selected());
    ASSERT_EQ(main->QueryFile()->DataList()->ActiveItemIndex(), ia);
    EXPECT_EQ(TickPixels(*main, ia), 0) << "the active cell of an unmarked image";
    EXPECT_GT(TickPixels(*main, ib), 5) << "a marked image";
    EXPECT_GT(TickPixels(*main, ic), 5) << "a marked image";
    ClickPicture(*main, ic); // c active and marked
    EXPECT_GT(TickPixels(*main, ic), 5) << "the active cell of a marked image";
    ClickMark(*main, ib); // b unmarked again
    EXPECT_EQ(TickPixels(*main, ib), 0) << "unmarked again";
    testscreens::Save(main->ThumbMatrix(), QStringLiteral("dlgMain_marks"));
}

TEST_F(MainFilesTest, CutCopyAndPasteNeverReplaceAFile)
{
    const QString source = testenv::TempFolder() + QStringLiteral("Quelle 'A' 100%/");
    const QString target = testenv::TempFolder() + QStringLiteral("Ziel/");
    const QString a = Photo(source, QStringLiteral("a.jpg"), 0);
    Photo(source, QStringLiteral("b.jpg"), 1);
    Photo(source, QStringLiteral("c.jpg"), 2);
    const QString taken = Photo(target, QStringLiteral("b.jpg"), 3);
    const QString z = Photo(target, QStringLiteral("z.jpg"), 4);
    const QByteArray takenBytes = Read(taken);
    const QByteArray aBytes = Read(a);

    auto main = Open(a, 3);
    ASSERT_TRUE(main);
    TJOVDLDataList *list = main->QueryFile()->DataList();
    const int doneAtStart = main->Worker()->WorkerDoneCount();

    // Marks by clicks on the mark buttons: each click marks its item once, and the last one
    // clicked becomes the active one.
    ClickMark(*main, IndexOf(*main, QStringLiteral("a.jpg")));
    ClickMark(*main, IndexOf(*main, QStringLiteral("b.jpg")));
    ASSERT_EQ(list->SelectionCount(), 2);
    EXPECT_TRUE(ItemOf(*main, QStringLiteral("a.jpg"))->Selected());
    EXPECT_TRUE(ItemOf(*main, QStringLiteral("b.jpg"))->Selected());
    EXPECT_EQ(list->ActiveItemIndex(), IndexOf(*main, QStringLiteral("b.jpg")));
    EXPECT_EQ(main->Command(QStringLiteral("AcListSelect"))->Caption(),
              QStringLiteral("Markierung aufheben"));
    // The mark command from the menu changes no mark.
    main->Command(QStringLiteral("AcListSelect"))->Execute();
    EXPECT_EQ(list->SelectionCount(), 2);
    EXPECT_FALSE(main->Command(QStringLiteral("AcListPaste"))->Enabled());

    // Cut of the marked two: both are struck out on the grid, the third is drawn as before.
    const QImage aBefore = Cell(*main, IndexOf(*main, QStringLiteral("a.jpg")));
    const QImage cBefore = Cell(*main, IndexOf(*main, QStringLiteral("c.jpg")));
    main->Command(QStringLiteral("AcSubImageSelectionCut"))->Execute();
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 2);
    EXPECT_TRUE(main->IsCutImage(ItemOf(*main, QStringLiteral("a.jpg"))));
    EXPECT_TRUE(main->IsCutImage(ItemOf(*main, QStringLiteral("b.jpg"))));
    EXPECT_FALSE(main->IsCutImage(ItemOf(*main, QStringLiteral("c.jpg"))));
    EXPECT_NE(Cell(*main, IndexOf(*main, QStringLiteral("a.jpg"))), aBefore);
    EXPECT_EQ(Cell(*main, IndexOf(*main, QStringLiteral("c.jpg"))), cBefore);
    EXPECT_TRUE(main->Command(QStringLiteral("AcListPaste"))->Enabled());
    testscreens::Save(main->ThumbMatrix(), QStringLiteral("dlgMain_files_cut"));

    // A copy of the active image replaces the cut: nothing is struck out any more.
    main->Command(QStringLiteral("AcSubImageAktivCopy"))->Execute();
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 1);
    EXPECT_FALSE(main->IsCutImage(ItemOf(*main, QStringLiteral("a.jpg"))));
    EXPECT_FALSE(main->IsCutImage(ItemOf(*main, QStringLiteral("b.jpg"))));
    EXPECT_EQ(Cell(*main, IndexOf(*main, QStringLiteral("a.jpg"))), aBefore);

    // Cut the marked two again and paste them into the other folder, where b.jpg is taken.
    main->Command(QStringLiteral("AcSubImageSelectionCut"))->Execute();
    ShowFolder(*main, z, 2);
    ASSERT_EQ(main->QueryFile()->CopyPasteCount(), 2) << "the list outlives the folder change";
    ASSERT_TRUE(main->Command(QStringLiteral("AcListPaste"))->Enabled());
    // No to the paste question: nothing moves and the list stays.
    FQuestions.Expect({mrNo});
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    EXPECT_EQ(
        FQuestions.Texts,
        QStringList{QStringLiteral("Sollen die Dateien nach „%1“ eingefügt werden?").arg(target)});
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 2);
    // Yes, and Yes to going on without the taken name: a.jpg moves, b.jpg stays where it was.
    FQuestions.Expect({mrYes, mrYes});
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    ASSERT_EQ(FQuestions.Texts.size(), 2);
    // The question names both files' sizes, so that an empty leftover is seen for what it is.
    EXPECT_TRUE(FQuestions.Texts[1].startsWith(
        QStringLiteral("Die Datei „b.jpg“ gibt es in „%1“ schon und wird nicht "
                       "überschrieben. Ohne diese Datei weitermachen?\n\nIm Zielordner: ")
            .arg(target)))
        << FQuestions.Texts[1].toStdString();
    EXPECT_TRUE(FQuestions.Texts[1].contains(QStringLiteral(" Byte, geändert am ")))
        << FQuestions.Texts[1].toStdString();
    EXPECT_TRUE(FQuestions.Texts[1].contains(QStringLiteral("\nEingefügt würde: ")))
        << FQuestions.Texts[1].toStdString();
    ASSERT_TRUE(WaitDone(*main, doneAtStart + 1));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(Read(target + QStringLiteral("a.jpg")), aBytes);
    EXPECT_EQ(Read(taken), takenBytes) << "the file in the target is never replaced";
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("b.jpg")));
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 0);
    EXPECT_FALSE(main->Command(QStringLiteral("AcListPaste"))->Enabled());
    // The moved file joins the shown folder's list.
    EXPECT_TRUE(
        testenv::WaitUntil([&] { return IndexOf(*main, QStringLiteral("a.jpg")) >= 0; }, 10000));
    EXPECT_EQ(list->Count(), 3);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A paste looks at its folder, then at all its files in one look (the target names taken and both
// files' size and date), each on a thread of its own; the window goes on meanwhile, and nothing is
// asked before the files have answered. A paste given again while the first waits is the one that
// acts, once.
TEST_F(MainFilesTest, APasteAsksOnlyOnceItsFilesAnsweredAndNeverHoldsTheWindow)
{
    const QString source = testenv::TempFolder() + QStringLiteral("Quelle wartet/");
    const QString target = testenv::TempFolder() + QStringLiteral("Ziel wartet/");
    const QString a = Photo(source, QStringLiteral("a.jpg"), 0);
    Photo(source, QStringLiteral("b.jpg"), 1);
    const QString taken = Photo(target, QStringLiteral("b.jpg"), 2);
    const QString z = Photo(target, QStringLiteral("z.jpg"), 3);
    const QByteArray takenBytes = Read(taken);
    const QByteArray aBytes = Read(a);
    auto main = Open(a, 2);
    ASSERT_TRUE(main);
    // The tree's walk to the folder ends before another folder is shown.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    const int doneAtStart = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcListMarkAll"))->Execute();
    main->Command(QStringLiteral("AcSubImageSelectionCopy"))->Execute();
    ASSERT_EQ(main->QueryFile()->CopyPasteCount(), 2);
    ShowFolder(*main, z, 2);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    ASSERT_EQ(main->ShownFolder(), target);

    TFileLooks *looks = main->FolderLooks();
    looks->SetMode(TFileLooks::TMode::Stepped);
    FQuestions.Expect({mrYes, mrYes});
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    // The second paste's look at the folder waits, without a thread, for the first one's.
    EXPECT_EQ(looks->Waiting(), 1) << "each paste looks at its folder, one after the other";
    // The window goes on: a photo clicked meanwhile becomes the active one.
    ClickPicture(*main, IndexOf(*main, QStringLiteral("b.jpg")));
    EXPECT_EQ(main->QueryFile()->DataList()->ActiveItem(), ItemOf(*main, QStringLiteral("b.jpg")));
    EXPECT_TRUE(FQuestions.Texts.isEmpty());

    // The folder answers both: only the paste given last looks at its files (the first one's
    // answer counts no more), still without a question.
    EXPECT_EQ(looks->RunCycle(2), 2);
    EXPECT_EQ(looks->Waiting(), 1);
    EXPECT_TRUE(FQuestions.Texts.isEmpty()) << FQuestions.Texts.join('\n').toStdString();
    // The files answer: the paste given last asks, with what the look found.
    EXPECT_EQ(looks->RunCycle(), 1);
    ASSERT_EQ(FQuestions.Texts.size(), 2) << FQuestions.Texts.join('\n').toStdString();
    EXPECT_EQ(FQuestions.Texts[0],
              QStringLiteral("Sollen die Dateien nach „%1“ eingefügt werden?").arg(target));
    EXPECT_TRUE(FQuestions.Texts[1].startsWith(
        QStringLiteral("Die Datei „b.jpg“ gibt es in „%1“ schon und wird nicht "
                       "überschrieben. Ohne diese Datei weitermachen?\n\nIm Zielordner: %2 Byte")
            .arg(target, QLocale(QLocale::German).toString(qint64(takenBytes.size())))))
        << FQuestions.Texts[1].toStdString();
    ASSERT_TRUE(WaitDone(*main, doneAtStart + 1));
    EXPECT_EQ(Read(target + QStringLiteral("a.jpg")), aBytes);
    EXPECT_EQ(Read(taken), takenBytes);
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 0);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A paste whose files do not answer within the bound is told once, naming the folder its look
// hangs at, and pastes nothing; a paste given again meanwhile is told so at once, without a further
// look beside the one that hangs. The late answer pastes nothing; once it came, a paste works.
TEST_F(MainFilesTest, APasteWhoseFilesDoNotAnswerIsToldOnceAndPastesNothing)
{
    const QString source = testenv::TempFolder() + QStringLiteral("Quelle hängt/");
    const QString target = testenv::TempFolder() + QStringLiteral("Ziel hängt/");
    const QString a = Photo(source, QStringLiteral("a.jpg"), 0);
    const QString z = Photo(target, QStringLiteral("z.jpg"), 1);
    Photo(target, QStringLiteral("y.jpg"), 2);
    auto main = Open(a, 1);
    ASSERT_TRUE(main);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    const int doneAtStart = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcSubImageAktivCopy"))->Execute();
    ShowFolder(*main, z, 2);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    ASSERT_EQ(main->ShownFolder(), target);
    TFileLooks *looks = main->FolderLooks();
    looks->SetMode(TFileLooks::TMode::Stepped);
    main->SetPasteAnswerBoundMs(0);
    const QString told = QStringLiteral("Es wurde nichts eingefügt: Der Ordner „%1“ antwortet "
                                        "nicht: Das Laufwerk oder die Freigabe, auf der er liegt, "
                                        "reagiert nicht. Bitte später noch einmal versuchen.")
                             .arg(FileNameShown(ExcludeTrailingPathDelimiter(target)));

    FQuestions.Expect({mrYes});
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    EXPECT_EQ(looks->RunCycle(1), 1) << "the folder answers";
    EXPECT_EQ(looks->Waiting(), 1) << "the look at the files";
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 10000));
    EXPECT_EQ(FErrors, QStringList{told});
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    EXPECT_EQ(looks->Waiting(), 1) << "no further look beside the one that hangs";
    EXPECT_EQ(FErrors, (QStringList{told, told}));

    // The late answer pastes nothing; the next paste asks and pastes.
    EXPECT_EQ(looks->RunCycle(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(FQuestions.Texts.isEmpty()) << FQuestions.Texts.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("a.jpg")));
    EXPECT_EQ(main->QueryFile()->CopyPasteCount(), 1);
    looks->SetMode(TFileLooks::TMode::Threads);
    main->SetPasteAnswerBoundMs(10000);
    main->Command(QStringLiteral("AcListPaste"))->Execute();
    ASSERT_TRUE(testenv::WaitUntil([&] { return FQuestions.Texts.size() == 1; }, 10000));
    ASSERT_TRUE(WaitDone(*main, doneAtStart + 1));
    EXPECT_EQ(Read(target + QStringLiteral("a.jpg")), Read(a));
    EXPECT_EQ(FErrors.size(), 2);
}

// A photo clicked is shown once its file has answered a look on a thread of its own: the window
// goes on meanwhile, a photo clicked after it in the same folder waits for that answer (no
// further look), and only the photo clicked last is read and shown. A photo whose file does not
// answer within the bound shows the reason in the viewer, once.
TEST_F(MainFilesTest, AClickedPhotoIsShownOnceItsFileAnsweredAndOnlyTheLastOne)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Fotos geklickt/");
    const QString a = Photo(folder, QStringLiteral("a.jpg"), 0);
    Photo(folder, QStringLiteral("b.jpg"), 1);
    const QString c = Photo(folder, QStringLiteral("c.jpg"), 2);
    auto main = Open(a, 3);
    ASSERT_TRUE(main);
    TJOVDLQueryFile *query = main->QueryFile();
    ASSERT_TRUE(testenv::WaitUntil([&] { return query->ImageQueryReady(); }, 20000));
    TJOVDLPhotoFileLooks *looks = query->PhotoLooks();
    looks->SetStepped();
    const auto shown = [&] { return static_cast<TJOVDLDataFile *>(query->Data())->DateiName(); };

    ClickPicture(*main, IndexOf(*main, QStringLiteral("b.jpg")));
    ClickPicture(*main, IndexOf(*main, QStringLiteral("c.jpg")));
    EXPECT_EQ(looks->Looks()->Waiting(), 1);
    EXPECT_FALSE(query->ImageQueryReady());
    EXPECT_EQ(shown(), a) << "nothing is read before its file answered";
    EXPECT_EQ(looks->Looks()->RunCycle(), 2) << "b.jpg's answer, then c.jpg's own look";
    ASSERT_TRUE(testenv::WaitUntil([&] { return query->ImageQueryReady(); }, 20000));
    EXPECT_EQ(shown(), c);
    EXPECT_NE(query->Data()->ImageState(), dlImageStateError);

    // Past the bound: the viewer tells why, once, and the window goes on.
    looks->SetAnswerBoundMs(0);
    ClickPicture(*main, IndexOf(*main, QStringLiteral("b.jpg")));
    EXPECT_EQ(shown(), folder + QStringLiteral("b.jpg"));
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_EQ(query->Data()->ErrorText(), TJOVDLPhotoFileLooks::NotAnsweringText());
    EXPECT_TRUE(query->ImageQueryReady());
    // The single image tells it as the user reads it.
    main->ShowCentreSheet(2);
    QApplication::processEvents();
    EXPECT_EQ(shown(), folder + QStringLiteral("b.jpg"));
    EXPECT_EQ(query->Data()->ErrorText(), TJOVDLPhotoFileLooks::NotAnsweringText());
    // In words over the empty picture, not only by the state's mark.
    const TLabel *note = main->ImgBigPreview()->ErrorNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Visible());
    EXPECT_EQ(note->Caption(), TJOVDLPhotoFileLooks::NotAnsweringText());
    testscreens::Save(main.get(), QStringLiteral("dlgMain_photo_not_answering"));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFilesTest, DeleteMarkedAndActiveFiles)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Löschen/");
    const QString first = Photo(folder, QStringLiteral("1.jpg"), 5);
    Photo(folder, QStringLiteral("2.jpg"), 6);
    Photo(folder, QStringLiteral("3.jpg"), 7);
    Photo(folder, QStringLiteral("4.jpg"), 8);
    auto main = Open(first, 4);
    ASSERT_TRUE(main);
    TJOVDLDataList *list = main->QueryFile()->DataList();
    const int doneAtStart = main->Worker()->WorkerDoneCount();

    // All marked, then one mark taken off by its button: three remain marked.
    main->Command(QStringLiteral("AcListMarkAll"))->Execute();
    EXPECT_EQ(list->SelectionCount(), 4);
    main->Command(QStringLiteral("AcListMarkNone"))->Execute();
    EXPECT_EQ(list->SelectionCount(), 0);
    main->Command(QStringLiteral("AcListMarkAll"))->Execute();
    ClickMark(*main, IndexOf(*main, QStringLiteral("4.jpg")));
    ASSERT_EQ(list->SelectionCount(), 3);
    EXPECT_EQ(main->Command(QStringLiteral("AcListSelect"))->Caption(),
              QStringLiteral("Markieren"));

    struct Case
    {
        const char *Name;
        const char *Command;
        int Answer;
        const char *Question;
        QStringList Left; // the files in the folder afterwards
    } cases[] = {
        {"No keeps the marked files",
         "AcSubImageSelectionDelete",
         mrNo,
         "Sollen die markierten Bilder gelöscht werden?",
         {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}},
        {"Yes deletes the marked files",
         "AcSubImageSelectionDelete",
         mrYes,
         "Sollen die markierten Bilder gelöscht werden?",
         {"4.jpg"}},
        {"the active file",
         "AcSubImageAktivDelete",
         mrYes,
         "Soll das gezeigte Bild gelöscht werden?",
         {}},
    };
    for (const Case &c : cases) {
        FQuestions.Expect({c.Answer});
        main->Command(QLatin1String(c.Command))->Execute();
        EXPECT_EQ(FQuestions.Texts, QStringList{QString::fromUtf8(c.Question)}) << c.Name;
        // One task per deleted file.
        ASSERT_TRUE(WaitDone(*main, doneAtStart + 4 - int(c.Left.size()))) << c.Name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), c.Left) << c.Name;
        EXPECT_TRUE(testenv::WaitUntil([&] { return list->Count() == int(c.Left.size()); }, 10000))
            << c.Name;
    }
    // One marked file asks in the singular.
    const QString more = Photo(folder, QStringLiteral("5.jpg"), 9);
    ShowFolder(*main, more, 1);
    ClickMark(*main, IndexOf(*main, QStringLiteral("5.jpg")));
    FQuestions.Expect({mrNo});
    main->Command(QStringLiteral("AcSubImageSelectionDelete"))->Execute();
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Soll das markierte Bild gelöscht werden?")});
    EXPECT_TRUE(QFileInfo::exists(more));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFilesTest, ListContextMenuOffersTheCommandsOfTheMoment)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Menü/");
    const QString first = Photo(folder, QStringLiteral("1.jpg"), 10);
    Photo(folder, QStringLiteral("2.jpg"), 11);
    auto main = Open(first, 2);
    ASSERT_TRUE(main);
    TJOVDLDataList *list = main->QueryFile()->DataList();
    // One marked active image.
    ClickMark(*main, IndexOf(*main, QStringLiteral("2.jpg")));
    ASSERT_EQ(list->SelectionCount(), 1);

    // A right click on the grid opens the menu there; a second one builds it anew.
    const QStringList expected = {QStringLiteral("Markiertes Bild>"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Markierung aufheben"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Alle markieren"),
                                  QStringLiteral("Keine markieren"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Einfügen"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Navigation>"),
                                  QStringLiteral("Sortierung>"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Diashow"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Fotoindex …")};
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(main->ThumbMatrix()->Surface(), Qt::RightButton, Qt::NoModifier,
                          CellCentre(*main, IndexOf(*main, QStringLiteral("2.jpg"))));
        QMenu *menu = main->PopUpListe()->Menu();
        ASSERT_TRUE(menu) << round;
        EXPECT_EQ(Entries(menu), expected) << round;
        // Folder mode: cut, copy and delete of the marked image; nothing of the catalogue.
        QMenu *selection = SubMenu(menu, QStringLiteral("Markiertes Bild"));
        ASSERT_TRUE(selection);
        EXPECT_EQ(Entries(selection),
                  (QStringList{QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                               QStringLiteral("Löschen"), QStringLiteral("-"),
                               QStringLiteral("Mit externem Programm bearbeiten")}));
        EXPECT_FALSE(SubMenu(menu, QStringLiteral("Ansicht")))
            << "no rating display in folder mode";
        QMenu *sort = SubMenu(menu, QStringLiteral("Sortierung"));
        ASSERT_TRUE(sort);
        EXPECT_EQ(
            Entries(sort),
            (QStringList{QStringLiteral("Name aufsteigend"), QStringLiteral("Name absteigend"),
                         QStringLiteral("-"), QStringLiteral("Datum aufsteigend"),
                         QStringLiteral("Datum absteigend")}));
        // Entries follow their commands: nothing to paste yet, a ticked sort order.
        for (QAction *a : menu->actions()) {
            if (a->text() == QStringLiteral("Einfügen")) {
                EXPECT_FALSE(a->isEnabled());
            }
        }
        if (round == 0) {
            QApplication::processEvents();
            testscreens::Save(menu, QStringLiteral("dlgMain_popup_list"));
        }
        main->PopUpListe()->ClosePopup();
    }

    // The strip opens the same menu.
    main->ShowCentreSheet(1);
    QApplication::processEvents();
    main->Filmstreifen()->OnPopUpMenu(main->Filmstreifen(), 40, 60);
    ASSERT_TRUE(main->PopUpListe()->Menu());
    EXPECT_EQ(main->PopUpListe()->Menu()->pos(), QPoint(40, 60)) << "opened at the screen point";
    EXPECT_EQ(Entries(main->PopUpListe()->Menu()), expected);
    main->PopUpListe()->ClosePopup();
    main->ShowCentreSheet(0);
    QApplication::processEvents();

    // Choosing an entry runs its command: "Alle markieren" marks both.
    QTest::mouseClick(main->ThumbMatrix()->Surface(), Qt::RightButton, Qt::NoModifier,
                      CellCentre(*main, IndexOf(*main, QStringLiteral("1.jpg"))));
    QMenu *menu = main->PopUpListe()->Menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(list->ActiveItemIndex(), IndexOf(*main, QStringLiteral("1.jpg")))
        << "a right click makes its image the active one";
    EXPECT_EQ(Entries(menu).first(), QStringLiteral("Aktuelles Bild>"))
        << "the active image is not marked: its own submenu";
    QAction *markAll = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Alle markieren"))
            markAll = a;
    ASSERT_TRUE(markAll);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(markAll).center());
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->SelectionCount() == 2; }, 5000));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A photo whose name is not UTF-8 (from an old archive) beside a readable one, chosen with a click
// on the grid: both viewers show its own name in the error state with the reason, never the photo
// before it; every command on it tells the reason and changes nothing on the disk.
TEST_F(MainFilesTest, APhotoWhoseNameIsNotUtf8IsNeverReplacedByAnother)
{
    const QString reason = QStringLiteral("kein gültiger UTF-8-Text");
    // An editor that leaves a trace of each start: it must never be started on such a name.
    const QString tools = testenv::TempFolder() + QStringLiteral("werkzeug/");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString started = tools + QStringLiteral("gestartet.txt");
    const QString editor = tools + QStringLiteral("editor.sh");
    {
        QFile f(editor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/gestartet.txt\"\n");
    }
    QFile::setPermissions(editor,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FOptions.JOV()->SetEditProgram(editor);
    struct Kind
    {
        const char *label;
        QByteArray Name;
    };
    const Kind kinds[] = {{"latin1", rawnames::Latin1Name()}, {"no_utf8", rawnames::NoUtf8Name()}};
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.label);
        const QString folder = testenv::TempFolder() + QStringLiteral("Archiv_%1/").arg(kind.label);
        const QString ok = Photo(folder, QStringLiteral("a_ok.jpg"), 0);
        const QByteArray photo = Read(
            Photo(testenv::TempFolder() + QStringLiteral("vorlage/"), QStringLiteral("b.jpg"), 1));
        ASSERT_TRUE(rawnames::Write(folder, kind.Name, photo));
        const QList<QByteArray> files = rawnames::List(folder);
        const QString shown = FileNameShown(FileNameFromBytes(kind.Name));

        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        EXPECT_TRUE(testmain::HandOver(*main, {ok}));
        TJOVDLQueryFile *query = main->QueryFile();
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                return main->FindImage().isEmpty() && query->DataList()->Count() == 2 &&
                       query->ImageQueryReady() && query->Data()->Titel() == "a_ok.jpg" &&
                       main->Worker()->WorkerTodoCount() == 0;
            },
            20000));
        int bad = -1;
        for (int i = 0; i < query->DataList()->Count(); ++i)
            if (query->DataList()->Get(i)->Titel() == shown)
                bad = i;
        ASSERT_GE(bad, 0);
        ClickPicture(*main, bad);
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return query->ImageQueryReady() && query->Data()->Titel() == shown &&
                       query->Data()->ImageState() == dlImageStateError;
            },
            20000))
            << query->Data()->Titel().toStdString();
        EXPECT_EQ(main->StatusText(2), QStringLiteral("Bild %1 von 2").arg(bad + 1));
        for (int sheet : {1, 2}) {
            SCOPED_TRACE(sheet);
            main->ShowCentreSheet(sheet);
            QApplication::processEvents();
            TJOVImage *view = sheet == 1 ? main->ImgPreview() : main->ImgBigPreview();
            EXPECT_TRUE(view->HeaderCaption().startsWith(shown))
                << view->HeaderCaption().toStdString();
            EXPECT_EQ(view->InfoState()->State(), dlImageStateError);
            EXPECT_TRUE(view->InfoState()->ErrorMessage().contains(reason))
                << view->InfoState()->ErrorMessage().toStdString();
            EXPECT_TRUE(!view->DataBitmap() || view->DataBitmap()->Empty());
            testscreens::Save(testscreens::Grab(main.get()),
                              QStringLiteral("dlgMain_not_utf8_%1_%2").arg(kind.label).arg(sheet));
        }
        main->ShowCentreSheet(0);
        QApplication::processEvents();

        // Every command on it: one message with the reason, no question, no task, no change.
        const int doneBefore = main->Worker()->WorkerDoneCount();
        for (const char *command : {"AcSubImageAktivDelete", "AcSubImageAktivCut",
                                    "AcSubImageAktivCopy", "AcSubImageAktivImport"}) {
            SCOPED_TRACE(command);
            FQuestions.Expect({mrYes});
            main->Command(QString::fromLatin1(command))->Execute();
            QApplication::processEvents();
            ASSERT_EQ(FQuestions.Texts.size(), 1) << FQuestions.Texts.join('\n').toStdString();
            EXPECT_TRUE(FQuestions.Texts.first().contains(reason));
            EXPECT_TRUE(FQuestions.Texts.first().contains(shown));
            EXPECT_EQ(main->Worker()->WorkerTodoCount(), 0);
            EXPECT_EQ(query->CopyPasteCount(), 0);
        }
        FErrors.clear();
        main->Command(QStringLiteral("AcSubImageAktivEdit"))->Execute();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 5000));
        EXPECT_TRUE(FErrors.join('\n').contains(reason)) << FErrors.join('\n').toStdString();
        FErrors.clear();
        EXPECT_FALSE(QFile::exists(started));
        EXPECT_EQ(main->Worker()->WorkerDoneCount(), doneBefore);
        EXPECT_EQ(rawnames::List(folder), files);
        EXPECT_EQ(rawnames::Read(folder, kind.Name), photo);
        EXPECT_EQ(query->DataList()->Count(), 2);
        EXPECT_EQ(query->Data()->Titel(), shown) << "the photo shown is still the chosen one";
    }
}

} // namespace
