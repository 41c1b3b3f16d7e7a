/*
 * Builds two modal keyword dialogs and keeps the user's entries in lists for the caller to read;
 * nothing here writes to the catalogue. The category dialog checks the name in the tree already
 * loaded, then has the query's read thread look up the words, and closes from the completion
 * callback. The select dialog keeps three lists in step: the starting state, the words on offer
 * and the words chosen, the last two feeding one tag cloud. Work for the read thread captures
 * copies or shared lists, while the callbacks hold a QPointer, since the dialog may be gone when
 * the answer comes.
 */
#include "dlgJOVKeywordDialogs.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "claButtons.h"
#include "claControl.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVFlatTreeView.h"
#include "claJOVKeywordEdit.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgJOVPopupModifyKeyword.h"
#include "uJOVGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>

namespace {

// Entry numbers for JOVText. They index the language's captions, so changing a number here changes
// the text a control shows, not its behaviour.
constexpr int kTextOK = 1;
constexpr int kTextCancel = 2;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextNewCategoryTitle = 247;
constexpr int kTextCreate = 248;
constexpr int kTextEditCategoryTitle = 249;
constexpr int kTextSave = 250;
constexpr int kTextParent = 251;
constexpr int kTextName = 252;
constexpr int kTextCategoryKeywords = 253;
constexpr int kTextAdd = 254;
constexpr int kTextNewCategoryName = 255;
constexpr int kTextChooseKeywordsTitle = 484;
constexpr int kTextAddChosen = 485;
constexpr int kTextShownImageKeywords = 486;
constexpr int kTextMarkedImagesKeywords = 487;

// These go to ErrorText, a separate numbering from the kText constants, so the two kinds can't be
// swapped.
constexpr int kErrCategoryNameMissing = 35;
constexpr int kErrCategoryExists = 36;
constexpr int kErrWordsNotKeywords = 63;

const char *const kModul = "Mureth.bpl";

// Callers create their controls with the returned panel as owner, so those bounds count from the
// panel's corner. The name field at (108, 4) in the panel at (4, 38) thus sits at (112, 42) on the
// form.
TJOVShapePanel *ShapePanel(QWidget *AOwner, int ALeft, int ATop, int AWidth, int AHeight)
{
    auto *p = new TJOVShapePanel(AOwner);
    p->SetColor(15528952);
    p->SetBorder(1);
    p->SetBounds(ALeft, ATop, AWidth, AHeight);
    return p;
}

std::unique_ptr<TImageList> EditImages()
{
    auto list = std::make_unique<TImageList>(19, 19);
    // The same glyph goes in four times, so indexes 0 to 3 all give the same arrow.
    for (int i = 0; i < 4; ++i)
        list->Add(JOVDropDownGlyph(19, 0));
    return list;
}

// The breadcrumb's picture (19 x 22): a keyword category, a tag on a card.
std::unique_ptr<TImageList> CategoryImages()
{
    auto list = std::make_unique<TImageList>(19, 22);
    QImage image(19, 22, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before the tag is drawn over part
    // of it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 120), 1));
    p.setBrush(QColor(200, 215, 235));
    // The half-pixel coordinates put the one-pixel pen on whole pixel rows and columns, which
    // keeps the straight edges sharp under antialiasing.
    p.drawPolygon(QPolygonF{QPointF(2.5, 5.5), QPointF(11.5, 5.5), QPointF(16.5, 11),
                            QPointF(11.5, 16.5), QPointF(2.5, 16.5)});
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11.5, 11), 1.6, 1.6);
    // The painter has to let go of the image before the image is handed on to the list.
    p.end();
    list->Add(image);
    return list;
}

// Makes a list entry whose ownership passes to the list through Add. The use count matters in the
// select dialog, where it is compared with the number of images; the category dialog passes a
// plain 1.
std::unique_ptr<TJOVDLKeywordListItem> Entry(int AID, const QString &AKeyword, int AUseCount)
{
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetID(AID);
    item->SetKeyword(AKeyword);
    item->SetUseCount(AUseCount);
    return item;
}

// Gives null when the query, its tree or the root node is missing, so a dialog can be built
// without loaded data. The returned node still belongs to the tree.
TJOVDLDataTreeItem *KeywordCategoryRoot(TJOVDLQuery *AQuery)
{
    if (!AQuery || !AQuery->DataTree() || !AQuery->DataTree()->RootNode())
        return nullptr;
    return AQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmKeywordCategory::TfrmKeywordCategory(QWidget *AOwner, TJOVLanguage *ALanguage,
                                         TJOVDLQuery *AQuery)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery),
      FCategoryKeywords(std::make_unique<TJOVDLKeywordList>()), FListEdit(EditImages()),
      FCategoryImages(CategoryImages())
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // The 632 wide panels keep a margin of 4 on both sides, giving 640. The buttons follow the
    // same edge: 526 + 110 = 636 = 4 + 632. Downwards the last panel ends at 260 and the buttons
    // at 292, leaving 4 of the 296.
    SetClientWidth(632 + 2 * 4);
    SetClientHeight(296);
    auto *panParent = ShapePanel(this, 4, 4, 632, 30);
    FLblParent = new TLabel(panParent);
    FLblParent->SetBounds(8, 8, 95, 15);
    FEdtParentCategory = new TJOVFlatTreeView(panParent);
    FEdtParentCategory->SetBounds(108, 3, 520, 24);
    // The control gets a plain pointer; the form's unique_ptr member keeps owning the pictures.
    FEdtParentCategory->SetImageList(FCategoryImages.get());
    FEdtParentCategory->SetRootNode(KeywordCategoryRoot(AQuery));
    auto *panName = ShapePanel(this, 4, 38, 632, 30);
    FLblName = new TLabel(panName);
    FLblName->SetBounds(8, 8, 95, 15);
    FEdtName = new TEdit(panName);
    FEdtName->SetBounds(108, 4, 520, 21);
    auto *panKeywords = ShapePanel(this, 4, 74, 632, 186);
    FLblKeywords = new TLabel(panKeywords);
    FLblKeywords->SetBounds(6, 6, 400, 15);
    FKeywordEdit = new TJOVKeywordEdit(panKeywords);
    FKeywordEdit->SetImages(FListEdit.get());
    FKeywordEdit->SetBounds(4, 25, 531, 21);
    FKeywordEdit->SetEnabledLikeliness(false);
    FKeywordEdit->SetClearOldValue(true);
    FKeywordEdit->SetQuery(AQuery);
    // Picking a suggestion and pressing the button both end in AddKeyword, so the tests for empty
    // and duplicate words are in one place.
    FKeywordEdit->OnSelectKeyword = [this](TObject *, const QString &c) { AddKeyword(c); };
    FBtnAddKeyword = new TButton(panKeywords);
    FBtnAddKeyword->SetBounds(541, 23, 87, 25);
    FBtnAddKeyword->OnClick = [this](TObject *) { AddKeyword(FKeywordEdit->Text()); };
    FTagCloud = new TJOVTagCloud(panKeywords);
    FTagCloud->SetBounds(4, 52, 624, 130);
    // One list serves as both the offered and the chosen words, so the cloud has no unchosen word
    // to click. That is why just the active click is handled here, and it removes the word.
    FTagCloud->SetKeywordList(FCategoryKeywords.get());
    FTagCloud->SetKeywords(FCategoryKeywords.get());
    FTagCloud->OnAktivItemClick = [this](TObject *, const QString &c) { RemoveKeyword(c); };
    FBtnOk = new TButton(this);
    FBtnOk->SetBounds(414, 262, 110, 30);
    FBtnOk->OnClick = [this](TObject *) { CheckData(); };
    FBtnAbort = new TButton(this);
    FBtnAbort->SetBounds(526, 262, 110, 30);
    // Cancelling doesn't roll back the keyword list, so the caller has to look at the modal result
    // before using it.
    FBtnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };
    // Must come last, because SetMode writes into the labels, buttons and fields created above. A
    // caller that edits a category switches to kcmEdit afterwards.
    SetMode(kcmInsert);
}

TfrmKeywordCategory::~TfrmKeywordCategory() = default;

// Sets every caption again for the mode, and the mode also decides which duplicate test CheckData
// runs.
void TfrmKeywordCategory::SetMode(TJOVDlgKeywordCategoryMode AValue)
{
    FMode = AValue;
    const bool insert = AValue == kcmInsert;
    SetCaption(QLatin1Char(' ') +
               JOVText(FLanguage, insert ? kTextNewCategoryTitle : kTextEditCategoryTitle));
    FBtnOk->SetCaption(JOVText(FLanguage, insert ? kTextCreate : kTextSave));
    FLblParent->SetCaption(JOVText(FLanguage, kTextParent));
    FLblName->SetCaption(JOVText(FLanguage, kTextName));
    FLblKeywords->SetCaption(JOVText(FLanguage, kTextCategoryKeywords));
    FBtnAddKeyword->SetCaption(JOVText(FLanguage, kTextAdd));
    FBtnAbort->SetCaption(JOVText(FLanguage, kTextCancel));
    FKeywordEdit->SetLanguage(FLanguage);
    FLangInitKeywordKategorie = JOVText(FLanguage, kTextNewCategoryName);
    // Inserting starts with a suggested name, selected so that typing replaces it. Editing leaves
    // the field alone, so SetCategoryName has to supply the name; calling this with kcmInsert
    // after SetCategoryName would overwrite that text.
    if (insert) {
        FEdtName->SetText(FLangInitKeywordKategorie);
        FEdtName->SelectAll();
    }
}

// CheckData searches the children of this item for a name already taken. With null there are no
// siblings to compare, and any name that isn't empty passes.
void TfrmKeywordCategory::SetParentCategory(TJOVDLDataTreeItem *AValue)
{
    FParentCategory = AValue;
    FEdtParentCategory->SetSelNode(AValue);
}

// In edit mode the stored name is the old one, which CheckData compares with the field. Accept
// later replaces it with the confirmed name.
void TfrmKeywordCategory::SetCategoryName(const QString &AValue)
{
    FCategoryName = AValue;
    FEdtName->SetText(AValue);
}

// Copies the entries, so adding and removing words here leaves the caller's list as it was. Null
// keeps the present list.
void TfrmKeywordCategory::SetCategoryKeywords(const TJOVDLKeywordList *AList)
{
    if (!AList)
        return;
    FCategoryKeywords->CopyFrom(AList);
    FTagCloud->BuildTagCloud();
}

// An empty word or one already listed adds nothing, but the field is cleared and focused in every
// case, ready for the next word.
void TfrmKeywordCategory::AddKeyword(const QString &AKeyword)
{
    if (!AKeyword.isEmpty() && !FCategoryKeywords->Find(AKeyword)) {
        FCategoryKeywords->Add(Entry(FNextId--, AKeyword, 1));
        FTagCloud->BuildTagCloud();
    }
    FKeywordEdit->SetText(QString());
    FKeywordEdit->SetFocus();
}

void TfrmKeywordCategory::RemoveKeyword(const QString &AKeyword)
{
    // Delete works by position, so the word is looked up first; a word not in the list changes
    // nothing.
    const int index = FCategoryKeywords->FindIndex(AKeyword);
    if (index < 0)
        return;
    FCategoryKeywords->Delete(index);
    if (FCategoryKeywords->Count() == 0)
        FTagCloud->ClearTagCloud();
    else
        FTagCloud->BuildTagCloud();
}

// The cheap tests on the name come first and can refuse at once. Only then are the words
// collected, and the dialog either closes directly or waits for the read thread.
bool TfrmKeywordCategory::CheckData()
{
    const QString name = FEdtName->Text();
    // Shows the error and returns false, so a failed test can return its result directly. The
    // modal result stays unset, which keeps the dialog open. A message without a place to fill
    // ignores the name passed in.
    auto refuse = [this](int AIndex, const QString &AName) {
        const QString message = FLanguage ? FLanguage->ErrorText(AIndex) : QString();
        GlobalTrace()->OnError(JOVFillPlaces(message, {AName}),
                               JOVText(FLanguage, kTextErrorCaption),
                               JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
        return false;
    };
    if (name.isEmpty())
        return refuse(kErrCategoryNameMissing, name);
    // Only category items count; a child of another type may carry the same caption. The
    // comparison ignores case, so "urlaub" collides with an existing "Urlaub".
    auto siblingNamed = [this](const QString &AName) {
        if (!FParentCategory || !FParentCategory->Childs())
            return false;
        const TJOVDLDataTreeList *childs = FParentCategory->Childs();
        for (int i = 0; i < childs->Count(); ++i) {
            const TJOVDLDataTreeItem *child = childs->Get(i);
            if (child && child->ItemTyp() == tIDBKeywordKatItem &&
                child->Caption().compare(AName, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (FMode == kcmInsert && siblingNamed(name))
        return refuse(kErrCategoryExists, name);
    // The edited category is itself among the siblings and would match its own name, so the search
    // is skipped when the name differs from the old one in case at most. "Haus" to "HAUS" passes;
    // "Haus" to "Garten" is refused if a sibling is called "garten".
    if (FMode == kcmEdit && name.toUpper() != FCategoryName.toUpper() && siblingNamed(name))
        return refuse(kErrCategoryExists, name);
    // OK is disabled during the wait, but this method is public and can be called directly. A
    // second call must not start a second lookup.
    if (FCheckingKeywords)
        return false;
    // The words are copied out here because the lookup runs on the read thread, which must not
    // touch the dialog's list.
    QStringList words;
    for (int i = 0; i < FCategoryKeywords->Count(); ++i)
        words << FCategoryKeywords->Get(i)->Keyword();
    // A null query or one of another class gives null here. Without a connected catalogue, or
    // without words, there is nothing to look up and the dialog closes at once with no notice.
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (words.isEmpty() || !query || !query->Connected()) {
        Accept(name, {});
        return true;
    }
    // The category is linked to the words the catalogue knows as keywords (looked up as the
    // worker does); the others are named before the dialog closes.
    auto unknown = std::make_shared<QStringList>();
    // Turns null if the dialog is destroyed before the answer arrives, and the callback then does
    // nothing.
    QPointer<TfrmKeywordCategory> self(this);
    // Set before the request goes out, so that the callback's reset can't be overwritten by these
    // lines.
    FCheckingKeywords = true;
    FBtnOk->SetEnabled(false);
    const bool asked = query->DoReadQuery(
        [words, unknown](TJOVDLDB *ADB) {
            // A negative id means the catalogue has no such keyword. The result goes into the
            // shared list, which both lambdas keep alive.
            for (const QString &word : words)
                if (ADB->Keywords()->SelectKeywordID(word) < 0)
                    *unknown << word;
        },
        [self, name, unknown](bool AOk) {
            if (!self)
                return;
            TraceGuard(kModul, QStringLiteral("TfrmKeywordCategory.CheckData"), [&] {
                self->FCheckingKeywords = false;
                self->FBtnOk->SetEnabled(true);
                // A catalogue that could not answer has reported that itself; the worker then
                // links what it finds.
                self->Accept(name, AOk ? *unknown : QStringList());
            });
        });
    // The request was not taken, so the waiting state is undone here and the dialog closes as it
    // does without a catalogue.
    if (!asked) {
        FCheckingKeywords = false;
        FBtnOk->SetEnabled(true);
        Accept(name, {});
        return true;
    }
    // The modal result is not set yet; the callback sets it through Accept.
    return false;
}

void TfrmKeywordCategory::Accept(const QString &AName, const QStringList &AUnknown)
{
    if (!AUnknown.isEmpty()) {
        QStringList quoted;
        // Quotes each word and joins them to fill a single place: "Boot" and "See" become „Boot“,
        // „See“.
        for (const QString &word : AUnknown)
            quoted << QStringLiteral("„%1“").arg(word);
        const QString message = FLanguage ? FLanguage->ErrorText(kErrWordsNotKeywords) : QString();
        TDialogs::MessageDlg(JOVFillPlaces(message, {quoted.join(QStringLiteral(", "))}),
                             TMsgDlgType::mtInformation, mbOK);
    }
    // Stored before the modal result ends the dialog, so the caller reads the confirmed name. The
    // words named in the notice remain in the keyword list.
    FCategoryName = AName;
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------------------------

TfrmKeywordSelect::TfrmKeywordSelect(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery),
      FInitList(std::make_unique<TJOVDLKeywordList>()),
      FDataList(std::make_unique<TJOVDLKeywordList>()),
      FDataItem(std::make_unique<TJOVDLKeywordList>()), FListEdit(EditImages())
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // The panel of 633 and two margins of 4 give 641; the right button ends at 542 + 95 = 637,
    // level with the panel.
    SetClientWidth(633 + 2 * 4);
    SetClientHeight(270);
    auto *panel = ShapePanel(this, 4, 4, 633, 226);
    FLblInfo = new TLabel(panel);
    FLblInfo->SetAutoSize(false);
    FLblInfo->SetWordWrap(true);
    FLblInfo->SetBounds(5, 6, 620, 16);
    FKeywordEdit = new TJOVKeywordEdit(panel);
    FKeywordEdit->SetImages(FListEdit.get());
    FKeywordEdit->SetBounds(4, 25, 531, 21);
    FKeywordEdit->SetEnabledLikeliness(false);
    FKeywordEdit->SetClearOldValue(true);
    FKeywordEdit->SetQuery(AQuery);
    FKeywordEdit->SetLanguage(ALanguage);
    FKeywordEdit->OnSelectKeyword = [this](TObject *, const QString &c) { ChooseKeyword(c); };
    FBtnAddKeyword = new TButton(panel);
    FBtnAddKeyword->SetBounds(541, 23, 87, 25);
    FBtnAddKeyword->OnClick = [this](TObject *) { ChooseKeyword(FKeywordEdit->Text()); };
    FTagCloud = new TJOVTagCloud(panel);
    FTagCloud->SetBounds(4, 52, 624, 167);
    // The cloud draws from two lists here: all offered words, and the chosen ones among them. A
    // click on an unchosen word chooses it, and a click on a chosen one takes it back.
    FTagCloud->SetKeywordList(FDataList.get());
    FTagCloud->SetKeywords(FDataItem.get());
    FTagCloud->OnInaktivItemClick = [this](TObject *, const QString &c) { ChooseKeyword(c); };
    FTagCloud->OnAktivItemClick = [this](TObject *, const QString &c) { RemoveKeyword(c); };
    FBtnOk = new TButton(this);
    FBtnOk->SetBounds(441, 236, 95, 30);
    // Nothing is checked on OK; an empty choice is a valid result, meaning no keywords.
    FBtnOk->OnClick = [this](TObject *) { SetModalResult(mrOk); };
    FBtnAbort = new TButton(this);
    FBtnAbort->SetBounds(542, 236, 95, 30);
    FBtnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };
    SetCaption(QLatin1Char(' ') + JOVText(FLanguage, kTextChooseKeywordsTitle));
    FBtnAddKeyword->SetCaption(JOVText(FLanguage, kTextAddChosen));
    FBtnOk->SetCaption(JOVText(FLanguage, kTextOK));
    FBtnAbort->SetCaption(JOVText(FLanguage, kTextCancel));
}

TfrmKeywordSelect::~TfrmKeywordSelect() = default;

// Has to be called after construction, as it fills the lists, the info text and the image count.
// Clearing first lets the same dialog be set up again.
void TfrmKeywordSelect::Init(TKeywordSelectMode AMode)
{
    FInitList->Clear();
    FDataList->Clear();
    FDataItem->Clear();
    FImageIds.clear();
    if (AMode == ksmSingle) {
        FLblInfo->SetCaption(JOVText(FLanguage, kTextShownImageKeywords));
        // For one image all three lists start equal: each of its keywords is offered, chosen and
        // remembered as the start. Without loaded data they stay empty.
        if (FQuery && FQuery->Data() && FQuery->Data()->KeywordList()) {
            FDataList->CopyFrom(FQuery->Data()->KeywordList());
            FDataItem->CopyFrom(FQuery->Data()->KeywordList());
            FInitList->CopyFrom(FQuery->Data()->KeywordList());
        }
        // With a single image, a count of 1 already means that the whole selection has the word.
        FSelectionCount = 1;
    } else {
        FLblInfo->SetCaption(JOVText(FLanguage, kTextMarkedImagesKeywords));
        QList<int> ids;
        if (FQuery)
            for (int i = 0; i < FQuery->DataList()->Count(); ++i) {
                // Entries that are not database items have no usable id here and are passed over,
                // as are unmarked ones.
                auto *item = dynamic_cast<TJOVDLDataListItemDB *>(FQuery->DataList()->Get(i));
                if (item && item->Selected())
                    ids << item->ID();
            }
        FSelectionCount = int(ids.size());
        FImageIds = ids;
        // The keywords of the marked images come from the read thread; until they are there the
        // dialog takes no choice, so that nothing chosen is overwritten or sent without them.
        auto *db = dynamic_cast<TJOVDLQueryDB *>(FQuery);
        if (db && db->Connected()) {
            // The read thread fills a list of its own, so FDataList is touched only by the
            // dialog's own code.
            auto read = std::make_shared<TJOVDLKeywordList>();
            QPointer<TfrmKeywordSelect> self(this);
            SetChoosing(false);
            db->DoReadQuery(
                [read, ids](TJOVDLDB *ADB) {
                    ADB->Keywords()->SelectKeywords4ImageList(ids, read.get());
                },
                [self, read](bool AOk) {
                    if (!self)
                        return;
                    // After a failed read FDataList is still empty from the clearing above, so the
                    // dialog opens with no words but can be used.
                    if (AOk)
                        self->FDataList->CopyFrom(read.get());
                    self->TakeMarkedKeywords();
                    self->SetChoosing(true);
                });
            return;
        }
        // Without a connected catalogue the lists are empty, and this still brings the cloud up to
        // date.
        TakeMarkedKeywords();
        return;
    }
    FTagCloud->BuildTagCloud();
}

void TfrmKeywordSelect::TakeMarkedKeywords()
{
    FInitList->CopyFrom(FDataList.get());
    FDataItem->CopyFrom(FDataList.get());
    // Only words carried by the whole selection stay chosen. With 3 images, "Meer" used 3 times
    // stays, while "Boot" used twice is dropped here but remains on offer. The loop runs backwards
    // because deleting shifts the later entries.
    for (int i = FDataItem->Count() - 1; i >= 0; --i)
        if (FDataItem->Get(i)->UseCount() != FSelectionCount)
            FDataItem->Delete(i);
    FTagCloud->BuildTagCloud();
}

// Cancel is left out of the list, so the user can leave while the keywords are still being read.
void TfrmKeywordSelect::SetChoosing(bool AValue)
{
    for (TControl *control :
         std::initializer_list<TControl *>{FKeywordEdit, FBtnAddKeyword, FTagCloud, FBtnOk})
        control->SetEnabled(AValue);
}

void TfrmKeywordSelect::ChooseKeyword(const QString &AKeyword)
{
    if (!AKeyword.isEmpty()) {
        TJOVDLKeywordListItem *offered = FDataList->Find(AKeyword);
        if (!offered) {
            // A word not yet on offer goes into both lists under the same temporary id and counts
            // for the whole selection.
            const int id = FNextId--;
            FDataList->Add(Entry(id, AKeyword, FSelectionCount));
            FDataItem->Add(Entry(id, AKeyword, FSelectionCount));
            FTagCloud->BuildTagCloud();
        } else if (!FDataItem->Find(AKeyword)) {
            // A word that some images had now applies to all: "Boot" goes from 2 to 3 with 3
            // images. The chosen entry takes id and spelling from the offered one, so it still
            // refers to the same keyword. A word already chosen falls through unchanged.
            offered->SetUseCount(FSelectionCount);
            FDataItem->Add(Entry(offered->ID(), offered->Keyword(), FSelectionCount));
            FTagCloud->BuildTagCloud();
        }
    }
    FKeywordEdit->SetText(QString());
    FKeywordEdit->SetFocus();
}

void TfrmKeywordSelect::RemoveKeyword(const QString &AKeyword)
{
    TJOVDLKeywordListItem *offered = FDataList->Find(AKeyword);
    if (!offered)
        return;
    const int chosen = FDataItem->FindIndex(AKeyword);
    // A negative id marks a word typed in this dialog, which disappears altogether. Other words
    // stay on offer and get their starting count back, so "Boot" returns from 3 to 2. After the
    // deletion the offered pointer must not be used.
    if (offered->ID() < 0) {
        FDataList->Delete(FDataList->FindIndex(AKeyword));
    } else if (const TJOVDLKeywordListItem *initial = FInitList->Find(AKeyword)) {
        offered->SetUseCount(initial->UseCount());
    }
    // The chosen list is separate, so deleting from the offered list has not moved this index.
    if (chosen >= 0)
        FDataItem->Delete(chosen);
    FTagCloud->BuildTagCloud();
}
