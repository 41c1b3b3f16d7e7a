#include "dlgMain.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claImageList.h"
#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbMatrix.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QFileInfo>

static const char *const kModul = "JOVSystem.exe";

namespace {
constexpr TColor kSideColor = 15263976;
constexpr TColor kSheetColor = 14344679;
constexpr int kMenuHeight = 25;
constexpr int kToolbarHeight = 48;
constexpr int kSideWidth = 325;
constexpr int kStatusHeight = 19;
} // namespace

TfrmMain::TfrmMain(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage, QWidget *AOwner)
    : TForm(AOwner), FOptionen(AOptionen), FLanguage(ALanguage)
{
    SetFormClassName(QStringLiteral("TfrmMain"));
    setMinimumSize(1000, 750);
    FPanToolbar = new TJOVShapePanel(this);
    FPanToolbar->SetBorder(1);
    FPanLeft = new TJOVShapePanel(this);
    FPanLeft->SetColor(kSideColor);
    FPanLeft->SetBorder(1);
    FPanRight = new TJOVShapePanel(this);
    FPanRight->SetColor(kSideColor);
    FPanRight->SetBorder(1);
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetColor(kSideColor);
    FPanMatrix = new TJOVShapePanel(FPanClient);
    FPanMatrix->SetColor(kSheetColor);
    FPanMatrix->SetBorder(1);
    FDLOptionen = std::make_unique<TJOVDLOptionen>();
    if (FOptionen)
        FOptionen->SetDLOptionen(FDLOptionen.get(), FLanguage);
    FQueryFile = std::make_unique<TJOVDLQueryFile>(FDLOptionen.get());
    FStars = JOVCreateViewStarList();
    FThumbButtons = JOVCreateThumbButtonList();
    FAcListSelect = std::make_unique<TAction>();
    FThumbMatrix = new TJOVThumbMatrix(FPanMatrix);
    FThumbMatrix->SetLanguage(FLanguage);
    FThumbMatrix->SetImageRatings(FStars.get());
    FThumbMatrix->SetButtonImageList(FThumbButtons.get());
    FThumbMatrix->SetAcMarkImage(FAcListSelect.get());
    FThumbMatrix->SetQuery(FQueryFile.get());
    TJOVDLDataList *list = FQueryFile->DataList();
    list->OnChange = [this](TObject *) { ListChange(); };
    list->OnUpdateData = [this](TObject *, int AIndex) {
        if (AIndex >= FThumbMatrix->MinVisible() && AIndex <= FThumbMatrix->MaxVisible())
            FThumbMatrix->UpdateThumbnail(AIndex);
    };
    list->OnActiveChange = [this, list](TObject *) {
        FThumbMatrix->Chanceposition(list->ActiveItemIndex());
        FThumbMatrix->Repaint();
    };
    FStatusBar = new TJOVShapePanel(this);
    FStatusBar->SetBorder(1);
    for (TLabel *&label : FStatus) {
        label = new TLabel(FStatusBar);
        label->SetAutoSize(false);
        label->SetTransparent(true);
    }
    FStatus[2]->SetAlignment(taCenter);
    InitLanguage();
    SetBounds(0, 0, 1026, 766);
}

TfrmMain::~TfrmMain()
{
    // The query's thread may still deliver a list: nothing of this window may run after it.
    TJOVDLDataList *list = FQueryFile->DataList();
    list->OnChange = nullptr;
    list->OnUpdateData = nullptr;
    list->OnActiveChange = nullptr;
    delete FThumbMatrix;
    FThumbMatrix = nullptr;
    FQueryFile.reset();
}

void TfrmMain::ListChange()
{
    TTraceScope trace(kModul, "TfrmMain.ListChange");
    trace.Guard([&] {
        if (!FThumbMatrix)
            return;
        FThumbMatrix->UpdateScrollbar();
        FThumbMatrix->Update();
        if (FFindImage.isEmpty())
            return;
        TJOVDLDataList *list = FQueryFile->DataList();
        const QString name = QFileInfo(FFindImage).fileName();
        for (int i = 0; i < list->Count(); ++i) {
            const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(i));
            if (item && (item->DateiName() == FFindImage || item->DateiName() == name)) {
                list->SetActiveItemIndex(i);
                break;
            }
        }
        FFindImage.clear();
    });
}

QString TfrmMain::S(int AIndex) const
{
    if (!FLanguage || !FLanguage->Strings() || AIndex >= FLanguage->Strings()->Count())
        return QString();
    return FLanguage->Strings()->Strings(AIndex);
}

void TfrmMain::InitLanguage()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.InitLanguage"),
               [&] { SetCaption(QLatin1Char(' ') + S(0)); });
}

void TfrmMain::Resize()
{
    TForm::Resize();
    const int w = Width(), h = Height();
    const int top = kMenuHeight;
    FPanToolbar->SetBounds(4, top + 4, std::max(0, w - 8), kToolbarHeight - 8);
    const int bodyTop = top + kToolbarHeight;
    const int bodyHeight = std::max(0, h - bodyTop - kStatusHeight);
    FPanLeft->SetBounds(0, bodyTop, kSideWidth, bodyHeight);
    FPanRight->SetBounds(std::max(0, w - kSideWidth), bodyTop, kSideWidth, bodyHeight);
    FPanClient->SetBounds(kSideWidth, bodyTop, std::max(0, w - 2 * kSideWidth), bodyHeight);
    FPanMatrix->SetBounds(0, 0, FPanClient->Width(), FPanClient->Height());
    FThumbMatrix->SetBounds(6, 6, std::max(0, FPanMatrix->Width() - 12),
                            std::max(0, FPanMatrix->Height() - 12));
    FStatusBar->SetBounds(0, std::max(0, h - kStatusHeight), w, kStatusHeight);
    FStatus[0]->SetBounds(4, 2, 296, kStatusHeight - 4);
    FStatus[1]->SetBounds(304, 2, std::max(0, w - 304 - 254), kStatusHeight - 4);
    FStatus[2]->SetBounds(std::max(0, w - 250), 2, 246, kStatusHeight - 4);
}

QString TfrmMain::StatusText(int APanel) const
{
    return APanel >= 0 && APanel < 3 ? FStatus[APanel]->Caption() : QString();
}

void TfrmMain::HandleParameter(const QString &AParam)
{
    TTraceScope trace(kModul, "TfrmMain.HandleParameter",
                      QLatin1Char('"') + AParam + QLatin1Char('"'));
    trace.Guard([&] {
        // A switch belongs to the start of the program, not to what it shows.
        if (AParam.startsWith(QLatin1Char('-')))
            return;
        FCommandLineImage = AParam;
        LoadParamImage();
    });
}

void TfrmMain::ShowError(int AErrorIndex)
{
    if (!FLanguage || !FLanguage->Errors() || !FLanguage->Strings())
        return;
    GlobalTrace()->OnError(FLanguage->Errors()->Strings(AErrorIndex), S(5), S(6), S(1));
}

void TfrmMain::LoadParamImage()
{
    TTraceScope trace(kModul, "TfrmMain.LoadParamImage");
    trace.Guard([&] {
        if (FCommandLineImage.isEmpty())
            return;
        const QFileInfo info(FCommandLineImage);
        if (!info.isFile()) {
            ShowError(2);
            return;
        }
        const QString ext = info.suffix().toUpper();
        if (ext != QLatin1String("JPG") && ext != QLatin1String("JPEG")) {
            ShowError(3);
            return;
        }
        // Paths keep their case: the folder is everything up to and including the last "/".
        const QString path = info.absoluteFilePath();
        FShownFolder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        FFindImage = path;
        FStatus[1]->SetCaption(FShownFolder);
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(FShownFolder);
        FQueryFile->DoImageListQuery(&params);
    });
}
