// The main window's view, zoom, rotation, sort and rating display commands, full screen, slide
// show, help and the application-wide message hook.

#include "dlgMain.h"

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBModOrientation.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claImageList.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVInfo.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbMatrix.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgAbout.h"
#include "dlgJOVKeywordConfig.h"
#include "dlgMainConst.h"
#include "dlgTest.h"
#include "dlgVollbild.h"
#include "uFiles.h"
#include "uHelp.h"
#include "uImageWait.h"
#include "uSlideShow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

namespace {

const char *const kModul = "JOVSystem.exe";

// Centre sheets in page order.
enum { kGrid, kStrip, kSingle, kInfo };
enum { kZoomIn, kZoomOut, kZoom100, kZoomFit };

constexpr TColor kPaneColor = 15263976;
constexpr TColor kToolbarColor = 15528952;
constexpr TColor kToolbarBorder = 10132122;
// The tool bar's info pane: the worker status alone, or with the log indicator beside it.
constexpr int kInfosWidth = 125;
constexpr int kInfosWidthWithLog = 175;
constexpr int kLogSize = 38;
// The slide show's tool buttons form a group of their own, so they come up when the show stops.
constexpr int kSlideShowButtonGroup = 100;

// A control whose text the user edits or marks with the keys (or a part of one, such as the view
// of a multi-line field): Ctrl+A, Ctrl+C and Ctrl+V there act on its text.
bool TakesTextKeys(const QObject *AObject)
{
    for (const auto *w = qobject_cast<const QWidget *>(AObject); w;
         w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
            qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        if (const auto *combo = qobject_cast<const QComboBox *>(w); combo && combo->isEditable())
            return true;
        if (const auto *label = qobject_cast<const QLabel *>(w);
            label && label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard))
            return true;
    }
    return false;
}

// Texts of the help command and its failure.
constexpr int kTextHelpCaption = 65;
constexpr int kTextHelpHint = 131;
constexpr int kErrorHelpNotOpened = 55;

// Hands every event of the application to the window before its receiver sees it.
class TMessageHook final : public QObject
{
public:
    explicit TMessageHook(std::function<bool(QObject *, QEvent *)> AHandler)
        : FHandler(std::move(AHandler))
    {}

protected:
    bool eventFilter(QObject *AReceiver, QEvent *AEvent) override
    {
        return FHandler(AReceiver, AEvent);
    }

private:
    std::function<bool(QObject *, QEvent *)> FHandler;
};

// The log indicator of the tool bar: one picture of the logging images, or none.
class TLogIndicator final : public TGraphicControl
{
public:
    TLogIndicator(QWidget *AParent, const TImageList *AImages, const int *AIndex)
        : TGraphicControl(AParent), FImages(AImages), FIndex(AIndex)
    {
        SetColor(kToolbarColor);
    }

protected:
    void Paint() override
    {
        TGraphicControl::Paint();
        if (FImages && *FIndex >= 0)
            FImages->Draw(Canvas(), 0, 0, *FIndex);
    }

private:
    const TImageList *FImages; // not owned
    const int *FIndex;         // the window's field
};

// The logging pictures: 0 the trace, 1 the SQL log, 2 both.
std::unique_ptr<TImageList> CreateLoggingImages()
{
    auto list = std::make_unique<TImageList>(kLogSize, kLogSize);
    const QColor trace(40, 70, 120), sql(170, 90, 20);
    auto page = [](QPainter &p, const QRectF &r, const QColor &ink) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(r);
        // Text lines every 4 pixels, from 5 below the top to 3 above the bottom.
        const int lines = int(std::ceil((r.height() - 8) / 4));
        for (int i = 0; i < lines; ++i) {
            const double y = r.top() + 5 + 4 * i;
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
        }
    };
    auto cylinder = [](QPainter &p, const QRectF &r, const QColor &ink) {
        p.setPen(QPen(ink.darker(130), 1.5));
        p.setBrush(ink.lighter(150));
        p.drawRect(QRectF(r.left(), r.top() + 3, r.width(), r.height() - 6));
        p.drawEllipse(QRectF(r.left(), r.bottom() - 6, r.width(), 6));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(r.left() + 1, r.bottom() - 6, r.width() - 2, 3));
        p.setPen(QPen(ink.darker(130), 1.5));
        p.setBrush(ink.lighter(120));
        p.drawEllipse(QRectF(r.left(), r.top(), r.width(), 6));
    };
    for (int i = 0; i < 3; ++i) {
        QImage image(kLogSize, kLogSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (i == 0) {
            page(p, QRectF(8.5, 4.5, 21, 29), trace);
        } else if (i == 1) {
            cylinder(p, QRectF(8.5, 5.5, 21, 27), sql);
        } else {
            page(p, QRectF(3.5, 3.5, 17, 24), trace);
            cylinder(p, QRectF(17.5, 12.5, 17, 22), sql);
        }
        p.end();
        list->Add(image);
    }
    return list;
}

// The speed or tool button at the point of a mouse event, when it is shown pressed down.
TSpeedButton *PressedButtonAt(QObject *AReceiver, QEvent *AEvent)
{
    auto *widget = static_cast<QWidget *>(AReceiver);
    QPointF at;
    if (AEvent->type() == QEvent::Wheel)
        at = static_cast<QWheelEvent *>(AEvent)->position();
    else
        at = static_cast<QMouseEvent *>(AEvent)->position();
    QWidget *hit = widget->childAt(at.toPoint());
    auto *button = dynamic_cast<TSpeedButton *>(hit ? hit : widget);
    return button && button->Down() ? button : nullptr;
}

} // namespace

// ---------------------------------------------------------------- wiring

void TfrmMain::WireViewCommands()
{
    WireViewCommandHandlers();
    CreateHelpCommand();
    WireViewEvents();
    CreateSlideShow();
    CreateVollbild();
    CreateLogIndicator();
    // The logs opened by the command-line switches show at once.
    EnableDisableTraceDBLog(true, GlobalTrace()->DebugEnabled(), GlobalTrace()->DBLogEnabled());

    // The stored sort order runs its command now that the commands have their handlers.
    const int sort = FOptionen ? std::clamp(FOptionen->JOV()->AutoSortOrder(), 0, 5) : 0;
    FAcList.Sort[sort]->Execute();

    if (QCoreApplication::instance()) {
        FMessageHook = std::make_unique<TMessageHook>(
            [this](QObject *r, QEvent *e) { return ApplicationEventsMessage(r, e); });
        QCoreApplication::instance()->installEventFilter(FMessageHook.get());
    }
}

void TfrmMain::WireViewCommandHandlers()
{
    auto on = [](TAction *AAction, std::function<void()> AHandler) {
        AAction->OnExecute = [AHandler](TObject *) { AHandler(); };
    };
    const TMainNavActions &n = FAcNav;
    on(n.First, [this] { AcSubNavFirstExecute(); });
    on(n.Prev, [this] { AcSubNavPrevExecute(); });
    on(n.Next, [this] { AcSubNavNextExecute(); });
    on(n.Last, [this] { AcSubNavLastExecute(); });
    on(n.PageUp, [this] { AcSubNavPageUpExecute(); });
    on(n.PageDown, [this] { AcSubNavPageDownExecute(); });
    const TMainImageActions &i = FAcImage;
    on(i.ZoomIn, [this] { Zoom(kZoomIn); });
    on(i.ZoomOut, [this] { Zoom(kZoomOut); });
    on(i.Zoom100, [this] { Zoom(kZoom100); });
    on(i.ZoomFit, [this] { Zoom(kZoomFit); });
    on(i.RotateLeft, [this] { Rotate(false); });
    on(i.RotateRight, [this] { Rotate(true); });
    on(i.ImageOrg, [this] { SetImageMode(TJOVImageStatus::isOrg); });
    on(i.ImageGray, [this] { SetImageMode(TJOVImageStatus::isGray); });
    on(i.Vollbild, [this] { AcImgVollbildExecute(); });
    on(FAcList.Slideshow, [this] { AcListSlideshowExecute(); });
    on(FAcHelp.Debug, [this] { AcHilfeDebugExecute(); });
    on(FAcHelp.DBLog, [this] { AcHilfeDBLogExecute(); });
    on(FAcHelp.Info, [this] { AcHilfeInfoExecute(); });
    on(FAcHelp.Test, [this] { AcTestExecute(); });
    for (int order = 0; order < 6; ++order)
        on(FAcList.Sort[order], [this, order] {
            FAcList.Sort[order]->SetChecked(true);
            SetSortOrder(order);
        });
    on(FAcView.StartTreeFile, [this] { SetInitTree(conInitTreeFile); });
    on(FAcView.StartTreeDB, [this] { SetInitTree(conInitTreeDB); });
    for (int view = 0; view < 4; ++view)
        on(FAcView.StartView[view], [this, view] { SetInitView(view); });
    for (int mode = 0; mode < 3; ++mode) {
        on(FAcView.RatingImage[mode], [this, mode] { SetRatingDisplay(true, mode); });
        on(FAcView.RatingThumb[mode], [this, mode] { SetRatingDisplay(false, mode); });
    }
}

void TfrmMain::CreateHelpCommand()
{
    // The help command, in the help menu before the about entry.
    TAction *help = FAcHelp.Help = AddAction(QStringLiteral("AcHilfeHelp"), QStringLiteral("Hilfe"),
                                             kTextHelpCaption, kTextHelpHint);
    help->SetCaption(JOVText(FLanguage, kTextHelpCaption));
    help->SetHint(JOVText(FLanguage, kTextHelpHint));
    help->SetShortCut(QKeySequence(Qt::Key_F1));
    help->OnExecute = [this](TObject *) { AcHilfeHelpExecute(); };
    auto *helpItem = new TMenuItem;
    helpItem->SetAction(help);
    FMenuHelp->Insert(FMenuHelp->Count() - 1, helpItem);
    FMenuBar->Rebuild();
}

void TfrmMain::WireViewEvents()
{
    // The views' own events.
    for (TJOVImage *image : {FImgPreview, FImgBigPreview}) {
        FHooks.Hook(image->OnDblClick, [this](TObject *) { AcImgVollbildExecute(); });
        FHooks.Hook(image->OnZoomChanged, [this](TObject *) { ImgPreviewZoomChanged(); });
        FHooks.Hook(image->OnBeforeLoadOriginalImage,
                    [this](TObject *) { ImgPreviewBeforeLoadOriginalImage(); });
    }
    FInfo->SetOnImageBeforeLoadOriginalImage(
        [this](TObject *) { ImgPreviewBeforeLoadOriginalImage(); });
    FInfo->SetOnKeywordConfigClick([this](TObject *) { JOVInfoKeywordConfigClick(); });
    FHooks.Hook(FInfo->OnRequestTreeUpdate, [this](TObject *) { JOVInfoRequestTreeUpdate(); });
    FHooks.Hook(FThumbMatrix->OnImageDblClick,
                [this](TObject *s, int i) { JOVFilmstreifenImageDblClick(s, i); });
    FHooks.Hook(FFilmstreifen->OnImageDblClick, FThumbMatrix->OnImageDblClick);
}

void TfrmMain::CreateSlideShow()
{
    // The slide show steps with the next-image command and stops at the last image.
    FSlideShow = std::make_unique<TJOVSlideShow>();
    FSlideShow->IsLastImage = [this] {
        const TJOVDLDataList *list = FCurrent ? FCurrent->DataList() : nullptr;
        return !list || list->ActiveItemIndex() + 1 == list->Count();
    };
    FSlideShow->NextImage = [this] { AcSubNavNextExecute(); };
    FSlideShow->OnStateChange = [this](bool ARunning) {
        TAction *show = FAcList.Slideshow;
        show->SetChecked(ARunning);
        show->SetHint(TJOVSlideShow::Hint(ARunning, FLanguage));
    };

    for (TJOVViewToolbar *bar : {FImgToolbar, FImgBigToolbar}) {
        if (TSpeedButton *button = bar->Button(TJOVViewToolbar::btSlideShow)) {
            button->SetGroupIndex(kSlideShowButtonGroup);
            button->SetAllowAllUp(true);
        }
    }
}

void TfrmMain::CreateVollbild()
{
    // The full-screen window, kept for the whole run; it navigates with the window's commands.
    FVollbild = std::make_unique<TfrmVollBild>(this, FLanguage);
    TVollbildCommands commands;
    commands.NavFirst = FAcNav.First;
    commands.NavPrev = FAcNav.Prev;
    commands.NavNext = FAcNav.Next;
    commands.NavLast = FAcNav.Last;
    commands.NavPageUp = FAcNav.PageUp;
    commands.NavPageDown = FAcNav.PageDown;
    commands.RotateLeft = FAcImage.RotateLeft;
    commands.RotateRight = FAcImage.RotateRight;
    commands.ImageOrg = FAcImage.ImageOrg;
    commands.ImageGray = FAcImage.ImageGray;
    commands.Slideshow = FAcList.Slideshow;
    commands.KeepMenuPhoto = [this] { FMenuPhoto.Open(FCurrent); };
    commands.RunOnMenuPhoto = [this](TAction *AAction) { RunOnMenuPhoto(AAction, false); };
    FVollbild->SetCommands(commands);
    FVollbild->CurrentQuery = [this] { return FCurrent; };
}

void TfrmMain::DestroyViewCommands()
{
    if (FMessageHook && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(FMessageHook.get());
    FMessageHook.reset();
    if (FSlideShow) {
        FSlideShow->OnStateChange = nullptr;
        FSlideShow->Stop();
    }
    if (FVollbild) {
        FVollbild->CurrentQuery = nullptr;
        FVollbild->Hide();
    }
    FVollbild.reset();
}

void TfrmMain::CreateLogIndicator()
{
    FLoggingImages = CreateLoggingImages();
    FPanDebug = new TJOVShapePanel(FPanToolbarInfos);
    FPanDebug->SetBounds(kInfosWidth, 0, kInfosWidthWithLog - kInfosWidth, 40);
    FPanDebug->SetColor(kPaneColor);
    auto *frame = new TJOVShapePanel(FPanDebug);
    frame->SetBounds(6, 0, 44, 40);
    frame->SetColor(kToolbarColor);
    frame->SetBorder(1);
    frame->SetBorderColor(kToolbarBorder);
    FImgLog = new TLogIndicator(frame, FLoggingImages.get(), &FLogImage);
    FImgLog->SetBounds(3, 1, kLogSize, kLogSize);
}

// ---------------------------------------------------------------- message hook

bool TfrmMain::ApplicationEventsMessage(QObject *AReceiver, QEvent *AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (!AReceiver->isWidgetType())
        return false;
    // A menu that opens stops the show as input does: its entries act on the photo it was opened
    // on, which the show would otherwise move away from.
    if (type == QEvent::Show && qobject_cast<QMenu *>(AReceiver)) {
        TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ApplicationEventsMessage"), [&] {
            if (FSlideShow)
                FSlideShow->Stop();
        });
        return false;
    }
    if (!TJOVSlideShow::StopsSlideShow(type))
        return false;
    // A click, key or wheel turn after the double click, before the awaited image came: the user
    // has gone on, the full screen no longer follows. (The release that ends the double click is
    // no new act.)
    if (type != QEvent::MouseButtonRelease && FImageWait.Armed())
        FImageWait.Cancel();
    bool handled = false;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ApplicationEventsMessage"), [&] {
        // Input to any window of the program stops the show, whether or not one of them is the
        // active window: after a window closed under its own menu, none is, and the show must
        // still stop at the user's click.
        if (FSlideShow && FSlideShow->Running()) {
            // A click on a pressed tool button (the slide show's own while it runs) only stops
            // the show: the button never sees it, so it cannot start the show again.
            TSpeedButton *pressed =
                type == QEvent::KeyPress ? nullptr : PressedButtonAt(AReceiver, AEvent);
            FSlideShow->Stop();
            if (pressed) {
                handled = true;
                if (type == QEvent::MouseButtonRelease) {
                    // The button ends its pressed look as after a release beside it.
                    const auto *mouse = static_cast<QMouseEvent *>(AEvent);
                    QMouseEvent beside(QEvent::MouseButtonRelease, QPointF(-1, -1),
                                       pressed->mapToGlobal(QPointF(-1, -1)), mouse->button(),
                                       mouse->buttons(), mouse->modifiers());
                    QCoreApplication::sendEvent(pressed, &beside);
                }
            }
        }
        // The keys of the full screen and Ctrl+A belong to the window the user works in.
        QWidget *active = QApplication::activeWindow();
        if (handled || !active || (active != this && active != FVollbild.get()))
            return;
        if (type == QEvent::KeyPress && FVollbild && FVollbild->isVisible()) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            if (key == Qt::Key_Escape) {
                FVollbild->Close();
                handled = true;
            } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                handled = true;
            }
        }
        if (!handled && CheckSelectAllKey(AReceiver, AEvent))
            handled = true;
    });
    return handled;
}

bool TfrmMain::CheckSelectAllKey(QObject *AReceiver, QEvent *AEvent)
{
    if (AEvent->type() != QEvent::KeyPress)
        return false;
    // In a text field (also one of a popup, such as the title editor over a thumbnail, which never
    // becomes the active window) Ctrl+A marks the field's text.
    if (TakesTextKeys(AReceiver))
        return false;
    const int sheet = CentreSheet();
    if (sheet != kGrid && sheet != kStrip)
        return false;
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    const Qt::KeyboardModifiers shift =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() != Qt::Key_A || shift != Qt::ControlModifier)
        return false;
    FAcList.MarkAll->Execute();
    return true;
}

// ---------------------------------------------------------------- navigation

void TfrmMain::AcSubNavFirstExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavFirstExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavFirst();
    });
}

void TfrmMain::AcSubNavPrevExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavPrevExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavPrev();
    });
}

void TfrmMain::AcSubNavNextExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavNextExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavNext();
    });
}

void TfrmMain::AcSubNavLastExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavLastExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavLast();
    });
}

void TfrmMain::AcSubNavPageUpExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavPageUpExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavGoto(-5);
    });
}

void TfrmMain::AcSubNavPageDownExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcSubNavPageDownExecute"), [&] {
        if (FCurrent)
            FCurrent->DataList()->NavGoto(5);
    });
}

// ---------------------------------------------------------------- zoom and rotation

void TfrmMain::Zoom(int ACommand)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcImgZoomExecute"), [&] {
        // Only the strip's preview and the single image zoom; on the other sheets the commands
        // change nothing but their states.
        TJOVImage *view = CentreSheet() == kStrip    ? FImgPreview
                          : CentreSheet() == kSingle ? FImgBigPreview
                                                     : nullptr;
        switch (ACommand) {
        case kZoom100:
            if (view)
                view->ZoomOrginalSize();
            break;
        case kZoomFit:
            if (view)
                view->ZoomOptimalSize();
            break;
        case kZoomIn:
            if (view)
                view->ZoomIn();
            break;
        default:
            if (view)
                view->ZoomOut();
            break;
        }
        FAcImage.Zoom100->SetEnabled(ACommand != kZoom100);
        FAcImage.ZoomFit->SetEnabled(ACommand != kZoomFit);
    });
}

void TfrmMain::ImgPreviewZoomChanged()
{
    FAcImage.Zoom100->SetEnabled(true);
    FAcImage.ZoomFit->SetEnabled(true);
}

void TfrmMain::ImgPreviewBeforeLoadOriginalImage()
{
    // The picture may not turn while its full size loads; the image's refresh enables it again.
    FAcImage.RotateLeft->SetEnabled(false);
    FAcImage.RotateRight->SetEnabled(false);
}

void TfrmMain::Rotate(bool ARight)
{
    TraceGuard(QLatin1String(kModul),
               ARight ? QStringLiteral("TfrmMain.AcImgRotateRightExecute")
                      : QStringLiteral("TfrmMain.AcImgRotateLeftExecute"),
               [&] {
                   if (!FCurrent || !FCurrent->DataList()->ActiveItem())
                       return;
                   TJOVDLData *data = FCurrent->Data();
                   if (ARight)
                       data->RotateRight();
                   else
                       data->RotateLeft();
                   ModImgOrientation(data->Orientation());
                   EnableDisableImageFkt(1);
                   UpdateImage();
               });
}

void TfrmMain::ModImgOrientation(int AOrientation)
{
    const auto orientation = TJOVDLOrientation(AOrientation);
    TJOVDLData *data = FCurrent->Data();
    data->SetOrientation(orientation);
    if (TJOVDLDataListItem *item = FCurrent->DataList()->ActiveItem())
        item->SetOrientation(orientation);
    UpdateImageList(true, false, false);
    // Folder images turn in memory only; a catalogue image keeps its new orientation.
    if (FCurrent != FQueryDB)
        return;
    const auto *shown = dynamic_cast<const TJOVDLDataDB *>(data);
    auto task = std::make_unique<TJOVDLWorkerTaskDBModOrientation>(data->Identifier());
    task->SetImageID(shown ? shown->ID() : -1);
    task->SetOrientation(orientation);
    FWorker->AddTask(std::move(task));
}

void TfrmMain::SetImageMode(TJOVImageStatus AMode)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcImgImageModeExecute"), [&] {
        FImgMode = AMode;
        EnableDisableImageFkt(1);
        const bool gray = AMode == TJOVImageStatus::isGray;
        FThumbMatrix->SetOptShowGray(gray);
        FFilmstreifen->SetOptShowGray(gray);
        FImgPreview->SetShowGrayImage(gray);
        FImgBigPreview->SetShowGrayImage(gray);
        if (FVollbild)
            FVollbild->Image()->SetShowGrayImage(gray);
        FInfo->SetImageShowGray(gray);
    });
}

// ---------------------------------------------------------------- sort, rating display, start

void TfrmMain::SetSortOrder(int AOrder)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.SetSortOrder"), [&] {
        if (AOrder < 0 || AOrder > 5)
            return;
        if (FOptionen)
            FOptionen->JOV()->SetAutoSortOrder(AOrder);
        for (TJOVDLQuery *query :
             {static_cast<TJOVDLQuery *>(FQueryFile), static_cast<TJOVDLQuery *>(FQueryDB)})
            if (query)
                query->DataList()->SetSortOrder(TJOVDLDataListSortOrder(AOrder));
        if (!FCurrent)
            return;
        const TJOVDLDataCache *cache = FCurrent->DataCache();
        FCurrent->DoDataCacheUpdate(cache->ViewRangeMin(), cache->ViewRangeMax());
        UpdateImageList(true, false, false);
        // The active image keeps its place in the new order: the position shown and the
        // navigation commands follow it.
        UpdateListPosition();
        const TJOVDLDataList *list = FCurrent->DataList();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
    });
}

void TfrmMain::SetRatingDisplay(bool AImage, int AMode)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcViewRatingExecute"), [&] {
        // The rating display belongs to the catalogue; in folder mode its menus are hidden.
        if (!TreeSheetCatalogue() || !FOptionen)
            return;
        if (AImage)
            FOptionen->JOV()->SetInitRatingImage(TConfigRating(AMode));
        else
            FOptionen->JOV()->SetInitRatingThumb(TConfigRating(AMode));
        SetRatingView(FOptionen->JOV()->InitRatingImage(), FOptionen->JOV()->InitRatingThumb(),
                      true);
    });
}

void TfrmMain::SetInitTree(int ATree)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.SetInitTree"), [&] {
        if (!FOptionen)
            return;
        // The catalogue can be the start tree only when the program connects at start.
        if (FOptionen->JOV()->DBAutoConnect()) {
            FOptionen->JOV()->SetInitTree(TConfigInitTree(ATree));
            if (FOptionen->IniFile())
                FOptionen->WriteJOVConfig();
            (ATree == conInitTreeDB ? FAcView.StartTreeDB : FAcView.StartTreeFile)
                ->SetChecked(true);
        } else {
            FOptionen->JOV()->SetInitTree(conInitTreeFile);
            FAcView.StartTreeFile->SetChecked(true);
        }
    });
}

void TfrmMain::SetInitView(int AView)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.SetInitView"), [&] {
        if (AView < 0 || AView > 3 || !FOptionen)
            return;
        FOptionen->JOV()->SetInitView(TConfigInitView(AView));
        if (FOptionen->IniFile())
            FOptionen->WriteJOVConfig();
        FAcView.StartView[AView]->SetChecked(true);
    });
}

// ---------------------------------------------------------------- full screen and slide show

void TfrmMain::AcImgVollbildExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcImgVollbildExecute"), [&] {
        if (!FVollbild || FVollbild->isVisible() || !FCurrent || FCurrent->DataList()->Count() == 0)
            return;
        FVollbild->SetListPosition(StatusText(mainwindow::kPanelListPosition));
        FVollbild->Image()->SetShowGrayImage(FImgMode == TJOVImageStatus::isGray);
        // With one screen the window waits for the full screen to close; with several the user
        // may go on working beside it.
        if (QGuiApplication::screens().size() <= 1) {
            FVollbild->ShowModal();
        } else {
            FVollbild->Show();
            FVollbild->raise();
            FVollbild->activateWindow();
        }
    });
}

// The full screen follows once the image the click made active has arrived; the wait looks from
// the event loop and ends without it when the time is up, the window closes or goes, or the user
// does something else first (see ApplicationEventsMessage).
void TfrmMain::JOVFilmstreifenImageDblClick(TObject *, int)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.JOVFilmstreifenImageDblClick"), [&] {
        const bool shown = isVisible();
        FImageWait.Start([this] { return FCurrent && FCurrent->ImageQueryReady(); },
                         [this] { AcImgVollbildExecute(); }, FImageWaitTimeout,
                         [this, shown] { return shown && !isVisible(); });
    });
}

void TfrmMain::SetImageWait(TTickClock *AClock, int ATimeoutMs)
{
    FImageWait.SetClock(AClock);
    FImageWaitTimeout = ATimeoutMs;
}

void TfrmMain::AcListSlideshowExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcListSlideshowExecute"), [&] {
        if (FSlideShow)
            FSlideShow->Toggle();
    });
}

// ---------------------------------------------------------------- help menu

void TfrmMain::EnableDisableTraceDBLog(bool AInit, bool ATrace, bool ADBLog)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.EnableDisableTraceDBLog"), [&] {
        bool changed = false;
        struct TSwitch
        {
            TAction *Action;
            bool On;
            int CaptionOn, CaptionOff, HintOn, HintOff;
        } switches[] = {{FAcHelp.Debug, ATrace, 62, 61, 128, 127},
                        {FAcHelp.DBLog, ADBLog, 64, 63, 130, 129}};
        for (const TSwitch &s : switches) {
            if (!AInit && s.On == s.Action->Checked())
                continue;
            s.Action->SetChecked(s.On);
            s.Action->SetCaption(JOVText(FLanguage, s.On ? s.CaptionOn : s.CaptionOff));
            s.Action->SetHint(JOVText(FLanguage, s.On ? s.HintOn : s.HintOff));
            changed = true;
        }
        if (!changed)
            return;
        const bool any = ATrace || ADBLog;
        if (any)
            FLogImage = ATrace && ADBLog ? 2 : ATrace ? 0 : 1;
        FPanToolbarInfos->SetWidth(any ? kInfosWidthWithLog : kInfosWidth);
        FPanDebug->SetVisible(any);
        FImgLog->update();
        FPanMainToolbar->Realign();
        FPanMainToolbar->Repaint();
    });
}

void TfrmMain::AcHilfeDebugExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcHilfeDebugExecute"), [&] {
        // The log files lie in the data folder of the settings.
        if (!FOptionen)
            return;
        const bool dblog = FAcHelp.DBLog->Checked();
        EnableDisableTraceDBLog(false, !FAcHelp.Debug->Checked(), dblog);
        if (FAcHelp.Debug->Checked())
            GlobalTrace()->DebugInitialize(FOptionen->AppDataFolder() +
                                           QStringLiteral("jovtrace.log"));
        else
            GlobalTrace()->DebugFree();
        // A trace file that could not be opened leaves the switch off.
        EnableDisableTraceDBLog(false, GlobalTrace()->DebugEnabled(), dblog);
    });
}

void TfrmMain::AcHilfeDBLogExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcHilfeDBLogExecute"), [&] {
        // The log files lie in the data folder of the settings.
        if (!FOptionen)
            return;
        const bool trace = FAcHelp.Debug->Checked();
        EnableDisableTraceDBLog(false, trace, !FAcHelp.DBLog->Checked());
        if (FAcHelp.DBLog->Checked())
            GlobalTrace()->DBLogInitialize(FOptionen->AppDataFolder() +
                                           QStringLiteral("jovdblog.log"));
        else
            GlobalTrace()->DBLogFree();
        EnableDisableTraceDBLog(false, trace, GlobalTrace()->DBLogEnabled());
    });
}

void TfrmMain::AcHilfeHelpExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcHilfeHelpExecute"), [&] {
        if (!TJOVHelp::Open(GetProgramFolder()))
            ShowError(kErrorHelpNotOpened);
    });
}

void TfrmMain::AcHilfeInfoExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcHilfeInfoExecute"), [&] {
        TfrmAbout about(this, FLanguage);
        about.ShowModal();
    });
}

void TfrmMain::AcTestExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AcTestExecute"), [&] {
        TfrmTest test(this, FWorker);
        test.ShowModal();
    });
}

void TfrmMain::JOVInfoKeywordConfigClick()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.JOVInfoKeywordConfigClick"), [&] {
        // The categories are those of the catalogue's tree.
        if (!Connected())
            return;
        TfrmKeywordConfig config(this, FLanguage, FQueryDB, FWorker);
        config.SetTreeImages(FTreeImages.get());
        config.ShowModal();
    });
}

void TfrmMain::JOVInfoRequestTreeUpdate()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.JOVInfoRequestTreeUpdate"),
               [&] { FAcTree.Refresh->Execute(); });
}
