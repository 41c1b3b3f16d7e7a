/*
 * Connects the editors for rating, description and keywords to the panel framework and carries out
 * the catalogue commands of the keyword popup. The rating and IPTC panels mostly forward calls to
 * their one view. In the keywords panel a request from the cloud fills and opens the popup, and a
 * command given there becomes a worker task. Its done handler writes the result into the query's
 * keyword lists, then has the cloud rebuilt and the tree update requested. SetWorker has to come
 * before the first command, which is otherwise dropped without a message.
 */
#include "claJOVInfoViewPanelEdit.h"

#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBKeywordDelete.h"
#include "cJOVDLWorkerTaskDBKeywordEdit.h"
#include "cJOVDLWorkerTaskDBKeywordMerge.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVKeywordView.h"
#include "claJOVLanguage.h"
#include "claStringList.h"
#include "dlgJOVPopupModifyKeyword.h"
#include "uJOVInfoTexts.h"

#include <memory>

namespace {

// A client 500 wide gives an editor 496 wide; below 4 pixels the size stays at 0 instead of
// turning negative.
void PlaceContent(TControl *AContent, QWidget *AClient)
{
    AContent->SetBounds(2, 2, std::max(0, AClient->width() - 4),
                        std::max(0, AClient->height() - 4));
}

} // namespace

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelImageRating::TJOVInfoViewPanelImageRating(QWidget *AParent,
                                                           TJOVInfoViewPanelList *AList,
                                                           TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FIdent = QStringLiteral("IMAGERATING");
    FOptHeight = 300;
    FOptWidth = 500;
    FImageRating = new TJOVImageRatingView(FPanClient);
    PlaceContent(FImageRating, FPanClient);
}

TJOVInfoViewPanelImageRating::~TJOVInfoViewPanelImageRating() = default;

// The base class goes first, so that the client area is measured after it has handled the new
// size. The test covers a resize that arrives before the view has been created.
void TJOVInfoViewPanelImageRating::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FImageRating)
        PlaceContent(FImageRating, FPanClient);
}

void TJOVInfoViewPanelImageRating::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    FImageRating->SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelRating));
}

void TJOVInfoViewPanelImageRating::SetOptionen(TJOVOptionen *Value)
{
    TJOVInfoViewPanelVirtual::SetOptionen(Value);
    FImageRating->SetOptionen(Value);
}

void TJOVInfoViewPanelImageRating::SetQuery(TJOVDLQuery *Value)
{
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    FImageRating->SetQuery(Value);
}

void TJOVInfoViewPanelImageRating::SetWorker(TJOVDLWorker *Value)
{
    FImageRating->SetWorker(Value);
}
void TJOVInfoViewPanelImageRating::UpdateData()
{
    FImageRating->UpdateData();
}
// Ends in the same call as UpdateData, so for this editor the two make no difference.
void TJOVInfoViewPanelImageRating::RefreshData()
{
    FImageRating->UpdateData();
}
void TJOVInfoViewPanelImageRating::EditDataSave()
{
    FImageRating->EditDataSave();
}
void TJOVInfoViewPanelImageRating::EditDataCancel()
{
    FImageRating->EditDataCancel();
}
bool TJOVInfoViewPanelImageRating::DataSaved() const
{
    return FImageRating->DataSaved();
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelIPTC::TJOVInfoViewPanelIPTC(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                             TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FIdent = QStringLiteral("IPTC");
    FOptWidth = 200;
    FOptHeight = 250;
    FIPTCView = new TJOVIPTCView(FPanClient);
    PlaceContent(FIPTCView, FPanClient);
}

TJOVInfoViewPanelIPTC::~TJOVInfoViewPanelIPTC() = default;

void TJOVInfoViewPanelIPTC::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FIPTCView)
        PlaceContent(FIPTCView, FPanClient);
}

void TJOVInfoViewPanelIPTC::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelDescription));
    FIPTCView->SetLanguage(Value);
}

void TJOVInfoViewPanelIPTC::SetOptionen(TJOVOptionen *Value)
{
    TJOVInfoViewPanelVirtual::SetOptionen(Value);
    FIPTCView->SetOptionen(Value);
}

// Base class and view are both told; leaving one out would keep it on the previous query.
void TJOVInfoViewPanelIPTC::SetQuery(TJOVDLQuery *Value)
{
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    FIPTCView->SetQuery(Value);
}

void TJOVInfoViewPanelIPTC::SetWorker(TJOVDLWorker *Value)
{
    FIPTCView->SetWorker(Value);
}
void TJOVInfoViewPanelIPTC::UpdateData()
{
    FIPTCView->UpdateData();
}
void TJOVInfoViewPanelIPTC::RefreshData()
{
    FIPTCView->UpdateData();
}
void TJOVInfoViewPanelIPTC::EditDataSave()
{
    FIPTCView->EditDataSave();
}
void TJOVInfoViewPanelIPTC::EditDataCancel()
{
    FIPTCView->EditDataCancel();
}
bool TJOVInfoViewPanelIPTC::DataSaved() const
{
    return FIPTCView->DataSaved();
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelKeywords::TJOVInfoViewPanelKeywords(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                                     TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FIdent = QStringLiteral("KEYWORDS");
    FOptWidth = 200;
    FOptHeight = 250;
    FKeywordView = new TJOVKeywordView(FPanClient);
    PlaceContent(FKeywordView, FPanClient);
    FKeywordView->OnConfigClick = [this](TObject *Sender) {
        if (FOnConfigClick)
            FOnConfigClick(Sender);
    };
    FKeywordView->OnKeywordPopup = [this](TObject *Sender, int X, int Y, const QString &ACaption,
                                          int AValue) {
        DoOnKeywordKeywordPopup(Sender, X, Y, ACaption, AValue);
    };
    // The popup only reports which command was chosen; the panel does the work, as it has the
    // worker and the query. The three callbacks hold a plain this, so the popup must not outlive
    // the panel.
    FPopup = new TfrmJOVPopupModifyKeyword(this);
    FPopup->OnDeleteKeyword = [this](TObject *Sender) { DoOnPopupDeleteKeyword(Sender); };
    FPopup->OnChangeKeyword = [this](TObject *Sender) { DoOnPopupChangeKeyword(Sender); };
    FPopup->OnMergeKeywords = [this](TObject *Sender, const QString &ADelete,
                                     const QString &AInsert) {
        DoOnPopupMergeKeywords(Sender, ADelete, AInsert);
    };
}

// The popup is deleted here, while the panel its callbacks point to is still whole.
TJOVInfoViewPanelKeywords::~TJOVInfoViewPanelKeywords()
{
    delete FPopup;
    FPopup = nullptr;
}

void TJOVInfoViewPanelKeywords::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FKeywordView)
        PlaceContent(FKeywordView, FPanClient);
}

// Builds the cloud each time the panel is shown, which makes up for the calls that
// UpdateKeywordView skipped while it was hidden.
void TJOVInfoViewPanelKeywords::Show()
{
    TJOVInfoViewPanelVirtual::Show();
    FKeywordView->BuildTagCloud();
}

void TJOVInfoViewPanelKeywords::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    FKeywordView->SetLanguage(Value);
    FPopup->SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelKeywords));
}

void TJOVInfoViewPanelKeywords::SetOptionen(TJOVOptionen *Value)
{
    TJOVInfoViewPanelVirtual::SetOptionen(Value);
    FKeywordView->SetOptionen(Value);
}

void TJOVInfoViewPanelKeywords::SetQuery(TJOVDLQuery *Value)
{
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    FPopup->SetQuery(Value);
    FKeywordView->SetQuery(Value);
}

// Kept here as well as in the view, because the popup's commands queue their tasks from this
// class. The worker has to stay alive as long as it is set here.
void TJOVInfoViewPanelKeywords::SetWorker(TJOVDLWorker *Value)
{
    FWorker = Value;
    FKeywordView->SetWorker(Value);
}

void TJOVInfoViewPanelKeywords::UpdateData()
{
    FKeywordView->UpdateData();
}
void TJOVInfoViewPanelKeywords::RefreshData()
{
    FKeywordView->UpdateData();
}

void TJOVInfoViewPanelKeywords::UpdateKeywordView()
{
    if (isVisible())
        FKeywordView->BuildTagCloud();
}

bool TJOVInfoViewPanelKeywords::DataSaved() const
{
    return FKeywordView->DataSaved();
}

TNotifyEvent TJOVInfoViewPanelKeywords::GetOnConfigClick() const
{
    return FKeywordView->OnConfigClick;
}
void TJOVInfoViewPanelKeywords::SetOnConfigClick(TNotifyEvent Value)
{
    FKeywordView->OnConfigClick = std::move(Value);
}

// The keyword goes into the popup before it opens, since the delete and change commands read it
// back from there.
void TJOVInfoViewPanelKeywords::DoOnKeywordKeywordPopup(TObject *, int X, int Y,
                                                        const QString &ACaption, int)
{
    FPopup->SetKeyword(ACaption);
    FPopup->Popup(X, Y);
}

// AddTask takes over the task, so keyword and callback have to be set before it. The done handler
// later asks the task for the keyword and not the popup, which may by then have been opened for
// another one.
void TJOVInfoViewPanelKeywords::DoOnPopupDeleteKeyword(TObject *)
{
    if (!FWorker)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordDelete>(QString());
    task->SetKeyword(FPopup->Keyword());
    // The task can finish after the panel has been destroyed; the QPointer is then null and the
    // result is ignored.
    task->OnTaskDone = [self = QPointer<TJOVInfoViewPanelKeywords>(this)](TObject *Sender) {
        if (self)
            self->DoOnDeleteKeywordTaskDone(Sender);
    };
    FWorker->AddTask(std::move(task));
}

// Renaming Sea to Ocean queues a task with Keyword Sea and KeywordNew Ocean, both read from the
// popup at the moment of the command.
void TJOVInfoViewPanelKeywords::DoOnPopupChangeKeyword(TObject *)
{
    if (!FWorker)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordEdit>(QString());
    task->SetKeyword(FPopup->Keyword());
    task->SetKeywordNew(FPopup->NewKeyword());
    task->OnTaskDone = [self = QPointer<TJOVInfoViewPanelKeywords>(this)](TObject *Sender) {
        if (self)
            self->DoOnEditKeywordTaskDone(Sender);
    };
    FWorker->AddTask(std::move(task));
}

// Both keywords arrive as arguments here instead of being read from the popup. Their order
// matters: the first is the one that gives way to the second.
void TJOVInfoViewPanelKeywords::DoOnPopupMergeKeywords(TObject *, const QString &AKeywordToDelete,
                                                       const QString &AKeywordToInsert)
{
    if (!FWorker)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordMerge>(QString());
    task->SetKeywordToDelete(AKeywordToDelete);
    task->SetKeywordToInsert(AKeywordToInsert);
    task->OnTaskDone = [self = QPointer<TJOVInfoViewPanelKeywords>(this)](TObject *Sender) {
        if (self)
            self->DoOnMergeKeywordTaskDone(Sender);
    };
    FWorker->AddTask(std::move(task));
}

// The query is looked up when the task finishes, not when it was queued, because the panel may
// have been given another one in between. A null query or one of another kind fails the cast, and
// then neither the cloud nor the tree is renewed.
void TJOVInfoViewPanelKeywords::DoOnDeleteKeywordTaskDone(TObject *Sender)
{
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordDelete *>(Sender);
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!task || !query)
        return;
    query->ManualKeywordDelete(task->Keyword());
    AfterKeywordTask();
}

void TJOVInfoViewPanelKeywords::DoOnEditKeywordTaskDone(TObject *Sender)
{
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordEdit *>(Sender);
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!task || !query)
        return;
    query->ManualKeywordReplace(task->Keyword(), task->KeywordNew());
    AfterKeywordTask();
}

void TJOVInfoViewPanelKeywords::DoOnMergeKeywordTaskDone(TObject *Sender)
{
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordMerge *>(Sender);
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!task || !query)
        return;
    // A merge patches the lists with the same call as a rename: merging Car into Auto replaces Car
    // by Auto.
    query->ManualKeywordReplace(task->KeywordToDelete(), task->KeywordToInsert());
    AfterKeywordTask();
}

// The done handlers call this last, after the lists have been patched, so that listeners asked for
// a new tree find the changed keywords. Unlike UpdateKeywordView, it rebuilds the cloud even while
// the panel is hidden.
void TJOVInfoViewPanelKeywords::AfterKeywordTask()
{
    FKeywordView->BuildTagCloud();
    if (OnRequestTreeUpdate)
        OnRequestTreeUpdate(this);
}
