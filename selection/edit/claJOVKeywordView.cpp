/*
 * Shows an image's keywords as a tag cloud and lets the user attach, detach, copy and paste them.
 * Every change goes through Queue, which notes it in FPending and hands a task to the worker; the
 * cloud is not changed there. A task that succeeds comes back to DoTaskDone, which patches the
 * query and has the cloud rebuilt, while CheckFinishedTasks reads the worker's done list for
 * refused ones. Both take the task's entry out of FPending. Keyword sets kept by CopyKeywords stay
 * in FKeywordBuffer, which the paste popup reads and PasteKeywords queues from.
 */
#include "claJOVKeywordView.h"

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDBKeywordAdd.h"
#include "cJOVDLWorkerTaskDBKeywordRemove.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claButtons.h"
#include "claImageList.h"
#include "claJOVKeywordEdit.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "uJOVGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// Both names must equal what the tasks return from GetTaskName and what the worker's done entries
// carry; they are the only way the two kinds are told apart after queuing.
const QString kAddName = QStringLiteral("WORKERTASKDBKEYWORDADD");
const QString kRemoveName = QStringLiteral("WORKERTASKDBKEYWORDREMOVE");
constexpr int kStatusHeight = 20;

constexpr int kTextAdd = 438;              // "Hinzufügen"
constexpr int kTextKeepKeywords = 439;     // "Stichwörter des Bildes merken"
constexpr int kTextGiveKeptKeywords = 440; // "Gemerkte Stichwörter dem Bild geben"

// Copy (two sheets), paste (a sheet on a board) and configuration (a wheel) in 26 x 26.
QImage ButtonGlyph(int AKind)
{
    QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before the shapes are drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 250));
    if (AKind == 0) {
        p.drawRect(QRectF(4.5, 4.5, 12, 14));
        p.drawRect(QRectF(9.5, 8.5, 12, 14));
    } else if (AKind == 1) {
        p.setBrush(QColor(190, 150, 90));
        p.drawRect(QRectF(4.5, 5.5, 15, 17));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(9.5, 9.5, 12, 13));
    } else {
        p.setBrush(QColor(150, 150, 160));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QPointF(13, 13), 3, 3);
    }
    return image;
}

} // namespace

TJOVKeywordView::TJOVKeywordView(QWidget *AOwner)
    : TJOVEditView(AOwner), FListBtns(std::make_unique<TImageList>(26, 26)),
      FListEdit(std::make_unique<TImageList>(19, 19))
{
    FBtnCopy = new TSpeedButton(PanButtons());
    FBtnPaste = new TSpeedButton(PanButtons());
    FBtnConfig = new TSpeedButton(PanButtons());
    for (TSpeedButton *b : {FBtnCopy, FBtnPaste, FBtnConfig})
        b->SetShowHint(true);
    FBtnCopy->OnClick = [this](TObject *) { CopyKeywords(); };
    FBtnPaste->OnClick = [this](TObject *) { ShowPastePopup(); };
    FBtnConfig->OnClick = [this](TObject *) {
        if (OnConfigClick)
            OnConfigClick(this);
    };

    FPanNewKeyword = new TJOVShapePanel(PanClient());
    FPanNewKeyword->SetBorder(1);
    FEdtNewKeyword = new TJOVKeywordEdit(FPanNewKeyword);
    for (int i = 0; i < 4; ++i)
        FListEdit->Add(JOVDropDownGlyph(19, i == 1 ? 8100017 : 0));
    FEdtNewKeyword->SetImages(FListEdit.get());
    FEdtNewKeyword->OnSelectKeyword = [this](TObject *, const QString &c) { AttachKeyword(c); };
    FBtnAddKeyword = new TButton(FPanNewKeyword);
    FBtnAddKeyword->OnClick = [this](TObject *) {
        // The field is emptied only if a task was queued; a refused entry stays there for the user
        // to correct.
        if (AttachKeyword(FEdtNewKeyword->Text()))
            FEdtNewKeyword->SetText(QString());
    };
    FPanKeywordCloud = new TJOVTagCloud(PanClient());
    // The image carries catalogue keywords, which differ by letter case.
    FPanKeywordCloud->SetOptMatchCase(true);
    // A click toggles: a keyword the image has is detached, one it lacks is attached.
    FPanKeywordCloud->OnAktivItemClick = [this](TObject *, const QString &c) { DetachKeyword(c); };
    FPanKeywordCloud->OnInaktivItemClick = [this](TObject *, const QString &c) {
        AttachKeyword(c);
    };
    FPanKeywordCloud->OnPopup = [this](TObject *ASender, int X, int Y, const QString &ACaption,
                                       int ACount) {
        if (OnKeywordPopup)
            OnKeywordPopup(ASender, X, Y, ACaption, ACount);
    };
    CreateStatusLabel(PanClient(), false);
    FPasteDlg = new TfrmJOVPopupPasteKeywords(this);
    // The popup gets the address of the buffer, not a copy, so the buffer must outlive it; the
    // destructor sees to that.
    FPasteDlg->SetBuffer(&FKeywordBuffer);
    FPasteDlg->OnAddKeywords = [this](TObject *, int ARow) { PasteKeywords(ARow); };
    SetBounds(0, 0, 400, 250);
}

TJOVKeywordView::~TJOVKeywordView()
{
    // The popup reads the buffer: it goes first.
    delete FPasteDlg;
    FPasteDlg = nullptr;
}

void TJOVKeywordView::LanguageChanged()
{
    FEdtNewKeyword->SetLanguage(Language());
    FBtnAddKeyword->SetCaption(JOVText(Language(), kTextAdd));
    FBtnCopy->SetHint(JOVText(Language(), kTextKeepKeywords));
    FBtnPaste->SetHint(JOVText(Language(), kTextGiveKeptKeywords));
    FPasteDlg->SetLanguage(Language());
}

void TJOVKeywordView::OptionenChanged()
{
    // Runs its setup once; a second pass would append the three glyphs to the list again.
    // UpdateData and BuildTagCloud do nothing until FInit is set.
    if (FInit)
        return;
    // The order of adding fixes the image indexes used below: 0 copy, 1 paste, 2 configuration.
    for (int i = 0; i < 3; ++i)
        FListBtns->Add(ButtonGlyph(i));
    FBtnCopy->SetImages(FListBtns.get());
    FBtnCopy->SetImageIndex(0);
    FBtnPaste->SetImages(FListBtns.get());
    FBtnPaste->SetImageIndex(1);
    FBtnConfig->SetImages(FListBtns.get());
    FBtnConfig->SetImageIndex(2);
    FInit = true;
}

void TJOVKeywordView::EnableFields(bool AValue)
{
    FEdtNewKeyword->SetEnabledKeyword(AValue);
    FEdtNewKeyword->SetEnabled(AValue);
    FBtnAddKeyword->SetEnabled(AValue);
}

void TJOVKeywordView::QueryChanged()
{
    TJOVDLQuery *query = Query();
    if (!query)
        return;
    // The cloud works with two lists: the keywords of the whole data list, and those of the shown
    // image, which is null while the query has no data.
    FPanKeywordCloud->SetKeywordList(query->DataList()->Keywords());
    FPanKeywordCloud->SetKeywords(query->Data() ? query->Data()->KeywordList() : nullptr);
    FEdtNewKeyword->SetQuery(query);
}

void TJOVKeywordView::UpdateData()
{
    if (!Query() || !Query()->Data() || !FInit)
        return;
    if (CatalogueImage())
        FPanKeywordCloud->Updatedata();
    else
        FPanKeywordCloud->ClearTagCloud();
}

void TJOVKeywordView::BuildTagCloud()
{
    if (!Query() || !Query()->Data() || !FInit)
        return;
    if (!CatalogueImage()) {
        FPanKeywordCloud->ClearTagCloud();
        return;
    }
    // Without an active item there is no image to edit, so the fields are locked as well as the
    // cloud emptied. UpdateData leaves the fields as they are.
    if (Query()->DataList()->ActiveItemIndex() < 0) {
        SetEditEnabled(false);
        FPanKeywordCloud->ClearTagCloud();
        return;
    }
    SetEditEnabled(true);
    FPanKeywordCloud->BuildTagCloud();
}

bool TJOVKeywordView::AttachKeyword(const QString &AKeyword)
{
    // True means only that the task was queued; the worker may still refuse it later.
    return Queue(AKeyword, true);
}

bool TJOVKeywordView::DetachKeyword(const QString &AKeyword)
{
    return Queue(AKeyword, false);
}

bool TJOVKeywordView::Queue(const QString &AKeyword, bool AAdd)
{
    // A blank keyword would be stored as an empty word.
    if (!Worker() || AKeyword.trimmed().isEmpty() || !dynamic_cast<TJOVDLQueryDB *>(Query()))
        return false;
    // Only a stored catalogue image with a positive ID can take keywords.
    TJOVDLDataDB *data = CatalogueImage();
    if (!data || data->ID() <= 0)
        return false;
    std::unique_ptr<TJOVDLWorkerTaskDBKeyword> task;
    if (AAdd)
        task = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>(data->Identifier());
    else
        task = std::make_unique<TJOVDLWorkerTaskDBKeywordRemove>(data->Identifier());
    // The task carries both keys: the ID names the image in the keyword change, and the identifier
    // lets DoTaskDone find the image in the list again.
    task->SetID(data->ID());
    task->SetKeyword(AKeyword);
    // Noted before the hand-over, so the entry exists however soon the task ends. The task's name
    // also has to be read here, because the next statement moves the task away.
    FPending.push_back(Pending{task->GetTaskName(), data->ID(), AKeyword});
    HandOver(std::move(task), [this](TObject *ASender) { DoTaskDone(ASender); });
    return true;
}

void TJOVKeywordView::DoTaskDone(TObject *ASender)
{
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeyword *>(ASender);
    if (!task)
        return;
    const QString name = task->GetTaskName();
    // Name, image and keyword must all match, and only the first match goes: if the same keyword
    // was queued twice, the second task keeps its own entry.
    const auto it = std::find_if(FPending.begin(), FPending.end(), [&](const Pending &p) {
        return p.Name == name && p.ImageID == task->ID() && p.Keyword == task->Keyword();
    });
    // Done before the checks on the query, so that an entry doesn't linger when the image has left
    // the list; CheckFinishedTasks would take it for a waiting task.
    if (it != FPending.end())
        FPending.erase(it);
    auto *query = dynamic_cast<TJOVDLQueryDB *>(Query());
    // An image that left the list since the task was queued is not patched.
    if (!query || query->DataList()->FindIndexRaw(task->Identifier()) == -1)
        return;
    if (name == kAddName)
        query->ManualKeywordAdd(task->ID(), task->Keyword());
    else if (name == kRemoveName)
        query->ManualKeywordRemove(task->ID(), task->Keyword());
    // The statistics change once the keyword's id is read.
    QPointer<TJOVKeywordView> self(this);
    // The callback may run after this view is destroyed; the QPointer is null by then and the
    // rebuild is skipped.
    query->AfterManualOperations([self] {
        if (self)
            self->BuildTagCloud();
    });
}

void TJOVKeywordView::CheckFinishedTasks()
{
    if (!Worker())
        return;
    const int count = Worker()->WorkerDoneCount();
    bool failed = false;
    QString reason;
    // FDoneSeen keeps its place between calls, so each done entry is looked at once and a refusal
    // isn't shown again.
    for (; FDoneSeen < count; ++FDoneSeen) {
        // A return of 0 is success, which DoTaskDone deals with. Tasks of other kinds are passed
        // over.
        const TJOVDLWorkerTaskDone *done = Worker()->GetTaskDone(FDoneSeen);
        if (!done || done->Return() == 0 ||
            (done->Name() != kAddName && done->Name() != kRemoveName))
            continue;
        // The worker runs the tasks in the order they came; the oldest waiting one of that kind
        // is the one that ended.
        const auto it = std::find_if(FPending.begin(), FPending.end(),
                                     [&](const Pending &p) { return p.Name == done->Name(); });
        // Taking the oldest entry relies on DoTaskDone having removed earlier successes. With adds
        // of A and B waiting, A's success leaves only B, so a refusal that follows is matched to
        // B.
        if (it == FPending.end())
            continue;
        FPending.erase(it);
        // Attaching a keyword the image carries already changes nothing worth a word.
        if (done->Return() != wtrKeywordExists) {
            failed = true;
            reason = done->Reason();
        }
    }
    // Several refusals in one pass give a single message, with the reason of the last one.
    if (failed)
        ShowRefusal(reason);
}

void TJOVKeywordView::CopyKeywords()
{
    if (!Query() || !Query()->Data())
        return;
    const TJOVDLKeywordList *shown = Query()->Data()->KeywordList();
    // An empty set is not kept, as pasting it would do nothing.
    if (!shown || shown->Count() == 0)
        return;
    // A set equal to one already kept is not stored twice, so repeated clicks on copy don't fill
    // the popup with the same row.
    for (const auto &kept : FKeywordBuffer)
        if (kept->Equals(shown))
            return;
    // The buffer owns a separate list, since the shown one belongs to the query's data and changes
    // with the image.
    auto copy = std::make_unique<TJOVDLKeywordList>();
    copy->CopyFrom(shown);
    FKeywordBuffer.push_back(std::move(copy));
}

const TJOVDLKeywordList *TJOVKeywordView::Buffer(int AIndex) const
{
    // Null for an index outside the buffer; PasteKeywords relies on this for a bad row.
    return AIndex >= 0 && AIndex < BufferCount() ? FKeywordBuffer[std::size_t(AIndex)].get()
                                                 : nullptr;
}

void TJOVKeywordView::ShowPastePopup()
{
    // The lower left corner of the paste button. Its position is relative to the button panel, so
    // the panel does the conversion to screen coordinates.
    const QPoint at = PanButtons()->mapToGlobal(
        QPoint(FBtnPaste->Left(), FBtnPaste->Top() + FBtnPaste->Height()));
    // The popup must reread the buffer before it opens, or sets copied since the last time would
    // not be listed.
    FPasteDlg->UpdateBuffer();
    FPasteDlg->Popup(at.x(), at.y());
    UpdateData();
}

int TJOVKeywordView::PasteKeywords(int ARow)
{
    const TJOVDLKeywordList *set = Buffer(ARow);
    if (!set || !Query() || !Query()->Data())
        return 0;
    const TJOVDLKeywordList *shown = Query()->Data()->KeywordList();
    // Collected in full before anything is queued, so the comparison never runs against a list
    // that is already changing. With a, b and c kept and b on the image, a and c are queued and
    // the result is 2. An image without a list gets them all.
    QStringList missing;
    for (int i = 0; i < set->Count(); ++i) {
        const QString k = set->Get(i)->Keyword();
        if (!shown || !shown->Find(k))
            missing << k;
    }
    int queued = 0;
    for (const QString &k : missing)
        queued += AttachKeyword(k) ? 1 : 0;
    // Counts the tasks queued, not the keywords stored.
    return queued;
}

void TJOVKeywordView::LayoutParts()
{
    // Square buttons with a margin of 3 on both sides: a panel 40 wide gives 34, which puts paste
    // at 40. Configuration is placed from the bottom edge instead.
    const int s = PanButtons()->Width() - 6;
    FBtnCopy->SetBounds(3, 3, s, s);
    FBtnPaste->SetBounds(3, 3 + s + 3, s, s);
    FBtnConfig->SetBounds(3, PanButtons()->Height() - s - 3, s, s);
    const int w = std::max(0, PanClient()->Width() - 1);
    FPanNewKeyword->SetBounds(1, 0, w, 35);
    FBtnAddKeyword->SetBounds(FPanNewKeyword->Width() - 100 - 3, 3, 100, 29);
    // The 6 is the left margin of 3 plus a gap of 3 before the button, which must be placed first
    // because its left edge is read here.
    FEdtNewKeyword->SetBounds(3, (35 - FEdtNewKeyword->Height()) / 2,
                              std::max(0, FBtnAddKeyword->Left() - 6), FEdtNewKeyword->Height());
    // A hidden status line takes no height and the cloud gets the room, so the layout has to run
    // again when the label appears or goes. In a panel 250 high the cloud gets 250 - 36 - 20 = 194
    // with the label and 214 without.
    const int status = StatusLabel()->Visible() ? kStatusHeight : 0;
    FPanKeywordCloud->SetBounds(1, 36, w, std::max(0, PanClient()->Height() - 36 - status));
    StatusLabel()->SetBounds(4, PanClient()->Height() - status, std::max(0, w - 6), status);
}
