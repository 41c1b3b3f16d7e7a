// The main window's file commands against real catalogues (MariaDB server, embedded Firebird):
// imports of a folder, of the marked images and of the active image with their notices and the
// rows they write, delete of marked catalogue images, and the context menus in catalogue mode.

#include "cJOVDLSQLStatement.h"
#include "cJOVDLTreeLoadFile.h"
#include "cJOVDLWorker.h"
#include "catalogue_seed.h"
#include "claJOVAnimationPanel.h"
#include "claJOVImage.h"
#include "claJOVTableView.h"
#include "claJOVTreeView.h"
#include "claJOVWorkThreadStatus.h"
#include "claMenus.h"
#include "dlgJOVWorkThreadStatus.h"
#include "files_helpers.h"
#include "mainwin_fixture.h"
#include "mainwin_handover.h"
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
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Das Bild wird in den Katalog aufgenommen.")});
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
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Das Bild wird in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done += 1));
    EXPECT_EQ(Count("JOV_IMAGE"), rows + 4);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A folder handed over that the folder tree cannot reach (its volume is not in the tree) is shown
// with no tree row marked: the status bar names it, and the folder import, which takes the photos
// the list shows, is offered and imports exactly those; it stays offered after a visit of the
// catalogue sheet.
TEST_P(MainFilesCatalogue, TheFolderImportTakesAShownFolderTheTreeCannotMark)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Fern 'weg'/");
    const QString first = Photo(folder, QStringLiteral("a.jpg"), 12);
    Photo(folder, QStringLiteral("b.jpg"), 13);

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(false);
    // The tree is read again from a mount table without the folder's volume.
    const QString table = testenv::TempFolder() + QStringLiteral("mountinfo");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("22 1 8:1 / /nirgends rw - ext4 /dev/sda1 rw\n");
    f.close();
    TJOVDLMountSources sources;
    sources.MountInfoFile = table;
    main->QueryFile()->TreeLoader()->SetMountSources(sources);
    ASSERT_TRUE(main->Command(QStringLiteral("AcTreeRefresh"))->Execute());
    FQuestions.Install();
    ShowFolder(*main, first, 2);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    int done = Settle(*main);
    const int rows = Count("JOV_IMAGE");

    // No folder is marked (at most a top row that stands for no folder).
    const TJOVTreeViewItem *row = main->FileTree()->GetItem(main->FileTree()->AktivItem());
    const auto *node = row ? dynamic_cast<const TJOVDLDataTreeItemFile *>(row->Item) : nullptr;
    EXPECT_TRUE(!node || node->ItemPath().isEmpty()) << node->ItemPath().toStdString();
    EXPECT_EQ(main->StatusText(1), folder);
    ASSERT_TRUE(main->Command(QStringLiteral("AcTreeDirImport"))->Visible());
    ASSERT_TRUE(main->Command(QStringLiteral("AcTreeDirImport"))->Enabled());
    FQuestions.Expect({});
    main->Command(QStringLiteral("AcTreeDirImport"))->Execute();
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("2 Bilder werden in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done += 2));
    EXPECT_EQ(Count("JOV_IMAGE"), rows + 2);
    // The folder's path belongs to folder mode: the catalogue sheet shows none, and back on the
    // folder sheet the status bar names the folder shown again.
    main->ShowTreeSheet(true);
    EXPECT_EQ(main->StatusText(1), QString());
    main->ShowTreeSheet(false);
    EXPECT_EQ(main->StatusText(1), folder);
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeDirImport"))->Enabled());
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// The folder import takes the folder the tree marks and the list shows, another folder marked
// before: a folder whose name is Latin-1 imports its own two photos, the folder whose real name
// reads alike its own one, and a folder deleted outside the program after the tree had read it
// imports nothing and says why, as does a folder deleted after its photos were listed, before
// anything is asked.
TEST_P(MainFilesCatalogue, TheFolderImportTakesTheMarkedFolderOrSaysWhyNot)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Import/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray normal = base + "normal/";
    const QByteArray latin1 = rawnames::Path(base, rawnames::Latin1Folder()) + "/";
    const QByteArray decoy = rawnames::Path(base, rawnames::DecoyFolder()) + "/";
    const QByteArray gone = base + "weg/";
    const QByteArray late = base + "zuletzt/";
    for (const QByteArray &folder : {normal, latin1, decoy, gone, late})
        ASSERT_TRUE(rawnames::MakePath(folder));
    ASSERT_TRUE(RawPhoto(late, "z.jpg", 14));
    ASSERT_TRUE(RawPhoto(normal, "n.jpg", 15));
    ASSERT_TRUE(RawPhoto(latin1, "a.jpg", 12));
    ASSERT_TRUE(RawPhoto(latin1, "b.jpg", 13));
    ASSERT_TRUE(RawPhoto(decoy, "d.jpg", 14));
    ASSERT_TRUE(RawPhoto(gone, "w.jpg", 15));

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(false);
    OnlyVolume(*main, volume);
    if (HasFatalFailure())
        return;
    FQuestions.Install();
    ShowFolder(*main, QString::fromUtf8(normal + "n.jpg"), 1);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->FileTree()->Loading(); }, 20000));
    ASSERT_EQ(FileNameBytes(MarkedFolder(*main)), normal);
    ASSERT_EQ(::unlink(rawnames::Path(gone, "w.jpg").constData()), 0);
    ASSERT_EQ(::rmdir(gone.constData()), 0);
    int done = Settle(*main);
    const int rows = Count("JOV_IMAGE");
    auto named = [&](const char *AName) {
        return FSeed.Seed->One(
            TJOVDLSQLStatement(QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGE WHERE "
                                              "IMAGENAME = '%1'")
                                   .arg(QLatin1String(AName))),
            QStringLiteral("N"));
    };

    const QString goneReason =
        QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(QString::fromUtf8(gone));
    const QString lateReason =
        QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(QString::fromUtf8(late));
    const struct
    {
        const char *Name;
        QByteArray Folder;
        int Photos;
        bool DeletedWhenListed; // deleted outside once its photos are listed
        QStringList Told;       // on the click
        QStringList Asked;      // by the import
        QStringList ImportTold; // by the import instead
        std::vector<const char *> Imported;
    } cases[] = {
        {"the Latin-1 folder",
         latin1,
         2,
         false,
         {},
         {QStringLiteral("2 Bilder werden in den Katalog aufgenommen.")},
         {},
         {"a.jpg", "b.jpg"}},
        {"the folder whose real name reads alike",
         decoy,
         1,
         false,
         {},
         {QStringLiteral("Das Bild wird in den Katalog aufgenommen.")},
         {},
         {"d.jpg"}},
        {"a folder deleted outside the program",
         gone,
         0,
         false,
         {goneReason},
         {},
         {QStringLiteral("Es wurde nichts importiert: ") + goneReason},
         {}},
        {"a folder deleted outside the program while it is shown",
         late,
         1,
         true,
         {},
         {},
         {QStringLiteral("Es wurde nichts importiert: ") + lateReason},
         {}},
    };
    int imported = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FErrors.clear();
        ASSERT_TRUE(ClickTreeRow(*main, TreeRowOf(*main, c.Folder))) << "no row leads there";
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                // The list whole: an import asked for before waits for it.
                return FileNameBytes(main->ShownFolder()) == c.Folder &&
                       !main->QueryFile()->ImageListQueryPending() &&
                       main->QueryFile()->DataList()->Count() == c.Photos &&
                       FErrors.size() >= c.Told.size();
            },
            20000));
        QApplication::processEvents();
        EXPECT_EQ(FErrors, c.Told);
        EXPECT_EQ(FileNameBytes(MarkedFolder(*main)), c.Folder);
        if (c.DeletedWhenListed) {
            ASSERT_EQ(::unlink(rawnames::Path(late, "z.jpg").constData()), 0);
            ASSERT_EQ(::rmdir(late.constData()), 0);
        }
        ASSERT_TRUE(main->Command(QStringLiteral("AcTreeDirImport"))->Enabled());
        FErrors.clear();
        FQuestions.Expect({});
        main->Command(QStringLiteral("AcTreeDirImport"))->Execute();
        EXPECT_EQ(FQuestions.Texts, c.Asked);
        EXPECT_EQ(FErrors, c.ImportTold);
        imported += int(c.Imported.size());
        ASSERT_TRUE(WaitDone(*main, done += int(c.Imported.size())));
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 10000));
        EXPECT_EQ(Count("JOV_IMAGE"), rows + imported);
        for (const char *name : c.Imported)
            EXPECT_EQ(named(name), 1) << name;
    }
    EXPECT_EQ(named("n.jpg"), 0);
}

// A folder with one photo, a text file named as a JPEG and a JPEG that ends halfway: the import
// takes the photo and refuses the other two. Without opening anything the user sees how many
// failed and, in the hint, which files and why; a click on the status text opens the task list,
// which names each file with its real reason, wraps what is long instead of cutting it and shows
// the successful task as done, not as an error. Once seen, the status is plain again.
TEST_P(MainFilesCatalogue, RefusedImportsReachTheUserWithTheirFilesAndReasons)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Gemischt/");
    const QString good = Photo(folder, QStringLiteral("gut.jpg"), 12);
    {
        QFile text(folder + QStringLiteral("kaputt.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Das ist kein Bild, nur ein Text mit falscher Endung.\n");
        const QByteArray whole = Read(Photo(folder, QStringLiteral("ganz.jpg"), 13));
        QFile half(folder + QStringLiteral("halb.jpg"));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(whole.left(whole.size() / 2));
        QFile::remove(folder + QStringLiteral("ganz.jpg"));
    }

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(false);
    FQuestions.Install();
    EXPECT_TRUE(testmain::HandOver(*main, {good}));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return main->FindImage().isEmpty() && main->QueryFile()->DataList()->Count() == 3; },
        20000));
    const int done = Settle(*main);
    TJOVWorkThreadStatus *status = main->WorkThreadStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusText(), QStringLiteral("Keine Aufgaben"));

    FQuestions.Expect({});
    main->Command(QStringLiteral("AcTreeDirImport"))->Execute();
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("3 Bilder werden in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done + 3));
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 10000));
    EXPECT_EQ(Count("JOV_IMAGE"), 4);

    // The count and the reasons, in German, right in the tool bar.
    const QString notAJpeg = QStringLiteral("Die Datei ist kein JPEG-Bild.");
    const QString endsEarly =
        QStringLiteral("Die JPEG-Datei ist unvollständig (sie endet vorzeitig).");
    EXPECT_EQ(status->StatusText(), QStringLiteral("2 Fehler"));
    EXPECT_EQ(status->ShownGlyph(), TJOVWorkThreadStatus::glError);
    const QString hint = status->StatusLabel()->Hint();
    EXPECT_TRUE(hint.contains(QStringLiteral("Datei: kaputt.jpg – ") + notAJpeg))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Datei: halb.jpg – ") + endsEarly))
        << hint.toStdString();
    EXPECT_FALSE(hint.contains(QStringLiteral("gut.jpg"))) << hint.toStdString();
    QApplication::processEvents();
    testscreens::Save(status->parentWidget(), QStringLiteral("dlgMain_tasks_failed"));

    // A click on the text opens the list.
    QStringList rows;
    bool wrapped = false;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dialog = dynamic_cast<TfrmJOVWorkThreadStatus *>(r.Window);
        if (!dialog)
            return TDialogs::DefaultAnswer(r.Buttons);
        dialog->resize(784, 444);
        QApplication::processEvents();
        TJOVTableView *table = dialog->TvDone();
        EXPECT_EQ(table->Column(3)->Titel(), QStringLiteral("Fehler"));
        for (int y = done; y < table->RowCount(); ++y) {
            QString cells;
            for (int x = 1; x < 4; ++x) {
                QString text;
                table->OnGetCellText(table, x, y, text);
                cells += (x > 1 ? QStringLiteral(" | ") : QString()) + text;
            }
            rows << cells;
            // No text is lost: a result wider than its column shows whole as the hint of its
            // cell (one line per task, the latest in view).
            QString result;
            table->OnGetCellText(table, 3, y, result);
            const int width = table->Picture().Width() - 25 - 300 - 200;
            if (table->Picture().TextWidth(result) >= width) {
                int first = 0, end = 0;
                table->VisibleRows(first, end);
                EXPECT_TRUE(y >= first && y < end) << y;
                const int cellY = table->HeightHeader() + (y - first) * table->HeightRow() + 5;
                EXPECT_EQ(table->CutCellText(25 + 300 + 200 + 10, cellY), result);
                wrapped = true;
            }
        }
        testscreens::Save(dialog, QStringLiteral("TfrmJOVWorkThreadStatus_failed"));
        return int(mrOk);
    });
    QTest::mouseClick(status->StatusLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    TDialogs::SetPresenter(nullptr);
    // The folder lists its files in its own order: the rows are compared as a set.
    const QString import = QStringLiteral("Bild aufnehmen");
    rows.sort();
    QStringList expected{import + QStringLiteral(" | Datei: gut.jpg | ") +
                             QStringLiteral("Erledigt"),
                         import + QStringLiteral(" | Datei: kaputt.jpg | ") + notAJpeg,
                         import + QStringLiteral(" | Datei: halb.jpg | ") + endsEarly};
    expected.sort();
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(wrapped) << "the long reason is wider than its column";

    // Seen: the tool bar is back to its plain state.
    EXPECT_EQ(status->StatusText(), QStringLiteral("Keine Aufgaben"));
    EXPECT_EQ(status->ShownGlyph(), TJOVWorkThreadStatus::glIdle);
    EXPECT_EQ(status->StatusLabel()->Hint(), QStringLiteral("Aufgaben anzeigen"));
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
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Sollen die markierten Bilder gelöscht werden?")});
    EXPECT_EQ(main->Worker()->WorkerDoneCount() + main->Worker()->WorkerTodoCount(), done);
    // Yes: one question, three tasks, the rows and the list entries gone.
    FQuestions.Expect({mrYes});
    main->Command(QStringLiteral("AcSubImageSelectionDelete"))->Execute();
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Sollen die markierten Bilder gelöscht werden?")});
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
    EXPECT_EQ(
        Entries(menu),
        (QStringList{QStringLiteral("Aktuelles Bild>"), line, QStringLiteral("Navigation>"), line,
                     QStringLiteral("Ansicht>"), line, QStringLiteral("Nach links drehen"),
                     QStringLiteral("Nach rechts drehen"), line, QStringLiteral("Vergrößern"),
                     QStringLiteral("Verkleinern"), QStringLiteral("Originalgröße"),
                     QStringLiteral("Ganzes Bild"), line, QStringLiteral("Farbe"),
                     QStringLiteral("Graustufen"), line, QStringLiteral("Vollbild")}));
    EXPECT_EQ(
        Entries(SubMenu(menu, QStringLiteral("Aktuelles Bild"))),
        (QStringList{QStringLiteral("Zu Album hinzufügen …"), QStringLiteral("Aus Album entfernen"),
                     line, QStringLiteral("Stichwörter …"), line, QStringLiteral("Löschen"), line,
                     QStringLiteral("Mit externem Programm bearbeiten"),
                     QStringLiteral("Exportieren …")}));
    EXPECT_EQ(Entries(SubMenu(menu, QStringLiteral("Navigation"))),
              (QStringList{QStringLiteral("Erstes Bild"), QStringLiteral("Vorheriges Bild"),
                           QStringLiteral("Nächstes Bild"), QStringLiteral("Letztes Bild"), line,
                           QStringLiteral("Seite zurück"), QStringLiteral("Seite vor")}));
    QMenu *rating = SubMenu(menu, QStringLiteral("Ansicht"));
    ASSERT_TRUE(rating);
    EXPECT_EQ(Entries(rating), (QStringList{QStringLiteral("Keine"), QStringLiteral("Manuell"),
                                            QStringLiteral("Automatisch")}));
    // The ticks are those of the moment.
    for (QAction *a : rating->actions()) {
        const QString name =
            a->text() == QStringLiteral("Keine")     ? QStringLiteral("AcViewRatingImageNone")
            : a->text() == QStringLiteral("Manuell") ? QStringLiteral("AcViewRatingImageMan")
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
    EXPECT_EQ(Entries(SubMenu(menu, QStringLiteral("Ansicht"))),
              (QStringList{QStringLiteral("Keine"), QStringLiteral("Manuell"),
                           QStringLiteral("Automatisch")}));
    QAction *paste = EntryOf(menu, QStringLiteral("Einfügen"));
    ASSERT_TRUE(paste);
    EXPECT_FALSE(paste->isEnabled()) << "nothing to paste in catalogue mode";
    main->PopUpListe()->ClosePopup();
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// The photos the catalogue holds by their names (sorted).
QStringList ImageNames(testcat::TSeededCatalogue &ASeed)
{
    QStringList names;
    auto q = JOVDLOpenSQL(ASeed.Con,
                          TJOVDLSQLStatement(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE")));
    for (; !q->Eof(); q->Next())
        names << q->FieldAsString(QStringLiteral("IMAGENAME"));
    names.sort();
    return names;
}

// A right-click on the folder tree's row of that caption, as the user's; the menu it opened.
QMenu *RightClickFolder(TfrmMain &AMain, const QString &ACaption)
{
    TJOVTreeView *tree = AMain.FileTree();
    int row = -1;
    for (int i = 0; i < tree->Count() && row < 0; ++i)
        if (tree->GetItem(i)->Item->Caption() == ACaption)
            row = i;
    EXPECT_GE(row, 0) << ACaption.toStdString();
    if (row < 0)
        return nullptr;
    QTest::mouseClick(tree->Image(), Qt::RightButton, Qt::NoModifier,
                      QPoint(tree->GetItem(row)->Level * 16 + 60,
                             row * TJOVTreeView::kItemHeight - tree->Position() + 11));
    return tree->PopupMenu()->Menu();
}

// With one folder shown, the user right-clicks another folder of the tree and chooses "Ordner
// importieren": that folder is marked and listed, and its photos are imported, not those shown
// before; also when the entry is chosen while its list is still being read. A folder the user left
// before its photos were read is not imported, and the user is told. A folder deleted outside the
// program after the tree read it imports nothing, neither its photos nor those shown before.
TEST_P(MainFilesCatalogue, TheFolderTreesMenuImportsTheRightClickedFolder)
{
    const QString base = testenv::TempFolder() + QStringLiteral("Fotos/");
    const QString eins = Photo(base + QStringLiteral("Eins/"), QStringLiteral("eins.jpg"), 12);
    Photo(base + QStringLiteral("Zwei/"), QStringLiteral("zwei_a.jpg"), 13);
    Photo(base + QStringLiteral("Zwei/"), QStringLiteral("zwei_b.jpg"), 14);
    // Each a photo of its own: the catalogue takes a photo once.
    Photo(base + QStringLiteral("Drei/"), QStringLiteral("drei_a.jpg"), 15);
    Photo(base + QStringLiteral("Drei/"), QStringLiteral("drei_b.jpg"), 16);
    Photo(base + QStringLiteral("Drei/"), QStringLiteral("drei_c.jpg"), 17);
    Photo(base + QStringLiteral("Weg/"), QStringLiteral("weg.jpg"), 18);

    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(false);
    FQuestions.Install();
    ShowFolder(*main, eins, 1);
    TJOVTreeView *tree = main->FileTree();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, 20000));
    int done = Settle(*main);
    const QStringList seeded = ImageNames(FSeed);
    auto imported = [&] {
        QStringList names = ImageNames(FSeed);
        for (const QString &name : seeded)
            names.removeOne(name);
        return names;
    };
    auto showsFolder = [&](const QString &AFolder) {
        return main->ShownFolder() == AFolder && !main->QueryFile()->ImageListQueryPending();
    };

    // "Zwei" right-clicked while "Eins" shows: "Zwei" is marked and listed, its two photos go in.
    QMenu *menu = RightClickFolder(*main, QStringLiteral("Zwei"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(main->ShownFolder(), base + QStringLiteral("Zwei/"));
    EXPECT_EQ(main->StatusText(1), base + QStringLiteral("Zwei/"));
    EXPECT_EQ(Entries(menu), (QStringList{QStringLiteral("Aktualisieren"), QStringLiteral("-"),
                                          QStringLiteral("Ordner importieren")}));
    FQuestions.Expect({});
    QTest::mouseClick(
        menu, Qt::LeftButton, Qt::NoModifier,
        menu->actionGeometry(EntryOf(menu, QStringLiteral("Ordner importieren"))).center());
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuestions.Texts.isEmpty(); }, 20000));
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("2 Bilder werden in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done += 2));
    EXPECT_EQ(imported(),
              (QStringList{QStringLiteral("zwei_a.jpg"), QStringLiteral("zwei_b.jpg")}));

    // "Drei" right-clicked and its entry chosen at once, before its folder has been read: its
    // three photos go in once they are listed.
    ClickRow(tree, RowOf(tree, QStringLiteral("Eins")));
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return showsFolder(base + QStringLiteral("Eins/")); }, 20000));
    menu = RightClickFolder(*main, QStringLiteral("Drei"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(main->QueryFile()->ImageListQueryPending()) << "the folder was read already";
    FQuestions.Expect({});
    // What the entry's click runs, at once.
    tree->PopupMenu()->Items()->Find(QStringLiteral("Ordner importieren"))->Click();
    tree->PopupMenu()->ClosePopup();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuestions.Texts.isEmpty(); }, 20000));
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("3 Bilder werden in den Katalog aufgenommen.")});
    ASSERT_TRUE(WaitDone(*main, done += 3));
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("drei_a.jpg"), QStringLiteral("drei_b.jpg"),
                                       QStringLiteral("drei_c.jpg"), QStringLiteral("zwei_a.jpg"),
                                       QStringLiteral("zwei_b.jpg")}));

    // "Weg" chosen, but "Eins" clicked before "Weg" has been read: nothing goes in, the user is
    // told which folder was not imported.
    menu = RightClickFolder(*main, QStringLiteral("Weg"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(main->QueryFile()->ImageListQueryPending());
    FQuestions.Expect({});
    tree->PopupMenu()->Items()->Find(QStringLiteral("Ordner importieren"))->Click();
    tree->PopupMenu()->ClosePopup();
    ClickRow(tree, RowOf(tree, QStringLiteral("Eins")));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuestions.Texts.isEmpty(); }, 20000));
    EXPECT_EQ(FQuestions.Texts,
              QStringList{QStringLiteral("Der Ordner „%1“ wurde nicht importiert: Bevor seine "
                                         "Bilder gelesen waren, wurde ein anderer Ordner oder der "
                                         "Katalog gewählt.")
                              .arg(base + QStringLiteral("Weg/"))});
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return showsFolder(base + QStringLiteral("Eins/")); }, 20000));

    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();

    // "Weg" deleted outside the program: its import takes nothing, not the photo of "Eins" shown
    // before either.
    ASSERT_TRUE(QDir(base + QStringLiteral("Weg/")).removeRecursively());
    menu = RightClickFolder(*main, QStringLiteral("Weg"));
    if (menu) {
        if (QAction *entry = EntryOf(menu, QStringLiteral("Ordner importieren"));
            entry && entry->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(entry).center());
        }
        tree->PopupMenu()->ClosePopup();
    }
    QApplication::processEvents();
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 20000));
    EXPECT_EQ(imported().size(), 5) << imported().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(imported().contains(QStringLiteral("eins.jpg")));
}

JOV_MAINWIN_SYSTEMS(MainFilesCatalogue);

} // namespace
