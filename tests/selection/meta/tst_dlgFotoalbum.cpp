// The album dialog over catalogues on the real servers (MariaDB, embedded Firebird): a meta album
// made in the dialog on camera model, shooting-date range and focal-length range collects exactly
// the matching images of a later import through the catalogue writer, the catalogue lists them
// under the album, the criteria come back unchanged when the album is edited, the proposals of
// the names, the checks of OK, the shared-criteria warning, and a damaged stored description.

#include "dlgFotoalbum.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDataFotoAlbum.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLMetaDocument.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLSQLStatement.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVDateTimePicker.h"
#include "claJOVFlatTreeView.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVMetaDataView.h"
#include "claJOVMetaDataViewItem.h"
#include "claJOVMetaDataViewItemVirtual.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQExif.h"
#include "claZQGeneralDBQuery.h"
#include "claZQJPEGImage.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "uFormat.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using testcat::System;
using testcat::TSeededCatalogue;
using X = TJOVDLMetaXMLDeskription;

namespace {

const QString kUser = QStringLiteral("jov-importer");

QStringList ErrorTexts()
{
    QStringList texts;
    for (const TDialogRequest &r : testenv::Dialogs())
        if (r.Kind == QLatin1String("TfrmError"))
            texts << r.Text;
    return texts;
}

QString Jpeg(const QString &ARelative)
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/") + ARelative;
}

class AlbumDialog : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FDLOptionen);
        FDLOptionen.SetDBUser(kUser);
        FDLOptionen.SetClientIdent(QStringLiteral("album test"));
        FDLOptionen.SetLoadImageSize(300);
        FDLOptionen.SetCompressionImage(80);
        FDLOptionen.SetLoadThumbSize(80);
        FDLOptionen.SetCompressionThumbnail(70);
        FDLOptionen.SetMetaHistogramCutMin(0.002);
        FDLOptionen.SetMetaHistogramCutMax(0.002);
        FDLOptionen.SetMetaConnectAktiv(true);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FDLOptionen, Threads());
        ASSERT_EQ(0, FQuery->ConnectDB());
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
        LoadTexts(FLanguage);
        FExec = std::make_unique<TJOVDLWorkerThreadDB>(&FDLOptionen);
        ASSERT_TRUE(FExec->ConnectDB());
    }

    void TearDown() override
    {
        if (FExec)
            FExec->DisConnectDB();
    }
    // Whether the catalogue query's threads run, as in the program; off, its reads answer at once.
    virtual bool Threads() const { return false; }

    // The album root with the albums of the catalogue as it is now, as the catalogue tree shows
    // them after a reload.
    TJOVDLDataTreeItem *AlbumRoot()
    {
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        EXPECT_EQ(0, FQuery->DoImageTreeQuery(&init));
        return FQuery->DataTree()->RootNode()->FindChild(tIDBAlbumRoot, {});
    }

    std::unique_ptr<TfrmFotoalbum> Dialog()
    {
        auto dialog =
            std::make_unique<TfrmFotoalbum>(nullptr, &FLanguage, &FOptionen, FQuery.get(), nullptr);
        return dialog;
    }

    template <typename T> T *Add(TfrmFotoalbum &ADialog, int AKind)
    {
        TJOVMetaDataViewItem *row = ADialog.MetaDataView()->AddItem();
        row->ChooseItemTyp(AKind);
        return dynamic_cast<T *>(row->Criterion());
    }

    // As the user types into the name field: every key proposes the criteria name again.
    static void TypeName(TfrmFotoalbum &ADialog, const QString &AName)
    {
        ADialog.EdtName()->SetText(QString());
        QTest::keyClicks(ADialog.EdtName()->Editor(), AName);
    }

    // The album task the main window queues from the dialog's results, run by the catalogue
    // writer of the worker.
    int AddAlbum(const TfrmFotoalbum &ADialog)
    {
        TJOVDLWorkerTaskDBAlbumAdd task;
        task.SetName(ADialog.AlbumName());
        task.SetBeschreibung(ADialog.Beschreibung());
        task.SetMetaName(ADialog.MetaName());
        task.SetMetaData(ADialog.MetaData());
        EXPECT_EQ(FExec->DoDBAlbumAdd(&task), 0);
        return task.ID();
    }

    QSet<int> AlbumImages(int AAlbumID)
    {
        QSet<int> ids;
        auto q = JOVDLOpenSQL(
            FSeed->Con, TJOVDLSQLStatement(QStringLiteral("SELECT IMAGE_ID FROM JOV_ALBUM_IMAGE "
                                                          "WHERE ALBUM_ID = :ID:"))
                            .AddInteger(QStringLiteral("ID"), AAlbumID));
        for (; !q->Eof(); q->Next())
            ids.insert(q->FieldAsInteger(QStringLiteral("IMAGE_ID")));
        return ids;
    }

    void Pump()
    {
        for (int guard = 0; guard < 1000 && FQuery->ListThread()->RunCycle(); ++guard) {
        }
    }

    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FDLOptionen;
    TJOVOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<TJOVDLWorkerThreadDB> FExec;
};

} // namespace

TEST_P(AlbumDialog, MetaAlbumCollectsExactlyTheMatchingImports)
{
    // The camera of the two iPhone 4S pictures, as the catalogue lists cameras once some picture
    // of it was imported.
    const QString iphone = Jpeg(QStringLiteral("gps/deb-goexif__has-lens-info.jpg"));
    TZQJPEGImage probe;
    probe.LoadFromFile(iphone);
    ASSERT_TRUE(probe.Exif() && probe.Exif()->HasExif());
    const QString maker = probe.Exif()->Manufacturer();
    const QString camera = probe.Exif()->Modell();
    FSeed->Seed->AddManufacturer("MkIPhone", maker);
    FSeed->Seed->AddModel("MdIPhone", "MkIPhone", camera);

    // A new album: proposed names, then the criteria.
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    dialog->SetBeschreibung(QString());
    TJOVDLDataTreeItem *albums = AlbumRoot();
    ASSERT_NE(albums, nullptr);
    dialog->SetParentAlbum(albums);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Neues Fotoalbum"));
    EXPECT_EQ(dialog->EdtName()->Text(), QStringLiteral("Neues Album"));
    EXPECT_EQ(dialog->MetaDataView()->MetaName(), QStringLiteral("Kriterien Neues Album"));
    TypeName(*dialog, QStringLiteral("iPhone am Nachmittag"));
    EXPECT_EQ(dialog->MetaDataView()->MetaName(), QStringLiteral("Kriterien iPhone am Nachmittag"));

    auto *model = Add<TJOVMetaDataViewItemModel>(*dialog, X::idModel);
    ASSERT_NE(model, nullptr);
    const int at = model->Model()->IndexOf(maker + " - " + camera);
    ASSERT_GE(at, 0) << model->Model()->Items().join(',').toStdString();
    model->Model()->SetItemIndex(at);
    auto *date = Add<TJOVMetaDataViewItemShootingDate>(*dialog, X::idShootingDate);
    date->SetMinValue(EncodeDate(2014, 9, 1) + (15 * 3600) / 86400.0);
    date->SetMaxValue(EncodeDate(2014, 9, 1) + (15 * 3600 + 30 * 60) / 86400.0);
    auto *focal = Add<TJOVMetaDataViewItemFocalLength>(*dialog, X::idFocalLength);
    focal->MinFocalLength()->SetValue(4);
    focal->MaxFocalLength()->SetValue(30);
    dialog->MemBeschreibung()->SetText(QStringLiteral("Nur 4 bis 30 mm, 01.09.2014 15:00-15:30"));
    dialog->show();
    testscreens::Save(dialog.get(), "TfrmFotoalbum");
    ASSERT_TRUE(dialog->btnOkClick());
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_EQ(dialog->AlbumName(), QStringLiteral("iPhone am Nachmittag"));
    const int narrow = AddAlbum(*dialog);
    ASSERT_GT(narrow, 0);
    const QString narrowName = dialog->MetaName();
    const QString narrowData = dialog->MetaData();

    // A second album on the model alone, both days and every focal length.
    auto wide = Dialog();
    wide->SetMode(famInsert);
    wide->SetParentAlbum(albums);
    TypeName(*wide, QStringLiteral("iPhone an beiden Tagen"));
    auto *wideModel = Add<TJOVMetaDataViewItemModel>(*wide, X::idModel);
    wideModel->Model()->SetItemIndex(wideModel->Model()->IndexOf(maker + " - " + camera));
    auto *wideDate = Add<TJOVMetaDataViewItemShootingDate>(*wide, X::idShootingDate);
    wideDate->SetMinValue(EncodeDate(2012, 12, 23));
    wideDate->SetMaxValue(EncodeDate(2014, 9, 1) + (23 * 3600 + 59 * 60 + 59) / 86400.0);
    ASSERT_TRUE(wide->btnOkClick());
    const int whole = AddAlbum(*wide);
    ASSERT_GT(whole, 0);

    // Both 4.28 mm: the narrow album's time of day leaves the earlier one out.
    const QString at1503 =
        QStringLiteral("gps/deb-goexif__has-lens-info.jpg");          // 01.09.2014 15:03:47
    const QString at1447 = QStringLiteral("gps/npm-exif__test2.jpg"); // 23.12.2012 14:47:49

    // The import: every picture of two folders; the ones that cannot be imported do not count.
    // The two iPhone pictures go first: another file of the folder holds the same picture as the
    // later one under other EXIF values, and only the first of them is taken.
    QMap<QString, int> imported;
    auto import = [&](const QString &ARelative) {
        TJOVDLWorkerTaskDBAddImage task;
        task.SetFileName(Jpeg(ARelative));
        if (FExec->DoDBAddImage(&task) == 0)
            imported[ARelative] = task.ImageID();
    };
    import(at1503);
    import(at1447);
    for (const char *folder : {"gps", "camera"}) {
        const QDir dir(Jpeg(QLatin1String(folder)));
        for (const QString &name : dir.entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files)) {
            const QString relative = QLatin1String(folder) + "/" + name;
            if (relative != at1503 && relative != at1447)
                import(relative);
        }
    }
    ASSERT_TRUE(imported.contains(at1503));
    ASSERT_TRUE(imported.contains(at1447));
    ASSERT_GT(imported.size(), 20);
    EXPECT_EQ(AlbumImages(narrow), QSet<int>{imported[at1503]});
    EXPECT_EQ(AlbumImages(whole), (QSet<int>{imported[at1503], imported[at1447]}));

    // The catalogue lists them under the album.
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBAlbumItem);
    params.SetID(whole);
    ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
    Pump();
    EXPECT_EQ(FQuery->DataList()->Count(), 2);

    // Editing the album shows the stored criteria unchanged.
    TJOVDLDataFotoAlbum stored;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData(narrow, &stored));
    EXPECT_EQ(stored.MetaName(), narrowName);
    EXPECT_EQ(stored.MetaData(), narrowData);
    // The reload of the tree frees the nodes the first dialogs point at: they go first.
    dialog.reset();
    wide.reset();
    auto edit = Dialog();
    edit->SetMode(famEdit);
    edit->SetParentAlbum(AlbumRoot());
    edit->SetAlbumName(stored.Name());
    edit->SetBeschreibung(stored.Beschreibung());
    edit->SetMetaName(stored.MetaName());
    edit->SetMetaData(stored.MetaData());
    EXPECT_EQ(edit->Caption(), QStringLiteral("Fotoalbum bearbeiten"));
    EXPECT_FALSE(edit->MetaDataView()->Warnung());
    const auto rows = edit->MetaDataView()->Items();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->ItemTyp(), X::idModel);
    EXPECT_EQ(rows[1]->ItemTyp(), X::idShootingDate);
    EXPECT_EQ(rows[2]->ItemTyp(), X::idFocalLength);
    EXPECT_EQ(edit->MetaDataView()->MetaData(), narrowData);
    EXPECT_EQ(edit->MemBeschreibung()->Text(),
              QStringLiteral("Nur 4 bis 30 mm, 01.09.2014 15:00-15:30"));

    // A changed range is stored with the album, and a rename only in letter case is allowed.
    auto *storedFocal = dynamic_cast<TJOVMetaDataViewItemFocalLength *>(rows[2]->Criterion());
    storedFocal->MinFocalLength()->SetValue(3);
    edit->EdtName()->SetText(QStringLiteral("IPHONE AM NACHMITTAG"));
    ASSERT_TRUE(edit->btnOkClick());
    TJOVDLWorkerTaskDBAlbumEdit change;
    change.SetID(narrow);
    change.SetName(edit->AlbumName());
    change.SetBeschreibung(edit->Beschreibung());
    change.SetMetaName(edit->MetaName());
    change.SetMetaData(edit->MetaData());
    ASSERT_EQ(FExec->DoDBAlbumEdit(&change), 0);
    const QString changed = FQuery->DB()->Catalogs()->SelectMetaData(narrowName);
    EXPECT_NE(changed, narrowData);
    EXPECT_EQ(changed, edit->MetaData());
    TJOVDLMetaDocument doc;
    doc.LoadFromText(changed);
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.Criteria()[2].Values, (QStringList{"3", "30"}));
    EXPECT_TRUE(ErrorTexts().isEmpty()) << ErrorTexts().join('\n').toStdString();
}

TEST_P(AlbumDialog, NamesChecksWarningAndADamagedDescription)
{
    // Two albums share one description; a third description is damaged in the catalogue.
    const QByteArray shared =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>Geteilt</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>35</a><b>50</b></element></elemente></metadata>";
    FSeed->Seed->AddMeta("MetaShared", QStringLiteral("Geteilt"), shared);
    FSeed->Seed->AddAlbum("AlShared1", "U1", QStringLiteral("Erstes"), {}, nullptr, "MetaShared");
    FSeed->Seed->AddAlbum("AlShared2", "U1", QStringLiteral("Zweites"), {}, nullptr, "MetaShared");
    FSeed->Seed->AddMeta("MetaBroken", QStringLiteral("Kaputt"), "<metadata><elemente><element");
    FSeed->Seed->AddAlbum("AlPlain", "U1", QStringLiteral("Äpfel"), {});
    const QByteArray single =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>Einzeln</name>"
        "<elemente><element typ=\"LIGHTNESS\"><a>77</a><b>11</b></element></elemente></metadata>";
    FSeed->Seed->AddMeta("MetaSingle", QStringLiteral("Einzeln"), single);
    FSeed->Seed->AddAlbum("AlSingle", "U1", QStringLiteral("Einzelalbum"), {}, nullptr,
                          "MetaSingle");
    TJOVDLDataTreeItem *albums = AlbumRoot();
    ASSERT_NE(albums, nullptr);

    // OK refuses an empty name, criteria without a name and a name in use under the parent.
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    dialog->SetParentAlbum(albums);
    dialog->EdtName()->SetText(QString());
    EXPECT_FALSE(dialog->btnOkClick());
    EXPECT_EQ(ErrorTexts(),
              QStringList{QStringLiteral("Bitte einen Namen für das Album eingeben.")});
    dialog->EdtName()->SetText(QStringLiteral("zweites"));
    EXPECT_FALSE(dialog->btnOkClick());
    EXPECT_EQ(ErrorTexts().value(1),
              QStringLiteral("Ein Album mit dem Namen „zweites“ gibt es hier schon."));
    dialog->EdtName()->SetText(QStringLiteral("Drittes"));
    Add<TJOVMetaDataViewItemOwner>(*dialog, X::idOwner);
    dialog->MetaDataView()->NameBox()->SetText(QString());
    EXPECT_FALSE(dialog->btnOkClick());
    EXPECT_EQ(ErrorTexts().value(2), QStringLiteral("Die Kriterien brauchen einen Namen."));
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    ASSERT_EQ(ErrorTexts().size(), 3);

    // Typing the name of a stored description loads it and warns that it is shared; a damaged
    // one gives an error and leaves the rows.
    QTest::keyClicks(dialog->MetaDataView()->NameBox()->Editor(), QStringLiteral("geteilt"));
    EXPECT_TRUE(dialog->MetaDataView()->Warnung());
    ASSERT_EQ(dialog->MetaDataView()->Items().size(), 1u);
    EXPECT_EQ(dialog->MetaDataView()->Items()[0]->ItemTyp(), X::idFocalLength);
    dialog->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(dialog->MetaDataView()->NameBox()->Editor(), QStringLiteral("Kaputt"));
    EXPECT_EQ(
        ErrorTexts().mid(3),
        QStringList{QStringLiteral(
            "Die Beschreibung der Kriterien ist beschädigt und konnte nicht gelesen werden.")});
    ASSERT_EQ(dialog->MetaDataView()->Items().size(), 1u);
    dialog->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(dialog->MetaDataView()->NameBox()->Editor(), QStringLiteral("Neu"));
    EXPECT_FALSE(dialog->MetaDataView()->Warnung());
    EXPECT_EQ(dialog->MetaDataView()->Items().size(), 1u);
    // A name without criteria is taken with an empty description.
    dialog->MetaDataView()->ClearItems();
    EXPECT_TRUE(dialog->btnOkClick());
    EXPECT_EQ(dialog->MetaName(), QStringLiteral("Neu"));
    EXPECT_TRUE(dialog->MetaData().isEmpty());

    // Editing an album whose description is shared: the warning, and the name stays.
    TJOVDLDataFotoAlbum data;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData((*FSeed->Seed)["AlShared1"], &data));
    auto edit = Dialog();
    edit->SetMode(famEdit);
    edit->SetParentAlbum(albums);
    edit->SetAlbumName(data.Name());
    edit->SetBeschreibung(data.Beschreibung());
    edit->SetMetaName(data.MetaName());
    edit->SetMetaData(data.MetaData());
    EXPECT_TRUE(edit->MetaDataView()->Warnung());
    TypeName(*edit, QStringLiteral("Erstes neu"));
    EXPECT_EQ(edit->MetaDataView()->MetaName(), QStringLiteral("Geteilt"));
    edit->show();
    testscreens::Save(edit.get(), "TfrmFotoalbum_shared");

    // Choosing another stored description while editing loads it and warns, as another album
    // uses it; the album's own shared one warns as well; a new name does not.
    QComboBox *names = edit->MetaDataView()->NameBox()->Editor();
    edit->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(names, QStringLiteral("Einzeln"));
    EXPECT_TRUE(edit->MetaDataView()->Warnung());
    ASSERT_EQ(edit->MetaDataView()->Items().size(), 1u);
    EXPECT_EQ(edit->MetaDataView()->Items()[0]->ItemTyp(), X::idLightness);
    edit->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(names, QStringLiteral("Geteilt"));
    EXPECT_TRUE(edit->MetaDataView()->Warnung());
    EXPECT_EQ(edit->MetaDataView()->Items()[0]->ItemTyp(), X::idFocalLength);
    QTest::keyClicks(names, QStringLiteral(" 2"));
    EXPECT_FALSE(edit->MetaDataView()->Warnung());

    // The only album of its description: no warning for its own name.
    TJOVDLDataFotoAlbum alone;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData((*FSeed->Seed)["AlSingle"], &alone));
    auto own = Dialog();
    own->SetMode(famEdit);
    own->SetParentAlbum(albums);
    own->SetAlbumName(alone.Name());
    own->SetBeschreibung(alone.Beschreibung());
    own->SetMetaName(alone.MetaName());
    own->SetMetaData(alone.MetaData());
    EXPECT_FALSE(own->MetaDataView()->Warnung());
    own->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(own->MetaDataView()->NameBox()->Editor(), QStringLiteral("Einzeln"));
    EXPECT_FALSE(own->MetaDataView()->Warnung());
    // Its name follows the album name again, as no other album shares it.
    TypeName(*own, QStringLiteral("Umbenannt"));
    EXPECT_EQ(own->MetaDataView()->MetaName(), QStringLiteral("Kriterien Umbenannt"));

    // Editing an album without description: prefix and album name without a blank, fixed.
    TJOVDLDataFotoAlbum plain;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData((*FSeed->Seed)["AlPlain"], &plain));
    auto apples = Dialog();
    apples->SetMode(famEdit);
    apples->SetParentAlbum(albums);
    apples->SetAlbumName(plain.Name());
    apples->SetBeschreibung(plain.Beschreibung());
    apples->SetMetaName(plain.MetaName());
    apples->SetMetaData(plain.MetaData());
    EXPECT_EQ(apples->MetaDataView()->MetaName(), QStringLiteral("KriterienÄpfel"));
    TypeName(*apples, QStringLiteral("ÄPFEL"));
    EXPECT_EQ(apples->MetaDataView()->MetaName(), QStringLiteral("KriterienÄpfel"));
    // Only the letter case changed: no clash with itself.
    EXPECT_TRUE(apples->btnOkClick());
    EXPECT_EQ(apples->AlbumName(), QStringLiteral("ÄPFEL"));
}

TEST_P(AlbumDialog, TextsThatBreakPastedSqlAreStoredAsTyped)
{
    // Album name, criteria name, file-name pattern and owner with quote, backslash, percent and
    // a colon-delimited word: stored and read back exactly.
    const QString hostile = QStringLiteral("50% O'Brien\\ :NAME: ");
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    dialog->SetParentAlbum(AlbumRoot());
    TypeName(*dialog, hostile + QStringLiteral("Album"));
    auto *pattern = Add<TJOVMetaDataViewItemFilenameMatch>(*dialog, X::idFilenameMatch);
    pattern->Match()->SetText(hostile + QStringLiteral("*?"));
    auto *owner = Add<TJOVMetaDataViewItemOwner>(*dialog, X::idOwner);
    owner->Owner()->SetText(TSeededCatalogue::kOBrien);
    ASSERT_TRUE(dialog->btnOkClick());
    EXPECT_EQ(dialog->MetaName(), QStringLiteral("Kriterien") + " " + hostile + "Album");
    const int album = AddAlbum(*dialog);
    ASSERT_GT(album, 0);

    TJOVDLDataFotoAlbum stored;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData(album, &stored));
    EXPECT_EQ(stored.Name(), hostile + "Album");
    EXPECT_EQ(stored.MetaName(), dialog->MetaName());
    EXPECT_EQ(stored.MetaData(), dialog->MetaData());
    TJOVDLMetaDocument doc;
    doc.LoadFromText(stored.MetaData());
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.Criteria()[0].Values, (QStringList{hostile + "*?", "False"}));
    EXPECT_EQ(doc.Criteria()[1].Values, QStringList{TSeededCatalogue::kOBrien});

    // The owner list offers the catalogue's users, the current one chosen.
    auto edit = Dialog();
    auto *fresh = Add<TJOVMetaDataViewItemOwner>(*edit, X::idOwner);
    EXPECT_GE(fresh->Owner()->IndexOf(TSeededCatalogue::kOBrien), 0);
    EXPECT_EQ(fresh->Owner()->Text(), kUser);
}

// The developer aid "Test XML-Save" is on no user path: the button stays hidden when the dialog
// shows. Its handler writes the criteria description into the file chosen in its save dialog and
// reads the rows back from that file: the file holds the description, the rows are the same
// afterwards. A cancelled choice writes nothing; a file that cannot be made is reported and the
// rows stay.
TEST_P(AlbumDialog, TheHiddenXmlSaveWritesTheCriteriaAndReadsThemBack)
{
    std::vector<TDialogRequest> seen;
    std::deque<QString> paths;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        seen.push_back(r);
        if (!r.Choose || paths.empty())
            return r.Choose ? int(mrCancel) : TDialogs::DefaultAnswer(r.Buttons);
        r.Choose(paths.front());
        paths.pop_front();
        return int(mrOk);
    });
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    dialog->SetParentAlbum(AlbumRoot());
    auto *focal = Add<TJOVMetaDataViewItemFocalLength>(*dialog, X::idFocalLength);
    focal->MinFocalLength()->SetValue(20);
    focal->MaxFocalLength()->SetValue(30);
    Add<TJOVMetaDataViewItemOwner>(*dialog, X::idOwner);
    dialog->MetaDataView()->NameBox()->SetText(QStringLiteral("Brennweite 20–30 mm"));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->Button1()->Caption(), QStringLiteral("Test XML-Save"));
    EXPECT_FALSE(dialog->Button1()->isVisible()) << "no user reaches it";
    const QString before = dialog->MetaDataView()->MetaData();
    ASSERT_FALSE(before.isEmpty());
    const std::size_t rows = dialog->MetaDataView()->Items().size();

    struct Case
    {
        const char *Name;
        QString Path; // empty: the choice is cancelled
        bool Written;
    } cases[] = {
        {"a new file", testenv::TempFolder() + QStringLiteral("kriterien.xml"), true},
        {"cancelled", QString(), false},
        {"a folder that is not there", testenv::TempFolder() + QStringLiteral("fehlt/k.xml"),
         false},
    };
    for (const Case &c : cases) {
        seen.clear();
        if (!c.Path.isEmpty())
            paths = {c.Path};
        dialog->Button1Click();
        ASSERT_FALSE(seen.empty()) << c.Name;
        EXPECT_EQ(seen.front().Kind, QStringLiteral("TSaveDialog")) << c.Name;
        EXPECT_EQ(seen.front().Filter, QStringLiteral("*.xml|*.xml")) << c.Name;
        EXPECT_EQ(QFile::exists(c.Path), c.Written) << c.Name;
        if (c.Written) {
            QFile file(c.Path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before.toLatin1()) << c.Name;
            EXPECT_EQ(seen.size(), 1u) << c.Name << ": no box";
        }
        if (!c.Path.isEmpty() && !c.Written) {
            EXPECT_GE(seen.size(), 2u) << c.Name << ": the failure is reported";
        }
        EXPECT_EQ(dialog->MetaDataView()->Items().size(), rows) << c.Name;
        EXPECT_EQ(dialog->MetaDataView()->MetaData(), before) << c.Name;
        EXPECT_EQ(dialog->ModalResult(), mrNone) << c.Name;
    }
}

namespace {

class AlbumDialogLate : public AlbumDialog
{
protected:
    bool Threads() const override { return true; }
};

} // namespace

// Editing an album: whether its criteria are shared comes from the read thread. A criteria name
// shared with another album stays as it is, whether the album name is typed before or after that
// answer arrived; the name of criteria the album has alone follows the typed album name in both
// cases.
TEST_P(AlbumDialogLate, SharedCriteriaKeepTheirNameWhenTheCountArrivesLate)
{
    const QString sharedName = QStringLiteral("Gemeinsam 'Ä'\\");
    const QByteArray doc =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>x</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>35</a><b>50</b></element></elemente></metadata>";
    FSeed->Seed->AddMeta("MetaLate", sharedName, doc);
    FSeed->Seed->AddAlbum("AlLate1", "U1", QStringLiteral("Erstes"), {}, nullptr, "MetaLate");
    FSeed->Seed->AddAlbum("AlLate2", "U1", QStringLiteral("Zweites"), {}, nullptr, "MetaLate");
    FSeed->Seed->AddMeta("MetaLateOwn", QStringLiteral("Eigen"), doc);
    FSeed->Seed->AddAlbum("AlLateOwn", "U1", QStringLiteral("Eigenes"), {}, nullptr, "MetaLateOwn");
    const struct Case
    {
        const char *Album;
        bool TypeBeforeTheAnswer;
        bool Shared;
        QString Expected;
    } cases[] = {
        {"AlLate1", true, true, sharedName},
        {"AlLate1", false, true, sharedName},
        {"AlLateOwn", true, false, QStringLiteral("Kriterien Umbenannt")},
        {"AlLateOwn", false, false, QStringLiteral("Kriterien Umbenannt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Album) + (c.TypeBeforeTheAnswer ? " typed first" : ""));
        TJOVDLDataFotoAlbum data;
        ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData((*FSeed->Seed)[c.Album], &data));
        auto edit = Dialog();
        edit->SetMode(famEdit);
        edit->SetAlbumName(data.Name());
        edit->SetBeschreibung(data.Beschreibung());
        edit->SetMetaName(data.MetaName());
        edit->SetMetaData(data.MetaData());
        bool decided = false;
        edit->MetaDataView()->AfterWarning([&decided] { decided = true; });
        if (c.TypeBeforeTheAnswer) {
            ASSERT_FALSE(decided);
            TypeName(*edit, QStringLiteral("Umbenannt"));
        }
        ASSERT_TRUE(testenv::WaitUntil([&] { return decided; }, 10000));
        if (!c.TypeBeforeTheAnswer)
            TypeName(*edit, QStringLiteral("Umbenannt"));
        // The name typed last is decided as well.
        auto settled = std::make_shared<bool>(false);
        edit->MetaDataView()->AfterWarning([settled] { *settled = true; });
        ASSERT_TRUE(testenv::WaitUntil([&] { return *settled; }, 10000));
        EXPECT_EQ(edit->MetaDataView()->Warnung(), c.Shared);
        EXPECT_EQ(edit->MetaDataView()->MetaName(), c.Expected);
        EXPECT_TRUE(edit->btnOkClick());
        EXPECT_EQ(edit->MetaName(), c.Expected);
    }
}

// A new album given the name of stored criteria: OK pressed before those criteria arrived waits
// for them and then takes them, never the rows the dialog had before.
TEST_P(AlbumDialogLate, OkWaitsForTheCriteriaStoredUnderTheTypedName)
{
    const QString name = QStringLiteral("Vorlage 'Ü'\\");
    FSeed->Seed->AddMeta(
        "MetaLateIns", name,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>x</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>35</a><b>50</b></element></elemente></metadata>");
    FSeed->Seed->AddAlbum("AlLateIns", "U1", QStringLiteral("Vorlagenalbum"), {}, nullptr,
                          "MetaLateIns");
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    auto settled = std::make_shared<bool>(false);
    dialog->MetaDataView()->AfterWarning([settled] { *settled = true; });
    ASSERT_TRUE(testenv::WaitUntil([&] { return *settled; }, 10000));
    Add<TJOVMetaDataViewItemOwner>(*dialog, X::idOwner);

    dialog->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(dialog->MetaDataView()->NameBox()->Editor(), name);
    EXPECT_FALSE(dialog->btnOkClick());
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    ASSERT_TRUE(testenv::WaitUntil([&] { return dialog->ModalResult() == mrOk; }, 10000));
    EXPECT_TRUE(dialog->MetaDataView()->Warnung());
    EXPECT_EQ(dialog->MetaName(), name);
    ASSERT_EQ(dialog->MetaDataView()->Items().size(), 1u);
    EXPECT_EQ(dialog->MetaDataView()->Items()[0]->ItemTyp(), X::idFocalLength);
    EXPECT_EQ(dialog->MetaData(), dialog->MetaDataView()->MetaData());
}

// A new album given the name of stored criteria, and at once a row of the user's own before those
// criteria arrived from the read thread: the stored rows come in above the user's row, which
// stays; a row the dialog had before the name was typed gives way as ever. OK takes both rows,
// and so does the album stored from them.
TEST_P(AlbumDialogLate, ARowAddedBeforeTheStoredCriteriaArriveIsKept)
{
    const QString name = QStringLiteral("Vorlage frueh 'O'\\");
    FSeed->Seed->AddMeta(
        "MetaEarly", name,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>x</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>35</a><b>50</b></element></elemente></metadata>");
    FSeed->Seed->AddAlbum("AlEarly", "U1", QStringLiteral("Frühes Album"), {}, nullptr,
                          "MetaEarly");
    auto dialog = Dialog();
    dialog->SetMode(famInsert);
    auto settled = std::make_shared<bool>(false);
    dialog->MetaDataView()->AfterWarning([settled] { *settled = true; });
    ASSERT_TRUE(testenv::WaitUntil([&] { return *settled; }, 10000));
    Add<TJOVMetaDataViewItemOwner>(*dialog, X::idOwner);

    dialog->MetaDataView()->NameBox()->SetText(QString());
    QTest::keyClicks(dialog->MetaDataView()->NameBox()->Editor(), name);
    // The answer is handed over on this thread's event loop, which has not run since.
    ASSERT_TRUE(dialog->MetaDataView()->Deciding());
    Add<TJOVMetaDataViewItemISOSpeed>(*dialog, X::idISOSpeed);
    auto decided = std::make_shared<bool>(false);
    dialog->MetaDataView()->AfterWarning([decided] { *decided = true; });
    ASSERT_TRUE(testenv::WaitUntil([&] { return *decided; }, 10000));

    EXPECT_TRUE(dialog->MetaDataView()->Warnung());
    std::vector<int> kinds;
    for (TJOVMetaDataViewItem *row : dialog->MetaDataView()->Items())
        kinds.push_back(row->ItemTyp());
    EXPECT_EQ(kinds, (std::vector<int>{X::idFocalLength, X::idISOSpeed}));
    dialog->EdtName()->SetText(QStringLiteral("Spätes Album"));
    ASSERT_TRUE(dialog->btnOkClick());
    const int album = AddAlbum(*dialog);
    ASSERT_GT(album, 0);
    TJOVDLDataFotoAlbum stored;
    ASSERT_TRUE(FQuery->DB()->Catalogs()->SelectAlbumData(album, &stored));
    EXPECT_EQ(stored.MetaName(), name);
    TJOVDLMetaDocument doc;
    doc.LoadFromText(stored.MetaData());
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.Criteria()[0].Typ, int(X::idFocalLength));
    EXPECT_EQ(doc.Criteria()[1].Typ, int(X::idISOSpeed));
}

INSTANTIATE_TEST_SUITE_P(Systems, AlbumDialogLate,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Systems, AlbumDialog, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });
