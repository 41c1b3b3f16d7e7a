/*
 * Runs the dialog in which an album is inserted or edited: its name, its description, the parent
 * it is shown under, and the criteria held by an embedded view. The constructor builds the
 * controls; InitLanguage, which SetMode calls, has to run before SetAlbumName, because that may
 * build a criteria name from a loaded text. While FAutoMetaName is set, typing in the name field
 * renames the criteria too. OK waits until the view has decided, runs CheckData, and only then
 * copies the controls into the fields and closes with mrOk.
 */
#include "dlgFotoalbum.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLQuery.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claException.h"
#include "claFileDialogs.h"
#include "claJOVFlatTreeView.h"
#include "claJOVLanguage.h"
#include "claJOVMetaDataImages.h"
#include "claJOVMetaDataView.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgJOVPopupModifyKeyword.h"

#include <QFile>

#include <algorithm>

namespace {

const char *const kModul = "JOVSystem.exe";

constexpr int kTextOK = 1;
constexpr int kTextAbort = 2;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextCaptionInsert = 236;
constexpr int kTextButtonInsert = 237;
constexpr int kTextCaptionEdit = 238;
constexpr int kTextButtonEdit = 239;
constexpr int kTextParentAlbum = 240;
constexpr int kTextName = 241;
constexpr int kTextDescription = 242;
constexpr int kTextNewAlbumName = 245;
constexpr int kTextNewMetaName = 246;

// These numbers go to ErrorText, not to JOVText as the ones above do, so the two groups must not
// be mixed.
constexpr int kErrNameMissing = 20;
constexpr int kErrMetaNameMissing = 21;
constexpr int kErrNameTaken = 22;

TJOVShapePanel *ShapePanel(QWidget *AOwner, int ALeft, int ATop, int AWidth, int AHeight)
{
    auto *p = new TJOVShapePanel(AOwner);
    p->SetColor(15528952);
    p->SetBorder(1);
    p->SetBorderColor(10132122);
    p->SetBounds(ALeft, ATop, AWidth, AHeight);
    return p;
}

// Gives nullptr when the query, its tree or the tree's root is missing, so the dialog can also be
// built without a loaded catalogue.
TJOVDLDataTreeItem *AlbumRoot(TJOVDLQuery *AQuery)
{
    if (!AQuery || !AQuery->DataTree() || !AQuery->DataTree()->RootNode())
        return nullptr;
    return AQuery->DataTree()->RootNode()->FindChild(tIDBAlbumRoot, QString());
}

} // namespace

TfrmFotoalbum::TfrmFotoalbum(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVOptionen *AOptionen,
                             TJOVDLQuery *AQuery, TZQRastol *ARastol)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery)
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    auto *panParent = ShapePanel(this, 4, 4, 692, 30);
    // The form takes its width from the parent panel plus an equal margin on both sides: 692 + 2 *
    // 4 = 700.
    SetClientWidth(panParent->Width() + 2 * panParent->Left());
    SetClientHeight(447);
    FLblParent = new TLabel(panParent);
    FLblParent->SetTransparent(true);
    FLblParent->SetLeft(4);
    FLblParent->SetTop(7);
    FEdtParentAlbum = new TJOVFlatTreeView(panParent);
    FEdtParentAlbum->SetBounds(88, 3, 601, 24); // placed after its label once the label has text
    FEdtParentAlbum->SetImageList(&JOVMetaDataImages()->AlbumImages);
    FEdtParentAlbum->SetRootNode(AlbumRoot(AQuery));

    auto *panName = ShapePanel(this, 3, 38, 285, 78);
    FLblName = new TLabel(panName);
    FLblName->SetTransparent(true);
    FLblName->SetLeft(4);
    FLblName->SetTop(6);
    FEdtName = new TEdit(panName);
    FEdtName->SetBounds(4, 26, 275, 21);
    // Reacts to keys only; code that sets the name itself has to update the criteria name on its
    // own, as SetMode does.
    FEdtName->OnKeyUp = [this](TObject *, int &, TShiftState) { EdtNameKeyUp(); };

    auto *panBeschreibung = ShapePanel(this, 292, 38, 403, 78);
    FLblBeschreibung = new TLabel(panBeschreibung);
    FLblBeschreibung->SetTransparent(true);
    FLblBeschreibung->SetLeft(4);
    FLblBeschreibung->SetTop(6);
    FMemBeschreibung = new TMemo(panBeschreibung);
    FMemBeschreibung->SetBounds(4, 24, 394, 47);

    FMetaDataView = new TJOVMetaDataView(this);
    // The view ends at x 3 + 692 = 695 and y 121 + 288 = 409. The buttons below start at y 411,
    // and Abort also ends at 600 + 95 = 695, so a change of size here means moving them as well.
    FMetaDataView->SetBounds(3, 121, 692, 288);
    FMetaDataView->SetRastol(ARastol);
    FMetaDataView->SetMode(mdvInsert);
    FMetaDataView->SetLanguage(ALanguage);
    FMetaDataView->SetOptionen(AOptionen);
    FMetaDataView->SetDLQueryDB(AQuery);

    FBtnOk = new TButton(this);
    FBtnOk->SetBounds(498, 411, 95, 30);
    FBtnOk->OnClick = [this](TObject *) { btnOkClick(); };
    FBtnAbort = new TButton(this);
    FBtnAbort->SetBounds(600, 411, 95, 30);
    // Closes without copying the controls, so the fields keep the values they were last given.
    FBtnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };

    FButton1 = new TButton(this);
    FButton1->SetBounds(3, 414, 94, 25);
    FButton1->SetCaption(QStringLiteral("Test XML-Save"));
    FButton1->SetVisible(false);
    FButton1->OnClick = [this](TObject *) { Button1Click(); };
    FSaveDialog1 = new TSaveDialog(this);
    FSaveDialog1->SetFilter(QStringLiteral("*.xml|*.xml"));
    FSaveDialog1->SetOptions(ofOverwritePrompt);
}

TfrmFotoalbum::~TfrmFotoalbum() = default;

void TfrmFotoalbum::InitLanguage()
{
    TraceGuard(kModul, QStringLiteral("TfrmFotoalbum.InitLanguage"), [&] {
        const bool insert = FMode == famInsert;
        SetCaption(JOVText(FLanguage, insert ? kTextCaptionInsert : kTextCaptionEdit));
        FBtnOk->SetCaption(JOVText(FLanguage, insert ? kTextButtonInsert : kTextButtonEdit));
        FLblParent->SetCaption(JOVText(FLanguage, kTextParentAlbum));
        // The path starts 4 pixels right of its label, however wide the label's font makes it.
        FLblParent->AdjustBounds();
        // 88 is the least start. With a label 100 wide at x 4, the path starts at 4 + 100 + 4 =
        // 108 and becomes 692 - 3 - 108 = 581 wide; its right edge stays at 689 either way.
        const int left = std::max(88, FLblParent->Left() + FLblParent->Width() + 4);
        FEdtParentAlbum->SetBounds(left, 3, 692 - 3 - left, 24);
        FLblName->SetCaption(JOVText(FLanguage, kTextName));
        FLblBeschreibung->SetCaption(JOVText(FLanguage, kTextDescription));
        FBtnAbort->SetCaption(JOVText(FLanguage, kTextAbort));
        FLangInitAlbumName = JOVText(FLanguage, kTextNewAlbumName);
        FLangInitMetaName = JOVText(FLanguage, kTextNewMetaName);
    });
}

void TfrmFotoalbum::SetMode(TJOVDlgFotoAlbumMode Value)
{
    FMode = Value;
    // Has to follow the assignment of FMode, which picks the caption and button texts, and precede
    // the insert branch, which uses the default names loaded here.
    InitLanguage();
    if (Value == famEdit) {
        FMetaDataView->SetMode(mdvEdit);
        // An existing album's criteria name does not follow typing at first; SetMetaName turns
        // this on again once the description proves to be the album's own.
        FAutoMetaName = false;
    } else {
        FMetaDataView->SetMode(mdvInsert);
        FAutoMetaName = true;
        FEdtName->SetText(FLangInitAlbumName);
        // With the suggested name selected, the first key typed replaces it.
        FEdtName->SelectAll();
        FMetaDataView->SetMetaName(FLangInitMetaName + QLatin1Char(' ') + FEdtName->Text());
    }
}

void TfrmFotoalbum::SetBeschreibung(const QString &Value)
{
    FBeschreibung = Value;
    FMemBeschreibung->SetText(Value);
}

void TfrmFotoalbum::SetAlbumName(const QString &Value)
{
    FAlbumName = Value;
    FEdtName->SetText(Value);
    // A criteria name that is already set is kept; one is derived from the album name only while
    // there is none.
    if (FMetaName.isEmpty()) {
        FMetaName = FLangInitMetaName + Value;
        FMetaDataView->SetMetaName(FMetaName);
    }
}

void TfrmFotoalbum::SetMetaName(const QString &Value)
{
    // An empty name leaves both the field and the view as they are, so a name derived by
    // SetAlbumName survives.
    if (Value.isEmpty())
        return;
    FMetaName = Value;
    FMetaDataView->SetMetaName(Value);
    // Whether other albums share the description is known once the catalogue has answered; until
    // then the criteria name stays as it is. Once it is known to be the album's own, it follows
    // the album name, also a name typed while waiting; a name the user gave the criteria
    // meanwhile stays.
    FMetaDataView->AfterWarning([this, Value] {
        if (FMetaDataView->Warnung() || FMetaDataView->MetaName() != Value)
            return;
        FAutoMetaName = true;
        // Catches up on a name typed while the answer was awaited. FAlbumName still holds the name
        // last set, since OK is what overwrites it.
        if (FEdtName->Text() != FAlbumName)
            EdtNameKeyUp();
    });
}

void TfrmFotoalbum::SetMetaData(const QString &Value)
{
    FMetaData = Value;
    FMetaDataView->SetMetaData(Value);
}

void TfrmFotoalbum::SetParentAlbum(TJOVDLDataTreeItem *Value)
{
    // The node is kept as a plain pointer, and CheckData searches its children for a name clash,
    // so it must stay valid until OK has been handled.
    FParentAlbum = Value;
    FEdtParentAlbum->SetSelNode(Value);
}

void TfrmFotoalbum::EdtNameKeyUp()
{
    if (FAutoMetaName)
        FMetaDataView->SetMetaName(FLangInitMetaName + QLatin1Char(' ') + FEdtName->Text());
}

bool TfrmFotoalbum::CheckData()
{
    // Becomes true only at the end of the guarded block, so each early return below counts as a
    // refusal. The first failed check is the one reported.
    bool ok = false;
    TraceGuard(kModul, QStringLiteral("TfrmFotoalbum.CheckData"), [&] {
        const QString name = FEdtName->Text();
        auto refuse = [this](int AIndex, const QString &AName) {
            const QString message = FLanguage ? FLanguage->ErrorText(AIndex) : QString();
            GlobalTrace()->OnError(
                JOVFillPlaces(message, {AName}), JOVText(FLanguage, kTextErrorCaption),
                JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
        };
        if (name.isEmpty()) {
            refuse(kErrNameMissing, name);
            return;
        }
        // A criteria name is demanded only if there are criteria; a plain album passes with both
        // empty.
        if (FMetaDataView->MetaName().isEmpty() && !FMetaDataView->MetaData().isEmpty()) {
            refuse(kErrMetaNameMissing, name);
            return;
        }
        // Looks among the parent's direct children, at album items only and ignoring case, so
        // "Rome" clashes with "ROME". Without a parent or a child list nothing clashes.
        auto siblingNamed = [this](const QString &AName) {
            if (!FParentAlbum || !FParentAlbum->Childs())
                return false;
            const TJOVDLDataTreeList *childs = FParentAlbum->Childs();
            for (int i = 0; i < childs->Count(); ++i) {
                const TJOVDLDataTreeItem *child = childs->Get(i);
                if (child && child->ItemTyp() == tIDBAlbumItem &&
                    child->Caption().compare(AName, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        if (FMode == famInsert && siblingNamed(name)) {
            refuse(kErrNameTaken, name);
            return;
        }
        // Another letter case of the album's own name is no clash with itself (also for letters
        // beyond a to z).
        if (FMode == famEdit && name.compare(FAlbumName, Qt::CaseInsensitive) != 0 &&
            siblingNamed(name)) {
            refuse(kErrNameTaken, name);
            return;
        }
        ok = true;
    });
    return ok;
}

bool TfrmFotoalbum::btnOkClick()
{
    // The criteria stored under the name given, and whether other albums share them, come from
    // the catalogue: OK waits for them, so that it never stores criteria over ones not yet seen.
    if (FMetaDataView->Deciding()) {
        // Further clicks while waiting return false without queuing another continuation, so one
        // answer leads to one new attempt.
        if (!FOkWaiting) {
            FOkWaiting = true;
            FMetaDataView->AfterWarning([this] {
                // Cleared before the retry, so that the retry can wait again if the view is
                // undecided once more. The false returned to the first caller therefore doesn't
                // mean the dialog stays open: this later call may close it.
                FOkWaiting = false;
                btnOkClick();
            });
        }
        return false;
    }
    if (!CheckData())
        return false;
    FBeschreibung = FMemBeschreibung->Text();
    // Must come after CheckData, which in edit mode compares the typed name with the old one in
    // this field to tell a rename from an unchanged name.
    FAlbumName = FEdtName->Text();
    FMetaName = FMetaDataView->MetaName();
    FMetaData = FMetaDataView->MetaData();
    SetModalResult(mrOk);
    return true;
}

void TfrmFotoalbum::Button1Click()
{
    TraceGuard(kModul, QStringLiteral("TfrmFotoalbum.Button1Click"), [&] {
        if (!FSaveDialog1->Execute(this))
            return;
        QFile file(FSaveDialog1->FileName());
        // Opened for reading as well because the same handle reads the text back; truncating keeps
        // the tail of a longer old file from ending up behind the new text.
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Die Datei kann nicht angelegt werden: ") +
                              file.fileName());
        // The description holds Latin-1 characters only (others as character references).
        const QByteArray bytes = FMetaDataView->MetaData().toLatin1();
        // A short write counts as a failure, flushing brings out errors still held in the buffer,
        // and the seek returns to the start, without which readAll would begin at the end and give
        // nothing.
        if (file.write(bytes) != bytes.size() || !file.flush() || !file.seek(0))
            throw EInOutError(QStringLiteral("Die Datei kann nicht geschrieben werden: ") +
                              file.fileName());
        // Loads the view from the bytes just written, so the criteria make a full round trip
        // through the file.
        FMetaDataView->SetMetaData(QString::fromLatin1(file.readAll()));
    });
}
