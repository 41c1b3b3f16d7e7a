// The main window's album, keyword-category and tree commands against real catalogues (MariaDB
// server, embedded Firebird), driven through the window's commands with the dialogs answered as a
// user would: albums added under the album root and under an album, edited with their criteria
// kept, deleted; an album deleted by another program meanwhile opens no dialog; keyword categories
// added, edited and deleted; the images of a day put into albums through the album picker and
// taken out of the shown album with the notices; an image filed from the images in no album
// leaves that list; the tree refresh keeping open and active nodes; the meta-album switches.
// Names with quotes, backslashes, percent signs and parameter markers are stored and shown as
// typed.

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLMetaXMLDeskription.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLReadThreadDB.h"
#include "cJOVDLSQLStatement.h"
#include "cJOVDLWorker.h"
#include "cJOVVarnok.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claJOVGauge.h"
#include "claJOVMetaDataView.h"
#include "claJOVMetaDataViewItem.h"
#include "claJOVMetaDataViewItemVirtual.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claZQGeneralDBQuery.h"
#include "dlgFotoalbum.h"
#include "dlgFotoalbumSelect.h"
#include "dlgJOVKeywordDialogs.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testcat::TSeededCatalogue;

namespace {

// Texts that break pasted SQL, LIKE patterns and parameter markers.
const QString kTopAlbum = QStringLiteral("Ferien'25 \\ 50% :NAME:");
const QString kTopAlbumRenamed = QStringLiteral("Ferien :CAPTION: 100%'s\\");
const QString kSubAlbum = QStringLiteral("Strand\\'_%");
const QString kCategory = QStringLiteral("Tiere'n \\ 5% :NAME:");
const QString kCategoryRenamed = QStringLiteral("Tiere :ID: \\%'");

struct TAlbumRow
{
    bool Found = false;
    int ID = -1;
    int Parent = -1; // -1: none
    int Meta = -1;   // -1: none
};

class TreeCommands : public testmain::TMainWindowCatalogue
{
protected:
    void TearDown() override
    {
        TDialogs::SetPresenter(nullptr);
        testmain::TMainWindowCatalogue::TearDown();
    }

    // Every dialog goes to AAnswer; messages are recorded and answered OK.
    void Answer(std::function<int(TForm *)> AAnswer)
    {
        TDialogs::SetPresenter(
            [this, AAnswer](const TDialogRequest &r, const std::function<int()> &) {
                if (r.Kind == QLatin1String("message")) {
                    FNotices << r.Text;
                    return TDialogs::DefaultAnswer(r.Buttons);
                }
                auto *form = dynamic_cast<TForm *>(r.Window);
                ++FDialogs;
                return form && AAnswer ? AAnswer(form) : int(mrCancel);
            });
    }

    // Runs a command as the menu does; it must be offered.
    static void Run(TfrmMain &AMain, const char *AName)
    {
        TAction *action = AMain.Command(QLatin1String(AName));
        ASSERT_NE(action, nullptr) << AName;
        EXPECT_TRUE(action->Visible()) << AName;
        EXPECT_TRUE(action->Execute()) << AName << " is not enabled";
        // What the command reads from the catalogue comes from the query's read thread; the rest
        // (the edit dialog, the rows of a reload) follows once it is there.
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return AMain.QueryDB()->ReadThread()->Pending() == 0 && !AMain.DBTree()->Loading();
            },
            20000))
            << AName;
        QCoreApplication::processEvents();
    }

    static int RowOfKind(TJOVTreeView *ATree, TJOVDLDataTreeItemTyp ATyp)
    {
        for (int i = 0; i < ATree->Count(); ++i)
            if (ATree->GetItem(i)->Item->ItemTyp() == ATyp)
                return i;
        return -1;
    }

    // Opens a row and waits for its children.
    static bool Open(TJOVTreeView *ATree, int ARow)
    {
        if (ARow < 0)
            return false;
        const int before = ATree->Count();
        ATree->Expand(ARow);
        return testenv::WaitUntil([&] { return !ATree->Loading() && ATree->Count() > before; },
                                  10000);
    }

    // Clicks the row of that caption; false when there is none.
    static bool Click(TJOVTreeView *ATree, const QString &ACaption)
    {
        const int row = RowOf(ATree, ACaption);
        if (row < 0)
            return false;
        ClickRow(ATree, row);
        return ATree->AktivItem() == row;
    }

    // As the user types into a name field (the criteria name follows every key).
    static void Type(TEdit *AEdit, const QString &AText)
    {
        AEdit->SetText(QString());
        QTest::keyClicks(AEdit->Editor(), AText);
    }

    static QString ActiveCaption(TfrmMain &AMain)
    {
        const TJOVDLDataTreeItemDB *node = AMain.ActiveCatalogueNode();
        return node ? node->Caption() : QString();
    }

    TAlbumRow Album(const QString &ACaption)
    {
        TAlbumRow row;
        auto q = JOVDLOpenSQL(
            FSeed.Con,
            TJOVDLSQLStatement(
                QStringLiteral("SELECT ID, PARENT_ID, META FROM JOV_ALBUM WHERE CAPTION = :C:"))
                .AddString(QStringLiteral("C"), ACaption));
        if (q->Eof())
            return row;
        row.Found = true;
        row.ID = q->FieldAsInteger(QStringLiteral("ID"));
        if (!q->FieldIsNull(QStringLiteral("PARENT_ID")))
            row.Parent = q->FieldAsInteger(QStringLiteral("PARENT_ID"));
        if (!q->FieldIsNull(QStringLiteral("META")))
            row.Meta = q->FieldAsInteger(QStringLiteral("META"));
        q->Next();
        EXPECT_TRUE(q->Eof()) << "one album of that name";
        return row;
    }

    QString MetaName(int AMetaID)
    {
        auto q = JOVDLOpenSQL(
            FSeed.Con,
            TJOVDLSQLStatement(QStringLiteral("SELECT NAME FROM JOV_META WHERE ID = :I:"))
                .AddInteger(QStringLiteral("I"), AMetaID));
        return q->Eof() ? QString() : q->FieldAsString(QStringLiteral("NAME"));
    }

    // The criteria of a stored description, without its name.
    static QString Criteria(const QString &AMetaData)
    {
        const qsizetype from = AMetaData.indexOf(QStringLiteral("<elemente>"));
        const qsizetype to = AMetaData.indexOf(QStringLiteral("</elemente>"));
        return from < 0 || to < from ? QString() : AMetaData.mid(from, to - from);
    }

    int Count(const QString &ASql, const QString &AName, const QVariant &AValue)
    {
        TJOVDLSQLStatement statement(ASql);
        if (AValue.typeId() == QMetaType::QString)
            statement.AddString(AName, AValue.toString());
        else
            statement.AddInteger(AName, AValue.toInt());
        return FSeed.Seed->One(statement, QStringLiteral("N"));
    }

    // The images linked to an album (status other than 0).
    QList<int> AlbumImages(int AAlbumID)
    {
        QList<int> ids;
        auto q = JOVDLOpenSQL(
            FSeed.Con, TJOVDLSQLStatement(QStringLiteral("SELECT IMAGE_ID FROM JOV_ALBUM_IMAGE "
                                                         "WHERE ALBUM_ID = :A: AND STATUS <> 0 "
                                                         "ORDER BY IMAGE_ID"))
                           .AddInteger(QStringLiteral("A"), AAlbumID));
        for (; !q->Eof(); q->Next())
            ids << q->FieldAsInteger(QStringLiteral("IMAGE_ID"));
        return ids;
    }

    static void Screen(QWidget *AWindow, const char *AName, testcat::System ASystem)
    {
        AWindow->show();
        QApplication::processEvents();
        testscreens::Save(AWindow, QLatin1String(AName) + QLatin1Char('_') +
                                       QLatin1String(testcat::SystemName(ASystem)));
    }

    QStringList FNotices;
    int FDialogs = 0;
};

TEST_P(TreeCommands, AlbumsAddedEditedAndDeleted)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    const int root = RowOfKind(tree, tIDBAlbumRoot);
    ASSERT_TRUE(Open(tree, root));
    ClickRow(tree, root);
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeFotoalbumAdd"))->Enabled());
    EXPECT_FALSE(main->Command(QStringLiteral("AcTreeFotoAlbumEdit"))->Enabled());

    // A new meta album at the top: a focal-length range as its criteria.
    QString metaData;
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm);
        if (!dlg)
            return int(mrCancel);
        EXPECT_EQ(dlg->Mode(), famInsert);
        EXPECT_EQ(dlg->ParentAlbum(), tree->GetItem(root)->Item);
        Type(dlg->EdtName(), kTopAlbum);
        TJOVMetaDataViewItem *row = dlg->MetaDataView()->AddItem();
        row->ChooseItemTyp(TJOVDLMetaXMLDeskription::idFocalLength);
        auto *focal = dynamic_cast<TJOVMetaDataViewItemFocalLength *>(row->Criterion());
        EXPECT_NE(focal, nullptr);
        if (focal) {
            focal->MinFocalLength()->SetValue(20);
            focal->MaxFocalLength()->SetValue(30);
        }
        Screen(dlg, "dlgMain_TfrmFotoalbum", GetParam());
        // OK waits for the catalogue's answers about the criteria name, as the modal loop does.
        dlg->BtnOk()->Click();
        testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 10000);
        metaData = dlg->MetaData();
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeFotoalbumAdd");
    EXPECT_EQ(FDialogs, 1);
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kTopAlbum) >= 0; }, 20000))
        << "the new album shows under the album root";
    const TAlbumRow top = Album(kTopAlbum);
    ASSERT_TRUE(top.Found);
    EXPECT_EQ(top.Parent, -1) << "a top-level album has no parent";
    EXPECT_GT(top.Meta, 0);
    EXPECT_FALSE(metaData.isEmpty());
    {
        const TJOVTreeViewItem *row = tree->GetItem(RowOf(tree, kTopAlbum));
        EXPECT_EQ(row->Level, 1);
        EXPECT_EQ(static_cast<TJOVDLDataTreeItemDB *>(row->Item)->ItemID(), top.ID);
    }

    // A new album under an album whose row is open: it shows among that album's children.
    const QString holiday = QStringLiteral("Urlaub'24");
    ASSERT_TRUE(Open(tree, RowOf(tree, holiday)));
    ASSERT_TRUE(Click(tree, holiday));
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm);
        if (!dlg)
            return int(mrCancel);
        Type(dlg->EdtName(), kSubAlbum);
        Screen(dlg, "dlgMain_TfrmFotoalbum_sub", GetParam());
        // OK waits for the catalogue's answers about the criteria name, as the modal loop does.
        dlg->BtnOk()->Click();
        testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 10000);
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeFotoalbumAdd");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kSubAlbum) >= 0; }, 20000));
    const TAlbumRow sub = Album(kSubAlbum);
    ASSERT_TRUE(sub.Found);
    EXPECT_EQ(sub.Parent, FSeed.Seed->operator[](QStringLiteral("Al1")));
    EXPECT_EQ(sub.Meta, -1) << "no criteria, no meta album";
    EXPECT_EQ(tree->GetItem(RowOf(tree, kSubAlbum))->Level, 2);
    EXPECT_EQ(tree->GetItem(RowOf(tree, kSubAlbum))->Item->Parent()->Caption(), holiday);

    // Edited: the dialog shows the stored album; the new name is stored, the criteria stay.
    const QString metaName = MetaName(top.Meta);
    ASSERT_FALSE(metaName.isEmpty());
    ASSERT_TRUE(Click(tree, kTopAlbum));
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm);
        if (!dlg)
            return int(mrCancel);
        EXPECT_EQ(dlg->Mode(), famEdit);
        EXPECT_EQ(dlg->EdtName()->Text(), kTopAlbum);
        EXPECT_EQ(dlg->MetaName(), metaName);
        const auto rows = dlg->MetaDataView()->Items();
        EXPECT_EQ(rows.size(), 1u);
        if (!rows.empty()) {
            EXPECT_EQ(rows[0]->ItemTyp(), TJOVDLMetaXMLDeskription::idFocalLength);
        }
        Type(dlg->EdtName(), kTopAlbumRenamed);
        Screen(dlg, "dlgMain_TfrmFotoalbum_edit", GetParam());
        // OK waits for the catalogue's answers about the criteria name, as the modal loop does.
        dlg->BtnOk()->Click();
        testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 10000);
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeFotoAlbumEdit");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kTopAlbumRenamed) >= 0; }, 20000));
    EXPECT_LT(RowOf(tree, kTopAlbum), 0);
    const TAlbumRow renamed = Album(kTopAlbumRenamed);
    EXPECT_EQ(renamed.ID, top.ID);
    EXPECT_EQ(renamed.Parent, -1) << "an edit does not move the album";
    // The criteria name follows the typed name; the criteria themselves stay.
    ASSERT_GT(renamed.Meta, 0);
    const QString storedData =
        main->QueryDB()->DB()->Catalogs()->SelectMetaData(MetaName(renamed.Meta));
    EXPECT_EQ(Criteria(storedData), Criteria(metaData));
    EXPECT_TRUE(Criteria(metaData).contains(QStringLiteral("FOCALLENGTH")));
    EXPECT_EQ(ActiveCaption(*main), kTopAlbumRenamed);

    // Edited once more but cancelled: nothing is written.
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm);
        if (!dlg)
            return int(mrCancel);
        dlg->EdtName()->SetText(QStringLiteral("verworfen"));
        dlg->BtnAbort()->Click();
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeFotoAlbumEdit");
    EXPECT_EQ(main->Worker()->WorkerTodoCount(), 0);
    EXPECT_FALSE(Album(QStringLiteral("verworfen")).Found);

    // Deleted, without a question: the row and the catalogue row go.
    FDialogs = 0;
    Run(*main, "AcTreeFotoAlbumDelete");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kTopAlbumRenamed) < 0; }, 20000));
    EXPECT_FALSE(Album(kTopAlbumRenamed).Found);
    EXPECT_EQ(FDialogs, 0);
    EXPECT_TRUE(Album(kSubAlbum).Found) << "the other new album stays";

    // Another program deletes an album while the window shows it: editing opens no dialog.
    ASSERT_TRUE(Click(tree, kSubAlbum));
    ASSERT_EQ(1, FSeed.Seed->Exec(
                     TJOVDLSQLStatement(QStringLiteral("DELETE FROM JOV_ALBUM WHERE ID = :I:"))
                         .AddInteger(QStringLiteral("I"), sub.ID)));
    FDialogs = 0;
    Run(*main, "AcTreeFotoAlbumEdit");
    EXPECT_EQ(FDialogs, 0);
    EXPECT_EQ(main->Worker()->WorkerTodoCount(), 0);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TreeCommands, KeywordCategoriesAddedEditedAndDeleted)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    const int root = RowOfKind(tree, tIDBKeywordKatRoot);
    ASSERT_TRUE(Open(tree, root));
    ClickRow(tree, root);
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeKeywordCategoryAdd"))->Enabled());
    EXPECT_FALSE(main->Command(QStringLiteral("AcTreeKeywordCategoryDelete"))->Enabled());
    EXPECT_FALSE(main->Command(QStringLiteral("AcTreeFotoalbumAdd"))->Enabled());

    const QString category = QStringLiteral(
        "SELECT COUNT(*) AS N FROM JOV_SCHLAGWORT_KAT WHERE NAME = :V: AND PARENT_ID IS NULL");
    const QString members =
        QStringLiteral("SELECT COUNT(*) AS N FROM JOV_SW_KAT_SW l JOIN JOV_SCHLAGWORT_KAT k ON "
                       "k.ID = l.SCHLAGWORT_KAT_ID WHERE k.NAME = :V: AND l.STATUS <> 0");
    auto childCaptions = [&](const QString &ACaption) {
        QStringList captions;
        const int row = RowOf(tree, ACaption);
        if (row < 0)
            return captions;
        const TJOVDLDataTreeItem *node = tree->GetItem(row)->Item;
        for (int i = 0; i < node->Childs()->Count(); ++i)
            captions << node->Childs()->Get(i)->Caption();
        return captions;
    };

    // Added at the top with two of the catalogue's keywords.
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmKeywordCategory *>(AForm);
        if (!dlg)
            return int(mrCancel);
        EXPECT_EQ(dlg->Mode(), kcmInsert);
        EXPECT_EQ(dlg->ParentCategory(), tree->GetItem(root)->Item);
        dlg->EdtName()->SetText(kCategory);
        dlg->AddKeyword(QStringLiteral("Haus"));
        dlg->AddKeyword(TSeededCatalogue::kOBrien);
        Screen(dlg, "dlgMain_TfrmKeywordCategory", GetParam());
        dlg->BtnOk()->Click();
        // Which words are keywords is read beside the dialog; it closes with the answer.
        EXPECT_TRUE(testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 20000));
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeKeywordCategoryAdd");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kCategory) >= 0; }, 20000));
    EXPECT_EQ(Count(category, QStringLiteral("V"), kCategory), 1);
    EXPECT_EQ(Count(members, QStringLiteral("V"), kCategory), 2);
    EXPECT_EQ(tree->GetItem(RowOf(tree, kCategory))->Level, 1);
    {
        QStringList captions = childCaptions(kCategory);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Haus"), TSeededCatalogue::kOBrien}));
    }

    // Edited: the stored keywords come into the dialog; renamed and one keyword swapped.
    ASSERT_TRUE(Click(tree, kCategory));
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeKeywordCategoryEdit"))->Enabled());
    Answer([&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmKeywordCategory *>(AForm);
        if (!dlg)
            return int(mrCancel);
        EXPECT_EQ(dlg->Mode(), kcmEdit);
        EXPECT_EQ(dlg->EdtName()->Text(), kCategory);
        EXPECT_EQ(dlg->CategoryKeywords()->Count(), 2);
        dlg->EdtName()->SetText(kCategoryRenamed);
        dlg->RemoveKeyword(QStringLiteral("Haus"));
        dlg->AddKeyword(QStringLiteral("50%"));
        dlg->BtnOk()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 20000));
        return dlg->ModalResult();
    });
    Run(*main, "AcTreeKeywordCategoryEdit");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kCategoryRenamed) >= 0; }, 20000));
    EXPECT_EQ(Count(category, QStringLiteral("V"), kCategory), 0);
    EXPECT_EQ(Count(category, QStringLiteral("V"), kCategoryRenamed), 1);
    EXPECT_EQ(Count(members, QStringLiteral("V"), kCategoryRenamed), 2);
    {
        QStringList captions = childCaptions(kCategoryRenamed);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("50%"), TSeededCatalogue::kOBrien}));
    }

    // Deleted without a question.
    FDialogs = 0;
    ASSERT_TRUE(Click(tree, kCategoryRenamed));
    Run(*main, "AcTreeKeywordCategoryDelete");
    ASSERT_TRUE(testenv::WaitUntil([&] { return RowOf(tree, kCategoryRenamed) < 0; }, 20000));
    EXPECT_EQ(Count(category, QStringLiteral("V"), kCategoryRenamed), 0);
    EXPECT_EQ(FDialogs, 0);
    EXPECT_GE(RowOf(tree, QStringLiteral("Orte'n")), 0) << "the other categories stay";
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TreeCommands, ImagesIntoAlbumsAndOutOfTheShownAlbum)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVTreeView *tree = main->DBTree();
    const int al1 = FSeed.Seed->operator[](QStringLiteral("Al1"));
    const int al2 = FSeed.Seed->operator[](QStringLiteral("Al2"));
    const int a = FSeed.Seed->operator[](QStringLiteral("A"));
    QList<int> day;
    for (int i = 0; i < list->Count(); ++i)
        day << static_cast<TJOVDLDataListItemDB *>(list->Get(i))->ID();
    std::sort(day.begin(), day.end());
    ASSERT_EQ(AlbumImages(al2), QList<int>{});

    // The picker chooses an album of the second level ("Sub" under "Urlaub'24").
    auto pick = [&](const QString &ACaption, const char *AScreen) {
        Answer([&, ACaption, AScreen](TForm *AForm) {
            auto *dlg = dynamic_cast<TfrmFotoalbumSelect *>(AForm);
            if (!dlg)
                return int(mrCancel);
            TJOVTreeView *albums = dlg->TreeAlbum();
            // The picker's levels come from the query's read thread.
            EXPECT_TRUE(testenv::WaitUntil([&] { return !albums->Loading(); }, 20000));
            if (RowOf(albums, ACaption) < 0) {
                albums->Expand(RowOf(albums, QStringLiteral("Urlaub'24")));
                EXPECT_TRUE(testenv::WaitUntil([&] { return !albums->Loading(); }, 20000));
            }
            const int row = RowOf(albums, ACaption);
            EXPECT_GE(row, 0) << ACaption.toStdString();
            if (row < 0)
                return int(mrCancel);
            ClickRow(albums, row);
            if (AScreen)
                Screen(dlg, AScreen, GetParam());
            dlg->BtnOk()->Click();
            return dlg->ModalResult();
        });
    };

    // Every image of the day, marked, into "Sub".
    Run(*main, "AcListMarkAll");
    ASSERT_EQ(list->SelectionCount(), 3);
    pick(QStringLiteral("Sub"), "dlgMain_TfrmFotoalbumSelect");
    Run(*main, "AcSubImageSelectionAlbum");
    EXPECT_EQ(FDialogs, 1);
    EXPECT_TRUE(testenv::WaitUntil([&] { return AlbumImages(al2) == day; }, 20000))
        << AlbumImages(al2).size();
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 20000));
    EXPECT_TRUE(FNotices.isEmpty());

    // The active image alone into "Urlaub'24", which holds A already.
    Run(*main, "AcListMarkNone");
    main->Command(QStringLiteral("AcNavLast"))->Execute();
    ASSERT_TRUE(testenv::WaitUntil([&] { return list->ActiveItemIndex() == 2; }, 10000));
    const int last = static_cast<TJOVDLDataListItemDB *>(list->ActiveItem())->ID();
    QList<int> expected{a};
    if (last != a)
        expected << last;
    std::sort(expected.begin(), expected.end());
    pick(QStringLiteral("Urlaub'24"), nullptr);
    Run(*main, "AcSubImageAktivAlbum");
    EXPECT_TRUE(testenv::WaitUntil([&] { return AlbumImages(al1) == expected; }, 20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 20000));

    // Cancelling the picker queues nothing.
    Answer([](TForm *AForm) {
        if (auto *dlg = dynamic_cast<TfrmFotoalbumSelect *>(AForm))
            dlg->BtnAbort()->Click();
        return AForm->ModalResult();
    });
    Run(*main, "AcSubImageAktivAlbum");
    EXPECT_EQ(main->Worker()->WorkerTodoCount(), 0);

    // "Sub" shown: its three images, all marked, taken out with the count in the notice.
    Answer(nullptr);
    ASSERT_TRUE(Open(tree, RowOfKind(tree, tIDBAlbumRoot)));
    ASSERT_TRUE(Open(tree, RowOf(tree, QStringLiteral("Urlaub'24"))));
    ASSERT_TRUE(Click(tree, QStringLiteral("Sub")));
    // The album's list has come (the day's list held three images, too) once its first image is
    // active and the removal is offered.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return list->Count() == 3 && list->ActiveItemIndex() == 0 &&
                   main->Command(QStringLiteral("AcSubImageAktivAlbumDel"))->Enabled();
        },
        20000))
        << list->Count();
    Run(*main, "AcListMarkAll");
    Run(*main, "AcSubImageSelectionAlbumDel");
    EXPECT_EQ(FNotices, QStringList{QStringLiteral("3 Bilder werden aus dem Album entfernt.")});
    EXPECT_EQ(FNotices.value(0), QStringLiteral("3 Bilder werden aus dem Album entfernt."));
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->Count() == 0; }, 20000))
        << "the done handlers take the images out of the shown list";
    EXPECT_EQ(AlbumImages(al2), QList<int>{});

    // "Urlaub'24" shown: the active image alone taken out.
    FNotices.clear();
    ASSERT_TRUE(Click(tree, QStringLiteral("Urlaub'24")));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return list->Count() == int(expected.size()) && list->ActiveItemIndex() == 0 &&
                   main->Command(QStringLiteral("AcSubImageAktivAlbumDel"))->Enabled();
        },
        20000))
        << list->Count();
    const int out = static_cast<TJOVDLDataListItemDB *>(list->ActiveItem())->ID();
    Run(*main, "AcSubImageAktivAlbumDel");
    EXPECT_EQ(FNotices, QStringList{QStringLiteral("Das Bild wird aus dem Album entfernt.")});
    EXPECT_TRUE(
        testenv::WaitUntil([&] { return list->Count() == int(expected.size()) - 1; }, 20000));
    QList<int> left = expected;
    left.removeAll(out);
    EXPECT_EQ(AlbumImages(al1), left);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TreeCommands, AnImageFiledFromTheImagesInNoAlbumLeavesThatList)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    const int none = RowOfKind(tree, tIDBNoAlbum);
    ASSERT_GE(none, 0);
    ClickRow(tree, none);
    TJOVDLDataList *list = main->QueryDB()->DataList();
    // B and C are in no album.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return list->Count() == 2 && list->ActiveItemIndex() == 0 &&
                   main->Command(QStringLiteral("AcSubImageAktivAlbum"))->Enabled();
        },
        20000))
        << list->Count();
    EXPECT_FALSE(main->Command(QStringLiteral("AcSubImageAktivAlbumDel"))->Enabled());
    const int filed = static_cast<TJOVDLDataListItemDB *>(list->ActiveItem())->ID();
    Answer([](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbumSelect *>(AForm);
        if (!dlg)
            return int(mrCancel);
        const int row = RowOf(dlg->TreeAlbum(), QStringLiteral("Urlaub'24"));
        EXPECT_GE(row, 0);
        if (row < 0)
            return int(mrCancel);
        ClickRow(dlg->TreeAlbum(), row);
        dlg->BtnOk()->Click();
        return dlg->ModalResult();
    });
    Run(*main, "AcSubImageAktivAlbum");
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->Count() == 1; }, 20000)) << list->Count();
    EXPECT_NE(static_cast<TJOVDLDataListItemDB *>(list->Get(0))->ID(), filed);
    EXPECT_TRUE(AlbumImages(FSeed.Seed->operator[](QStringLiteral("Al1"))).contains(filed));
    EXPECT_TRUE(FNotices.isEmpty());
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TreeCommands, RefreshKeepsOpenAndActiveNodes)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    ASSERT_TRUE(Open(tree, RowOfKind(tree, tIDBAlbumRoot)));
    ASSERT_TRUE(Open(tree, RowOf(tree, QStringLiteral("Urlaub'24"))));
    ASSERT_TRUE(Click(tree, QStringLiteral("Sub")));
    const int rowsBefore = tree->Count();

    // Another program adds an album at the top meanwhile; the refresh shows it.
    const QString other = QStringLiteral("Neu:NAME:'\\%");
    FSeed.Seed->AddAlbum("Al3", "U1", other, QByteArray());
    ASSERT_LT(RowOf(tree, other), 0);
    Run(*main, "AcTreeRefresh");
    EXPECT_GE(RowOf(tree, other), 0);
    EXPECT_EQ(tree->Count(), rowsBefore + 1);
    const int sub = RowOf(tree, QStringLiteral("Sub"));
    ASSERT_GE(sub, 0) << "the opened album is open again";
    EXPECT_EQ(tree->AktivItem(), sub);
    EXPECT_EQ(ActiveCaption(*main), QStringLiteral("Sub"));
    EXPECT_EQ(main->QueryDB()->DataTree()->AktItem(), tree->GetItem(sub)->Item)
        << "the catalogue's active node is the one shown active";
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeFotoAlbumEdit"))->Enabled());
    EXPECT_TRUE(main->Command(QStringLiteral("AcTreeFotoAlbumDelete"))->Enabled());

    // The active album deleted meanwhile: the open nodes stay, no row is active.
    ASSERT_EQ(1, FSeed.Seed->Exec(
                     TJOVDLSQLStatement(QStringLiteral("DELETE FROM JOV_ALBUM WHERE ID = :I:"))
                         .AddInteger(QStringLiteral("I"),
                                     FSeed.Seed->operator[](QStringLiteral("Al2")))));
    Run(*main, "AcTreeRefresh");
    EXPECT_LT(RowOf(tree, QStringLiteral("Sub")), 0);
    EXPECT_GE(RowOf(tree, other), 0);
    EXPECT_EQ(tree->AktivItem(), -1);
    EXPECT_FALSE(main->Command(QStringLiteral("AcTreeFotoAlbumEdit"))->Enabled());

    // The folder tree: the active folder stays active.
    main->ShowTreeSheet(false);
    TJOVTreeView *folders = main->FileTree();
    // The folder tree's levels are read on threads: the rows are whole once none is on its way.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !folders->Loading(); }, 20000));
    ASSERT_GE(folders->AktivItem(), 0);
    const QString folder = folders->GetItem(folders->AktivItem())->Item->Caption();
    // The rows by the folders they lead to. Tests running beside this one make and remove
    // folders in the shared temporary folder meanwhile: the rows read again hold the way down to
    // the active folder, in its order, and no folder twice.
    auto paths = [&] {
        QStringList rows;
        for (int i = 0; i < folders->Count(); ++i) {
            // Rows that lead to no folder ("Arbeitsplatz") by their caption.
            const TJOVDLDataTreeItem *item = folders->GetItem(i)->Item;
            const auto *node = dynamic_cast<const TJOVDLDataTreeItemFile *>(item);
            rows << (node && !node->ItemPath().isEmpty() ? node->ItemPath()
                                                         : QLatin1Char(':') + item->Caption());
        }
        return rows;
    };
    const QStringList before = paths();
    const QString active = before.value(folders->AktivItem());
    Run(*main, "AcTreeRefresh");
    ASSERT_TRUE(testenv::WaitUntil([&] { return !folders->Loading(); }, 20000));
    ASSERT_GE(folders->AktivItem(), 0);
    EXPECT_EQ(folders->GetItem(folders->AktivItem())->Item->Caption(), folder);
    const QStringList after = paths();
    qsizetype at = 0;
    for (const QString &row : before) {
        if (!row.startsWith(QLatin1Char('/')) || !active.startsWith(row))
            continue;
        at = after.indexOf(row, at);
        EXPECT_GE(at, 0) << "a row went or moved: " << row.toStdString();
        if (at < 0)
            break;
        ++at;
    }
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()).size(), after.size())
        << "a row twice: " << after.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TreeCommands, MetaAlbumAssignmentSwitch)
{
    auto main = OpenMain();
    TAction *on = main->Command(QStringLiteral("AcPrgMetaConnectAktiv"));
    TAction *off = main->Command(QStringLiteral("AcPrgMetaConnectDeaktiv"));
    EXPECT_FALSE(on->Enabled()) << "assignment is on at start";
    EXPECT_TRUE(off->Enabled());
    EXPECT_TRUE(main->Varnok()->Optionen()->MetaConnectAktiv());
    Run(*main, "AcPrgMetaConnectDeaktiv");
    EXPECT_FALSE(main->Varnok()->Optionen()->MetaConnectAktiv());
    EXPECT_TRUE(on->Enabled());
    EXPECT_FALSE(off->Enabled());
    Run(*main, "AcPrgMetaConnectAktiv");
    EXPECT_TRUE(main->Varnok()->Optionen()->MetaConnectAktiv());
    EXPECT_FALSE(on->Enabled());
    EXPECT_TRUE(off->Enabled());
}

JOV_MAINWIN_SYSTEMS(TreeCommands);

// What the tree's context menu offers: each entry's text, and whether it can be chosen.
struct TMenuEntry
{
    QString Text;
    bool Enabled = true;
    bool operator==(const TMenuEntry &) const = default;
};

void PrintTo(const TMenuEntry &AEntry, std::ostream *AOut)
{
    *AOut << AEntry.Text.toStdString() << (AEntry.Enabled ? "" : " (grey)");
}

class TreeContextMenu : public TreeCommands
{
protected:
    // A right-click on the row of that caption, as the user's; the menu it opened (nullptr none).
    static QMenu *RightClick(TJOVTreeView *ATree, const QString &ACaption)
    {
        const int row = RowOf(ATree, ACaption);
        EXPECT_GE(row, 0) << ACaption.toStdString();
        if (row < 0)
            return nullptr;
        QTest::mouseClick(ATree->Image(), Qt::RightButton, Qt::NoModifier,
                          QPoint(ATree->GetItem(row)->Level * 16 + 60,
                                 row * TJOVTreeView::kItemHeight - ATree->Position() + 11));
        return ATree->PopupMenu()->Menu();
    }

    static std::vector<TMenuEntry> EntriesOf(const QMenu *AMenu)
    {
        std::vector<TMenuEntry> out;
        if (AMenu)
            for (const QAction *a : AMenu->actions())
                out.push_back({a->isSeparator() ? QStringLiteral("-") : a->text(),
                               a->isSeparator() || a->isEnabled()});
        return out;
    }

    // A click on the entry, then the command runs from the event loop.
    static void Choose(QMenu *AMenu, const QString &AText)
    {
        for (QAction *a : AMenu->actions())
            if (a->text() == AText) {
                QTest::mouseClick(AMenu, Qt::LeftButton, Qt::NoModifier,
                                  AMenu->actionGeometry(a).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no entry " << AText.toStdString();
    }

    TAlbumRow Category(const QString &AName)
    {
        TAlbumRow row;
        auto q = JOVDLOpenSQL(
            FSeed.Con, TJOVDLSQLStatement(QStringLiteral("SELECT ID, PARENT_ID FROM "
                                                         "JOV_SCHLAGWORT_KAT WHERE NAME = :N:"))
                           .AddString(QStringLiteral("N"), AName));
        if (q->Eof())
            return row;
        row.Found = true;
        row.ID = q->FieldAsInteger(QStringLiteral("ID"));
        if (!q->FieldIsNull(QStringLiteral("PARENT_ID")))
            row.Parent = q->FieldAsInteger(QStringLiteral("PARENT_ID"));
        return row;
    }
};

// With one album (or category) marked, the user right-clicks another row and chooses an entry of
// its menu. The right-clicked row is marked first (its photos show), and every entry acts on it:
// the edit dialog opens on it, a new album or category is stored under it, the delete takes it and
// its child without a question and leaves the row marked before untouched. Which entries can be
// chosen follows that row: a category under the root "Stichwortkategorien" can be edited. The
// rows "Ohne Fotoalbum" and "Ohne Kategorie" offer nothing that acts.
TEST_P(TreeContextMenu, EveryEntryActsOnTheRightClickedRow)
{
    FSeed.Seed->AddAlbum("AlB", "U1", QStringLiteral("AlbumB"), QByteArray());
    FSeed.Seed->AddAlbum("AlB1", "U1", QStringLiteral("AlbumB-Kind"), QByteArray(), "AlB");
    FSeed.Seed->AddCategory("KatZ", QStringLiteral("KatZwei"));
    FSeed.Seed->AddCategory("KatZ1", QStringLiteral("KatZwei-Kind"), "KatZ");
    const QString albumA = QStringLiteral("Urlaub'24"); // with its child "Sub"
    const QString katEins = QStringLiteral("Orte'n");   // with its child "Städte"
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    ASSERT_TRUE(Open(tree, RowOfKind(tree, tIDBAlbumRoot)));
    ASSERT_TRUE(Open(tree, RowOfKind(tree, tIDBKeywordKatRoot)));
    const QString albums = tree->GetItem(RowOfKind(tree, tIDBAlbumRoot))->Item->Caption();
    const QString categories = tree->GetItem(RowOfKind(tree, tIDBKeywordKatRoot))->Item->Caption();
    ASSERT_EQ(categories, QStringLiteral("Stichwortkategorien"));
    const int albumB = Album(QStringLiteral("AlbumB")).ID;
    const int katZwei = Category(QStringLiteral("KatZwei")).ID;

    const std::vector<TMenuEntry> albumEntries = {{QStringLiteral("Aktualisieren")},
                                                  {QStringLiteral("-")},
                                                  {QStringLiteral("Album anlegen …")},
                                                  {QStringLiteral("Album bearbeiten …")},
                                                  {QStringLiteral("Album löschen")}};
    const std::vector<TMenuEntry> categoryEntries = {{QStringLiteral("Aktualisieren")},
                                                     {QStringLiteral("-")},
                                                     {QStringLiteral("Kategorie anlegen …")},
                                                     {QStringLiteral("Kategorie bearbeiten …")},
                                                     {QStringLiteral("Kategorie löschen")}};
    // The dialogs: the edit shows the right-clicked row's name and is left; a new one is named.
    auto editShows = [](const QString &AName) {
        return [AName](TForm *AForm) {
            if (auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm)) {
                EXPECT_EQ(dlg->EdtName()->Text(), AName);
            } else if (auto *kat = dynamic_cast<TfrmKeywordCategory *>(AForm)) {
                EXPECT_EQ(kat->EdtName()->Text(), AName);
            } else {
                ADD_FAILURE() << "another dialog";
            }
            return int(mrCancel);
        };
    };
    auto addUnder = [](const QString &AParent, const QString &AName) {
        return [AParent, AName](TForm *AForm) {
            if (auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm)) {
                EXPECT_EQ(dlg->Mode(), famInsert);
                EXPECT_EQ(dlg->ParentAlbum() ? dlg->ParentAlbum()->Caption() : QString(), AParent);
                Type(dlg->EdtName(), AName);
                dlg->BtnOk()->Click();
            } else if (auto *kat = dynamic_cast<TfrmKeywordCategory *>(AForm)) {
                EXPECT_EQ(kat->Mode(), kcmInsert);
                EXPECT_EQ(kat->ParentCategory() ? kat->ParentCategory()->Caption() : QString(),
                          AParent);
                kat->EdtName()->SetText(AName);
                kat->BtnOk()->Click();
            }
            // OK waits for the catalogue's answers, as the modal loop does.
            testenv::WaitUntil([&] { return AForm->ModalResult() != mrNone; }, 20000);
            return AForm->ModalResult();
        };
    };
    const struct
    {
        const char *Name;
        QString Marked, RightClicked;
        std::vector<TMenuEntry> Entries;
        QString Entry;                      // empty: nothing chosen
        std::function<int(TForm *)> Dialog; // nullptr: no dialog may open
        std::function<bool()> Done;         // the catalogue's rows once the command has acted
    } cases[] = {
        {"album edit", albumA, QStringLiteral("AlbumB"), albumEntries,
         QStringLiteral("Album bearbeiten …"), editShows(QStringLiteral("AlbumB")),
         [&] { return Album(QStringLiteral("AlbumB")).Found; }},
        {"album add", albumA, QStringLiteral("AlbumB"), albumEntries,
         QStringLiteral("Album anlegen …"), addUnder(QStringLiteral("AlbumB"), "Neu unter B"),
         [&] { return Album(QStringLiteral("Neu unter B")).Parent == albumB; }},
        {"album delete", albumA, QStringLiteral("AlbumB"), albumEntries,
         QStringLiteral("Album löschen"), nullptr,
         [&] {
             return !Album(QStringLiteral("AlbumB")).Found &&
                    !Album(QStringLiteral("AlbumB-Kind")).Found && Album(albumA).Found &&
                    Album(QStringLiteral("Sub")).Found;
         }},
        {"category edit, the root marked", categories, QStringLiteral("KatZwei"), categoryEntries,
         QStringLiteral("Kategorie bearbeiten …"), editShows(QStringLiteral("KatZwei")),
         [&] { return Category(QStringLiteral("KatZwei")).Found; }},
        {"category add", katEins, QStringLiteral("KatZwei"), categoryEntries,
         QStringLiteral("Kategorie anlegen …"), addUnder(QStringLiteral("KatZwei"), "Neu unter 2"),
         [&] { return Category(QStringLiteral("Neu unter 2")).Parent == katZwei; }},
        {"category delete", katEins, QStringLiteral("KatZwei"), categoryEntries,
         QStringLiteral("Kategorie löschen"), nullptr,
         [&] {
             return !Category(QStringLiteral("KatZwei")).Found &&
                    !Category(QStringLiteral("KatZwei-Kind")).Found && Category(katEins).Found &&
                    Category(QStringLiteral("Städte")).Found;
         }},
        {"no album",
         albumA,
         QStringLiteral("Ohne Fotoalbum"),
         {{QStringLiteral("Aktualisieren")},
          {QStringLiteral("-")},
          {QStringLiteral("Album anlegen …"), false},
          {QStringLiteral("Album bearbeiten …"), false},
          {QStringLiteral("Album löschen"), false}},
         QString(),
         nullptr,
         nullptr},
        {"no category",
         katEins,
         QStringLiteral("Ohne Kategorie"),
         {{QStringLiteral("Aktualisieren")},
          {QStringLiteral("-")},
          {QStringLiteral("Kategorie anlegen …"), false},
          {QStringLiteral("Kategorie bearbeiten …"), false},
          {QStringLiteral("Kategorie löschen"), false}},
         QString(),
         nullptr,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Click(tree, c.Marked));
        const int before = FDialogs;
        Answer(c.Dialog);
        QMenu *menu = RightClick(tree, c.RightClicked);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(tree->AktivItem(), RowOf(tree, c.RightClicked)) << "the row is marked";
        EXPECT_EQ(ActiveCaption(*main), c.RightClicked);
        EXPECT_EQ(EntriesOf(menu), c.Entries);
        if (c.Entry.isEmpty()) {
            testscreens::Save(
                menu, QStringLiteral("dlgMain_popup_tree_") +
                          QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('_')));
            main->DBTree()->PopupMenu()->ClosePopup();
            continue;
        }
        if (c.Dialog == nullptr)
            testscreens::Save(main.get(), QStringLiteral("dlgMain_tree_right_clicked_") +
                                              testcat::SystemName(GetParam()));
        Choose(menu, c.Entry);
        if (c.Dialog) {
            EXPECT_TRUE(testenv::WaitUntil([&] { return FDialogs == before + 1; }, 20000));
        }
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return main->Worker()->WorkerTodoCount() == 0 && c.Done(); }, 20000));
        EXPECT_EQ(FDialogs, before + (c.Dialog ? 1 : 0));
    }
    EXPECT_LT(RowOf(tree, QStringLiteral("AlbumB")), 0);
    EXPECT_GE(RowOf(tree, albumA), 0);
    EXPECT_LT(RowOf(tree, QStringLiteral("KatZwei")), 0);
    EXPECT_GE(RowOf(tree, katEins), 0);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

JOV_MAINWIN_SYSTEMS(TreeContextMenu);

} // namespace
