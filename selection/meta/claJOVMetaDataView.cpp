/*
 * Builds the criteria view and keeps its name field, warning and rows in step with catalogue
 * answers that arrive later. A name set or typed takes a new generation number and marks the
 * warning as pending; the check then waits for the name list, may load the stored document into
 * rows, and ends in SetWarning, which releases the callers queued in AfterWarning. Answers
 * carrying an older number are dropped. The rows travel the other way through MetaData, which
 * writes them as the document that ImportXML reads. Options and query have to be set before rows
 * are added, since a row receives both when it is made.
 */
#include "claJOVMetaDataView.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLQueryDB.h"
#include "claButtons.h"
#include "claException.h"
#include "claImage32.h"
#include "claJOVCriterionRow.h"
#include "claJOVLanguage.h"
#include "claJOVMetaDataImages.h"
#include "claJOVMetaDataViewItem.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgJOVPopupModifyKeyword.h"
#include "uJOVDLXMLDocument.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {
const char *const kModul = "Mureth.bpl";
constexpr TColor kBackground = 15263976;

// The kText numbers are looked up with JOVText, the kError numbers with the language's ErrorText;
// the two are separate numberings.
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextName = 321;
constexpr int kTextWarning = 323;
constexpr int kTextAdd = 324;
constexpr int kErrorUnreadable = 52;
constexpr int kErrorCriteriaSkipped = 53;
} // namespace

TJOVMetaDataView::TJOVMetaDataView(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(0);
    SetColor(kBackground);
    FPanButtons = new TJOVShapePanel(this);
    FPanButtons->SetBorder(1);
    TBitmap32 glyph;
    JOVMetaDataImages()->ViewImages.GetBitmap(0, glyph);
    FBtnAdd = JOVCreateAddRowButton(FPanButtons, glyph, [this] { AddItem(); });

    FPanTop = new TJOVShapePanel(this);
    FPanTop->SetColor(kBackground);
    FPanName = new TJOVShapePanel(FPanTop);
    FPanName->SetBorder(1);
    FLblName = new TLabel(FPanName);
    FLblName->SetTransparent(true);
    FEdtName = new TComboBox(FPanName);
    FEdtName->SetStyle(csDropDown);
    FEdtName->OnChange = [this](TObject *) { OnEdtNameChange(); };
    FPanWarning = new TJOVShapePanel(FPanName);
    // This is the ground colour of the warning picture, with red in the low byte: 248 + 243 * 256
    // + 236 * 65536 = 15528952. Change both together, or the picture shows as a box on the panel.
    FPanWarning->SetColor(15528952);
    FImgWarning = new TImage32(FPanWarning);
    FImgWarning->SetScaleMode(smStretch);
    JOVMetaDataImages()->ViewImages.GetBitmap(1, FImgWarning->Bitmap());
    FImgWarning->Changed();
    FLblWarning = new TLabel(FPanWarning);
    FLblWarning->SetTransparent(true);
    FLblWarning->SetAutoSize(false);
    FLblWarning->SetWordWrap(true);
    FPanWarning->SetVisible(false);

    FPanSpacer = new TJOVShapePanel(this);
    FPanSpacer->SetColor(kBackground);
    FPanBottom = new TJOVShapePanel(this);
    FPanBottom->SetColor(kBackground);
    FPanItems = new TJOVShapePanel(FPanBottom);
    FPanItems->SetBorder(1);
    // Resize returns early while FRows is null, so the stack is made after the panels it lays out,
    // and the constructor calls Resize itself at the end.
    FRows = std::make_unique<TJOVCriterionStack>(FPanItems);
    EnableAdd();
    Resize();
}

// Defined here because the unique_ptr needs the complete TJOVCriterionStack to delete it, and the
// header only declares that class.
TJOVMetaDataView::~TJOVMetaDataView() = default;

// The label's width follows its caption, so the name row is laid out again. Rows take the language
// in NewRow; those already in the list are not changed here.
void TJOVMetaDataView::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FLblName->SetCaption(JOVText(Value, kTextName));
    FBtnAdd->SetHint(JOVText(Value, kTextAdd));
    FLblWarning->SetCaption(JOVText(Value, kTextWarning));
    LayoutName();
}

void TJOVMetaDataView::SetOptionen(TJOVOptionen *Value)
{
    if (!FOptionen)
        FOptionen = Value;
    EnableAdd();
}

// A null value does not count as the first one: the field stays open for a later query. The name
// list is asked for before the button is updated, but arrives on its own time.
void TJOVMetaDataView::SetDLQueryDB(TJOVDLQuery *Value)
{
    if (!FDLQueryDB) {
        FDLQueryDB = Value;
        LoadNameList();
    }
    EnableAdd();
}

void TJOVMetaDataView::EnableAdd()
{
    FBtnAdd->SetEnabled(FOptionen && FDLQueryDB);
}

// ARead runs on another thread, so it must not touch the view or its controls; callers let it fill
// a shared_ptr that ADone reads afterwards, which also keeps the result alive if the view goes
// first. On false the callers take it that ADone will not run, and do the follow-up themselves.
bool TJOVMetaDataView::ReadCatalogue(std::function<void(TJOVDLDBCatalogs *ACatalogs)> ARead,
                                     std::function<void(bool AOk)> ADone)
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FDLQueryDB);
    if (!query || !query->Connected())
        return false;
    // The answer can come after the dialog has closed; the guarded pointer is null then, and
    // ADone, which captures the raw view, is not run.
    QPointer<TJOVMetaDataView> self(this);
    return query->DoReadQuery([ARead](TJOVDLDB *ADB) { ARead(ADB->Catalogs()); },
                              [self, ADone](bool AOk) {
                                  if (self)
                                      TraceGuard(kModul, QStringLiteral("TJOVMetaDataView.Read"),
                                                 [&] { ADone(AOk); });
                              });
}

// Several checks can queue up, since each change of the text adds one. With three letters typed
// before the list arrives, three checks run, and the first two find a newer generation and return.
void TJOVMetaDataView::AfterNameList(std::function<void()> ACheck)
{
    if (FNamesPending)
        FAfterNames.push_back(std::move(ACheck));
    else
        ACheck();
}

void TJOVMetaDataView::LoadNameList()
{
    auto list = std::make_shared<TStringList>();
    FNamesPending = true;
    const bool asked = ReadCatalogue(
        [list](TJOVDLDBCatalogs *ACatalogs) { ACatalogs->SelectMetaNameList(list.get()); },
        [this, list](bool AOk) {
            if (AOk) {
                // The text typed so far is put back after the items are exchanged, so an arriving
                // list does not cost the user the input.
                const QString text = FEdtName->Text();
                QStringList names;
                for (int i = 0; i < list->Count(); ++i)
                    names << list->Strings(i);
                FEdtName->SetItems(names);
                FEdtName->SetText(text);
            }
            // The flag is cleared and the queue moved to a local vector before the checks run: a
            // check that calls AfterNameList again then runs at once instead of growing the vector
            // being walked. A failed read comes here too, and the checks go by the old list.
            FNamesPending = false;
            std::vector<std::function<void()>> checks;
            checks.swap(FAfterNames);
            for (std::function<void()> &check : checks)
                check();
        });
    if (!asked) {
        // Nothing to wait for: the checks go by the list as it is.
        FNamesPending = false;
        std::vector<std::function<void()>> checks;
        checks.swap(FAfterNames);
        for (std::function<void()> &check : checks)
            check();
    }
}

bool TJOVMetaDataView::InNameList(const QString &AName) const
{
    const QStringList names = FEdtName->Items();
    return std::any_of(names.begin(), names.end(), [&](const QString &n) {
        return n.compare(AName, Qt::CaseInsensitive) == 0;
    });
}

void TJOVMetaDataView::LoadStored(const QString &AName, int AGeneration,
                                  std::function<void()> AThen)
{
    // The name as the catalogue spells it: the list matches in any letter case, the catalogue's
    // own lookup may not.
    QString stored = AName;
    for (const QString &n : FEdtName->Items())
        if (n.compare(AName, Qt::CaseInsensitive) == 0) {
            stored = n;
            break;
        }
    auto document = std::make_shared<QString>();
    if (!ReadCatalogue(
            [document, stored](TJOVDLDBCatalogs *ACatalogs) {
                *document = ACatalogs->SelectMetaData(stored);
            },
            [this, document, AGeneration, AThen](bool AOk) {
                // A newer name has its own check under way, so an outdated answer changes neither
                // the rows nor the warning, and AThen is not run.
                if (AGeneration != FNameGeneration)
                    return;
                if (AOk) {
                    // The rows to keep are handed over just for this one import and cleared after
                    // it, so a direct SetMetaData call by the dialog replaces all shown rows.
                    // After a failed read the rows stay as they are, and AThen still runs so that
                    // the warning gets decided.
                    FKeepOnImport.swap(FAddedWhileAwaited);
                    SetMetaData(*document);
                    FKeepOnImport.clear();
                }
                AThen();
            }))
        AThen();
}

// The one place where a pending name is settled, so each path of the newest name has to end here;
// otherwise Deciding stays true and the callers in AfterWarning wait on. The state is reset and
// the queue emptied before the callbacks run, because a callback may set another name or call
// AfterWarning again.
void TJOVMetaDataView::SetWarning(bool AVisible)
{
    FPanWarning->SetVisible(AVisible);
    FWarningPending = false;
    FAddedWhileAwaited.clear();
    std::vector<std::function<void()>> waiting;
    waiting.swap(FAfterWarning);
    for (std::function<void()> &done : waiting)
        done();
}

void TJOVMetaDataView::AfterWarning(std::function<void()> ADone)
{
    if (FWarningPending)
        FAfterWarning.push_back(std::move(ADone));
    else
        ADone();
}

bool TJOVMetaDataView::Warnung() const
{
    return FPanWarning->Visible();
}

QString TJOVMetaDataView::MetaName() const
{
    return FEdtName->Text();
}

// In insert mode a name found in the list loads its criteria, and the warning shows even if that
// read fails. In edit mode only the warning is decided here; the rows are left to SetMetaData.
void TJOVMetaDataView::SetMetaName(const QString &Value)
{
    TraceGuard(kModul, QStringLiteral("TJOVMetaDataView.SetMetaName"), [&] {
        // Remembered as this album's own name; OnEdtNameChange compares the typed text with it to
        // choose the limit for the warning.
        FMetaName = Value;
        FEdtName->SetText(Value);
        const int generation = ++FNameGeneration;
        FWarningPending = true;
        if (FMode == mdvInsert) {
            // A stored description of that name: its criteria, shared with its albums.
            AfterNameList([this, Value, generation] {
                if (generation != FNameGeneration)
                    return;
                if (InNameList(Value))
                    LoadStored(Value, generation, [this] { SetWarning(true); });
                else
                    SetWarning(false);
            });
            return;
        }
        // The album being edited is one of those counted: a count of 1 is this album alone and
        // gives no warning, 2 means that another one shares the description. A failed read, or no
        // connection, gives no warning either.
        auto count = std::make_shared<int>(0);
        if (!ReadCatalogue(
                [count, Value](TJOVDLDBCatalogs *ACatalogs) {
                    *count = ACatalogs->SelectMetaCountByName(Value);
                },
                [this, count, generation](bool AOk) {
                    if (generation == FNameGeneration)
                        SetWarning(AOk && *count >= 2);
                }))
            SetWarning(false);
    });
}

// Runs for each change of the text. A name that is not in the list leaves the rows alone and hides
// the warning, so the user can give the present criteria a new name. A listed one replaces the
// rows by its stored criteria in both modes.
void TJOVMetaDataView::OnEdtNameChange()
{
    TraceGuard(kModul, QStringLiteral("TJOVMetaDataView.OnEdtNameChange"), [&] {
        const QString text = FEdtName->Text();
        const int generation = ++FNameGeneration;
        FWarningPending = true;
        AfterNameList([this, text, generation] {
            if (generation != FNameGeneration)
                return;
            if (!InNameList(text)) {
                SetWarning(false);
                return;
            }
            LoadStored(text, generation, [this, text, generation] {
                if (FMode == mdvInsert) {
                    SetWarning(true);
                    return;
                }
                // The count is read after the criteria have loaded, so the warning stays pending
                // over both reads. With a count of 1, the album's own name gives no warning, but
                // another name does, as the one album using it is a different one. The comparison
                // with FMetaName respects letter case, unlike the list lookup.
                auto count = std::make_shared<int>(0);
                if (!ReadCatalogue(
                        [count, text](TJOVDLDBCatalogs *ACatalogs) {
                            *count = ACatalogs->SelectMetaCountByName(text);
                        },
                        [this, count, text, generation](bool AOk) {
                            if (generation != FNameGeneration)
                                return;
                            // This album's own description is shared only when another album
                            // uses it too.
                            SetWarning(AOk && (text == FMetaName ? *count >= 2 : *count >= 1));
                        }))
                    SetWarning(false);
            });
        });
    });
}

std::vector<TJOVMetaDataViewItem *> TJOVMetaDataView::Items() const
{
    return FRows->RowsAs<TJOVMetaDataViewItem>();
}

// Shared by the add button and the import. It does not record the row as the user's; AddItem does
// that, so rows from a document are not kept over the next one.
TJOVMetaDataViewItem *TJOVMetaDataView::NewRow()
{
    auto *row = new TJOVMetaDataViewItem(FRows->Panel(), FOptionen, FDLQueryDB);
    row->SetRastol(FRastol);
    row->SetLanguage(FLanguage);
    FRows->Add(row);
    return row;
}

TJOVMetaDataViewItem *TJOVMetaDataView::AddItem()
{
    TJOVMetaDataViewItem *row = NewRow();
    // Criteria stored under the name just typed may still be on their way: the user's row stays
    // when they arrive.
    if (FWarningPending)
        FAddedWhileAwaited.emplace_back(row);
    return row;
}

void TJOVMetaDataView::ClearItems()
{
    FRows->Clear();
    Restack();
}

void TJOVMetaDataView::Restack()
{
    FRows->Restack();
}

// The name is written first, then the rows. A row for which GenerateXML returns false is not
// counted: of three rows with one lacking a kind, two are written. With none written the result is
// empty even if a name is entered, and SetMetaData ignores an empty text.
QString TJOVMetaDataView::MetaData() const
{
    TJOVDLXMLElement root(FXML.Root());
    root.AddChild(FXML.Name(), FEdtName->Text());
    TJOVDLXMLElement *elemente = root.AddChild(FXML.Elemente());
    int written = 0;
    for (TJOVMetaDataViewItem *row : Items())
        if (row->GenerateXML(FXML, elemente))
            ++written;
    return written > 0 ? JOVDLWriteXMLText(root) : QString();
}

void TJOVMetaDataView::SetMetaData(const QString &Value)
{
    if (Value.isEmpty())
        return;
    QStringList skipped;
    // Without a language the error text is empty, but the error is still reported.
    const auto error = [this](int AIndex) {
        return FLanguage ? FLanguage->ErrorText(AIndex) : QString();
    };
    if (!ImportXML(Value, &skipped)) {
        GlobalTrace()->OnError(error(kErrorUnreadable), JOVText(FLanguage, kTextErrorCaption),
                               JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
        return;
    }
    // The import went through, so the rows are already replaced; a single box lists the problems,
    // for example "2 (MODEL), 5 (MODEL)".
    if (!skipped.isEmpty())
        GlobalTrace()->OnError(
            JOVFillPlaces(error(kErrorCriteriaSkipped), {skipped.join(QStringLiteral(", "))}),
            JOVText(FLanguage, kTextErrorCaption), JOVText(FLanguage, kTextErrorIntro),
            JOVText(FLanguage, kTextOK));
}

// Parsing and the check of the root and its list come before any row is deleted, so a false result
// leaves the view as it was. After that point single criteria can fail, but the import as a whole
// returns true.
bool TJOVMetaDataView::ImportXML(const QString &AText, QStringList *ASkipped)
{
    std::unique_ptr<TJOVDLXMLElement> root;
    try {
        root = JOVDLParseXML(AText);
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVMetaDataView.ImportXML"), e);
        return false;
    }
    const TJOVDLXMLElement *elemente =
        root && root->Name() == FXML.Root() ? root->FindChild(FXML.Elemente()) : nullptr;
    if (!elemente)
        return false;
    // The rows the user added while this document was awaited stay, below its rows; every other
    // row goes.
    std::vector<TJOVMetaDataViewItem *> keep;
    // The pointers are guarded: a row deleted while the document was awaited reads as null, and a
    // hidden one is passed over.
    for (const QPointer<TJOVMetaDataViewItem> &row : FKeepOnImport)
        if (row && row->Visible())
            keep.push_back(row);
    // Items returns a vector of its own, so deleting rows does not disturb this loop.
    for (TJOVMetaDataViewItem *row : Items())
        if (std::find(keep.begin(), keep.end(), row) == keep.end())
            delete row;
    for (int i = 0; i < elemente->ChildCount(); ++i) {
        const TJOVDLXMLElement *node = elemente->Child(i);
        const QString typ = node->Attribute(FXML.Typ());
        // The position counts from 1 in the document, including criteria that fail, so the user
        // can find the entry: the second child of kind MODEL becomes "2 (MODEL)".
        const QString name = QStringLiteral("%1 (%2)").arg(i + 1).arg(typ);
        TJOVMetaDataViewItem *row = NewRow();
        try {
            if (!row->ImportXML(FXML, node) && ASkipped)
                ASkipped->append(name); // a kind this program does not know
        } catch (const std::exception &e) {
            // Only this criterion is lost; the next ones are still read.
            GlobalTrace()->OnException(kModul, QStringLiteral("TJOVMetaDataView.ImportXML"), e);
            // The row was added before it was read, so a half-filled one has to be taken out
            // again, or it would show as a criterion.
            delete row;
            if (ASkipped)
                ASkipped->append(name);
        }
    }
    // Children are stacked in their order: raising moves a kept row behind the stored ones.
    for (TJOVMetaDataViewItem *row : keep)
        row->raise();
    // Stacking once at the end covers the deleted, added and raised rows together.
    Restack();
    return true;
}

// Places label, edit and warning from the present size of the name panel, so it has to run after
// that panel is sized and after the caption changes. The edit gets at most 200 pixels and never a
// negative width. At a panel height of 40 the warning picture is 32 x 32, and its text starts at
// 36 with 250 - 32 - 4 = 214 pixels.
void TJOVMetaDataView::LayoutName()
{
    const int h = FPanName->Height();
    FLblName->AdjustBounds();
    FLblName->SetBounds(4, (h - FLblName->Height()) / 2, FLblName->Width(), FLblName->Height());
    const int left = FLblName->Left() + FLblName->Width() + 4;
    const int width = std::min(200, FPanName->Width() - left - 4);
    FEdtName->SetBounds(left, (h - FEdtName->Height()) / 2, std::max(0, width), FEdtName->Height());
    const int wh = std::max(0, h - 8);
    FPanWarning->SetBounds(FPanName->Width() - 250 - 4, 4, 250, wh);
    FImgWarning->SetBounds(0, 0, wh, wh);
    FLblWarning->SetBounds(wh + 4, 2, std::max(0, 250 - wh - 4), wh);
}

// The button strip takes 44 pixels on the left; beside it come 40 for the name, 3 for the spacer
// and the rest for the rows. A view of 500 x 300 gives a right part 456 wide, an item panel of 453
// x 257 and, inside its border, a scroll box of 451 x 255. The max calls keep the sizes at 0 or
// more in a very small view.
void TJOVMetaDataView::Resize()
{
    TJOVShapePanel::Resize();
    if (!FRows)
        return;
    const int w = Width();
    const int h = Height();
    FPanButtons->SetBounds(0, 0, 44, h);
    const int cw = std::max(0, w - 44);
    FPanTop->SetBounds(44, 0, cw, 40);
    FPanName->SetBounds(3, 0, std::max(0, cw - 3), 40);
    FPanSpacer->SetBounds(44, 40, cw, 3);
    FPanBottom->SetBounds(44, 43, cw, std::max(0, h - 43));
    FPanItems->SetBounds(3, 0, std::max(0, cw - 3), FPanBottom->Height());
    FRows->Box()->SetBounds(1, 1, std::max(0, FPanItems->Width() - 2),
                            std::max(0, FPanItems->Height() - 2));
    // Both go by the sizes set above, so they come last.
    LayoutName();
    Restack();
}
