/*
 * Runs a modal dialog that asks where a photo index picture shall be saved and how large it and
 * its cells shall be. The constructor builds two panels and the buttons, folds the size options
 * away, then fills in texts, sizes and the start folder. A folder chosen in the list goes through
 * SetFolder, whose check on FChecks leads to ShowFolder; a picture chosen there only lends its
 * name. On OK the entries are tested and the target is looked at through FChecks. Only when that
 * answer is accepted are the FFI fields filled and the dialog closed with mrOk, so a caller reads
 * them after mrOk.
 */
#include "dlgSaveFotoIndex.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uControlTypes.h"
#include "uFiles.h"
#include "uFolderCheck.h"
#include "uFolderList.h"
#include "uGlobal.h"
#include "uPhotoIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>

#include <algorithm>

namespace {
const char *const kModul = "JOVSystem.exe";
// Numbers of the language's error texts, shown through Refuse; the kText numbers below are looked
// up as ordinary texts instead.
constexpr int kErrNoFolder = 15;
constexpr int kErrBadName = 16;

constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextSaveFotoIndexTitle = 210;
constexpr int kTextChooseFolderAndName = 211;
constexpr int kTextFolder = 212;
constexpr int kTextFileName = 213;
constexpr int kTextMadeInBackground = 214;
constexpr int kTextMoreOptions = 215;
constexpr int kTextIndexWidth = 216;
constexpr int kTextCellWidth = 217;
constexpr int kTextCellHeight = 218;
constexpr int kTextSave = 219;
constexpr int kTextCancel = 220;
// Heights of the options panel unfolded and folded. Expanded() compares the panel's height with
// the first, so that height doubles as the state; kStep, 111 - 70 = 41, is how far the buttons and
// the form's lower edge move with each fold.
constexpr int kExpandedHeight = 111;
constexpr int kCollapsedHeight = 70;
constexpr int kStep = kExpandedHeight - kCollapsedHeight;

// A one-line label of fixed width that lets its panel's colour show through.
TLabel *NewLabel(QWidget *AParent, int ALeft, int ATop, int AWidth)
{
    auto *x = new TLabel(AParent);
    x->SetTransparent(true);
    // With automatic sizing off, the width given here holds whatever caption InitLanguage sets
    // later.
    x->SetAutoSize(false);
    x->SetBounds(ALeft, ATop, AWidth, 17);
    return x;
}
} // namespace

// The 17 x 17 picture that opens and closes the further options: a triangle pointing right
// (collapsed) or down (expanded).
class TExpandGlyph : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;
    // Only a picture of the state, which the panel's height holds. Setting it repaints nothing by
    // itself: Image1Click calls Invalidate afterwards.
    bool Expanded = false;

protected:
    void Paint() override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(61, 83, 110));
        p.setBrush(QColor(118, 146, 178));
        // The half-pixel offset puts the one-pixel frame on pixel centres, so it stays sharp with
        // antialiasing on: at 17 pixels it runs from 0.5 to 16.5.
        p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        const qreal w = width(), h = height();
        QPolygonF arrow;
        // The corners are shares of the control's size. At 17 x 17 the downward triangle has its
        // upper edge from 4.25 to 12.75 at height 5.95 and its tip at 8.5, 11.9.
        if (Expanded)
            arrow << QPointF(w * 0.25, h * 0.35) << QPointF(w * 0.75, h * 0.35)
                  << QPointF(w * 0.5, h * 0.7);
        else
            arrow << QPointF(w * 0.35, h * 0.25) << QPointF(w * 0.35, h * 0.75)
                  << QPointF(w * 0.7, h * 0.5);
        p.drawPolygon(arrow);
    }
};

// Builds the panels before the rest, because the form's width is taken from panButtom and the
// first Image1Click already moves the buttons, the options panel and its fields.
TfrmSaveFotoIndex::TfrmSaveFotoIndex(QWidget *AOwner, TJOVLanguage *ALanguage, int ALoadThumbSize,
                                     int AFIWidth, int AFIThumbWidth, int AFIThumbHeight,
                                     const QString &AFolder)
    : TForm(AOwner), FLanguage(ALanguage), FChecks(new TFolderChecks(this, ALanguage))
{
    SetFormClassName(QStringLiteral("TfrmSaveFotoIndex"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    CreateFolderPanel();
    CreateOptionsPanel();

    btnOK = new TButton(this);
    btnOK->SetBounds(351, 375, 95, 30);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject *) { btnOKClick(); };
    btnAbort = new TButton(this);
    btnAbort->SetBounds(451, 375, 95, 30);
    btnAbort->SetCancel(true);
    btnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };

    TTraceScope trace(kModul, "TfrmSaveFotoIndex.FormCreate");
    trace.Guard([&] {
        // The width is 542 + 2 * 4 = 550. The height 408 belongs to the unfolded state; the
        // Image1Click below takes it down to 367.
        SetBounds(0, 0, panButtom->Width() + 2 * panButtom->Left(), 408);
        // The panel was created at its unfolded height, so this click folds it: the dialog starts
        // with the size options hidden.
        Image1->Expanded = true;
        Image1Click();
        InitLanguage();
        InitSizes(ALoadThumbSize, AFIWidth, AFIThumbWidth, AFIThumbHeight);
        SetFolder(AFolder.isEmpty() ? GetUserHomeFolder() : AFolder);
    });
}

TfrmSaveFotoIndex::~TfrmSaveFotoIndex() = default;

// The upper panel: folder field, the folder's list and the file name.
void TfrmSaveFotoIndex::CreateFolderPanel()
{
    panButtom = new TJOVShapePanel(this);
    panButtom->SetBorder(1);
    panButtom->SetBounds(4, 4, 542, 249);
    lblUserInfo = NewLabel(panButtom, 5, 5, 530);
    lblSaveAt = NewLabel(panButtom, 4, 29, 64);
    edtFolder = new TEdit(panButtom);
    edtFolder->SetBounds(70, 24, 464, 22);
    // Return after a folder typed into the field lists it; it never saves the index there.
    OpenFolderOnReturn(edtFolder, FChecks, [this](const QString &AFolder) { ShowFolder(AFolder); });
    // Folders are always listed, with ".." to go up; files only as JPEG pictures (in any case of
    // the extension). ".." first, then the folders, then the pictures, each by name.
    FModel = new TFolderListModel(this, QDir::AllDirs | QDir::Files | QDir::NoDot,
                                  {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                   QStringLiteral("*.JPG"), QStringLiteral("*.JPEG"),
                                   QStringLiteral("*.Jpg"), QStringLiteral("*.Jpeg")});
    FList = new QListView(panButtom);
    // The model must be set before the selection model is connected below, since setModel gives
    // the view a new selection model.
    FList->setModel(FModel);
    FList->setGeometry(4, 53, 530, 157);
    FList->setViewMode(QListView::ListMode);
    FList->setFlow(QListView::TopToBottom);
    // Rows run downwards and go on in a further column when the height is used up.
    FList->setWrapping(true);
    FList->setResizeMode(QListView::Adjust);
    FList->setGridSize(QSize(320, 20));
    // The list's rows know whether they are folders: choosing one asks the file system nothing.
    connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { ListChoose(FModel->FilePath(index), false); });
    // A double click on a folder opens it; on a picture it only takes the name over, as a single
    // click does, and does not save.
    connect(FList, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { ListChoose(FModel->FilePath(index), true); });
    lblFileName = NewLabel(panButtom, 4, 220, 64);
    edtName = new TEdit(panButtom);
    edtName->SetBounds(70, 217, 464, 21);
    edtName->SetText(QStringLiteral("fotoindex.jpg"));
}

// The lower panel: the note on background work and the folding size options.
void TfrmSaveFotoIndex::CreateOptionsPanel()
{
    // The full height matters here: Expanded() reads it, and the constructor's first click relies
    // on it to fold.
    panTop = new TJOVShapePanel(this);
    panTop->SetBorder(1);
    panTop->SetBounds(4, 258, 542, kExpandedHeight);
    lblWarnung = NewLabel(panTop, 4, 4, 530);
    // NewLabel gives a height of 17 for one line; the wrapped note needs more.
    lblWarnung->SetBounds(4, 4, 530, 37);
    lblWarnung->SetWordWrap(true);
    lblOptionen = NewLabel(panTop, 4, 48, 84);
    Image1 = new TExpandGlyph(panTop);
    Image1->SetBounds(90, 46, 17, 17);
    Image1->SetCursor(crHandPoint);
    Image1->OnClick = [this](TObject *) { Image1Click(); };
    lblFIWidth = NewLabel(panTop, 4, 82, 85);
    lblFIThumbwidth = NewLabel(panTop, 187, 82, 85);
    lblFIThumbheight = NewLabel(panTop, 364, 82, 85);
    for (TLabel *l : {lblFIWidth, lblFIThumbwidth, lblFIThumbheight})
        l->SetAlignment(taRightJustify);
    // The fields begin at 72, just below the folded height of 70, and end at 102, inside the
    // unfolded 111.
    auto slide = [this](int l) {
        auto *s = new TJOVSlideCombo(panTop);
        s->SetBounds(l, 72, 85, 30);
        s->SetEinheit(QStringLiteral("px"));
        return s;
    };
    edtWidth = slide(91);
    edtThumbWidth = slide(275);
    edtThumbHeight = slide(451);
}

// Without a language the captions and the glyph's place stay as they were built.
void TfrmSaveFotoIndex::InitLanguage()
{
    TTraceScope trace(kModul, "TfrmSaveFotoIndex.InitLanguage");
    trace.Guard([&] {
        if (!FLanguage)
            return;
        const TJOVLanguage &l = *FLanguage;
        SetCaption(l.Text(kTextSaveFotoIndexTitle));
        lblUserInfo->SetCaption(l.Text(kTextChooseFolderAndName));
        lblSaveAt->SetCaption(l.Text(kTextFolder));
        lblFileName->SetCaption(l.Text(kTextFileName));
        lblWarnung->SetCaption(l.Text(kTextMadeInBackground));
        lblOptionen->SetCaption(l.Text(kTextMoreOptions));
        // The glyph follows its caption (measured: fonts differ between systems).
        const int w = QFontMetrics(lblOptionen->font()).horizontalAdvance(lblOptionen->Caption());
        lblOptionen->SetWidth(w + 2);
        // The glyph moves right only for a long caption: with the label at 4, a text 70 wide gives
        // 80 and the glyph stays at 90, one 120 wide gives 130.
        Image1->SetLeft(std::max(90, lblOptionen->Left() + w + 6));
        lblFIWidth->SetCaption(l.Text(kTextIndexWidth));
        lblFIThumbwidth->SetCaption(l.Text(kTextCellWidth));
        lblFIThumbheight->SetCaption(l.Text(kTextCellHeight));
        btnOK->SetCaption(l.Text(kTextSave));
        btnAbort->SetCaption(l.Text(kTextCancel));
    });
}

// Derives the ranges from the thumbnail size. For 160 the index width runs from 160 to 1600 in
// steps of 160, and a cell side from 80 to 160 in steps of 8.
void TfrmSaveFotoIndex::InitSizes(int ALoadThumbSize, int AFIWidth, int AFIThumbWidth,
                                  int AFIThumbHeight)
{
    // At least 2, so that the half below is at least 1 and no range starts at zero.
    const int t = std::max(ALoadThumbSize, 2);
    const int h = t / 2;
    const int d = h / 10;
    std::vector<int> widths;
    for (int i = 1; i <= 10; ++i)
        widths.push_back(i * t);
    edtWidth->Init(t, 10 * t, 5 * t, widths, int(widths.size()));
    std::vector<int> cells;
    for (int i = 0; i < 10; ++i)
        cells.push_back(h + i * d);
    // The last step is added by itself because d is rounded down: for h = 85, d is 8 and ten steps
    // would end at 165, not 170.
    cells.push_back(2 * h);
    edtThumbWidth->Init(h, t, h + 5 * d, cells, int(cells.size()));
    edtThumbHeight->Init(h, t, h + 5 * d, cells, int(cells.size()));
    // The sizes of the last run come back when they still fit the ranges.
    edtWidth->SetValue(AFIWidth);
    edtThumbWidth->SetValue(AFIThumbWidth);
    edtThumbHeight->SetValue(AFIThumbHeight);
}

// Goes by the panel's height alone, so the panel must not be given other heights than the two
// constants.
bool TfrmSaveFotoIndex::Expanded() const
{
    return panTop->Height() == kExpandedHeight;
}

// Folds or unfolds the options and shifts what lies below. Folding takes the buttons from 375 to
// 334 and the form from 408 to 367; unfolding adds the same 41 again.
void TfrmSaveFotoIndex::Image1Click()
{
    TTraceScope trace(kModul, "TfrmSaveFotoIndex.Image1Click");
    trace.Guard([&] {
        // The step is worked out before the panel's height changes, because Expanded() answers the
        // opposite from the next line on.
        const int step = Expanded() ? -kStep : kStep;
        panTop->SetHeight(Expanded() ? kCollapsedHeight : kExpandedHeight);
        btnOK->SetTop(btnOK->Top() + step);
        btnAbort->SetTop(btnAbort->Top() + step);
        SetHeight(Height() + step);
        Image1->Expanded = Expanded();
        Image1->Invalidate();
        // Collapsed, the size fields lie outside the panel.
        for (TControl *c :
             std::initializer_list<TControl *>{lblFIWidth, lblFIThumbwidth, lblFIThumbheight,
                                               edtWidth, edtThumbWidth, edtThumbHeight})
            c->SetVisible(Expanded());
    });
}

// Shows the path in the field at once, but lists it only when the check has answered. The answer's
// value is not used: ShowFolder runs for a folder that does not exist, too.
void TfrmSaveFotoIndex::SetFolder(const QString &AFolder)
{
    // Makes the path absolute and resolves "..", so that opening the ".." row of /a/b gives /a.
    const QString folder = QDir::cleanPath(QDir(AFolder).absolutePath());
    edtFolder->SetText(folder);
    // The list model looks at the folder on this thread as it opens it: only once it answered.
    FChecks->Check<bool>(
        TFolderChecks::TCommand::Open, folder, [folder] { return DirectoryExists(folder); },
        [this, folder](bool &) { ShowFolder(folder); });
}

// Lists the folder without any check of its own, on the calling thread; call it only once the
// folder has answered, as SetFolder does.
void TfrmSaveFotoIndex::ShowFolder(const QString &AFolder)
{
    const QString folder = QDir::cleanPath(QDir(AFolder).absolutePath());
    edtFolder->SetText(folder);
    FList->setRootIndex(FModel->SetRootPath(folder));
}

// Reads the field, not the list: a folder typed but not yet listed counts on OK.
QString TfrmSaveFotoIndex::Folder() const
{
    return edtFolder->Text();
}

// AOpen tells a double click from a mere change of the current row. A folder is entered only on
// the former, so moving through the list does not change folders.
void TfrmSaveFotoIndex::ListChoose(const QString &APath, bool AOpen)
{
    TTraceScope trace(kModul, "TfrmSaveFotoIndex.ShellListView1Change", APath);
    trace.Guard([&] {
        // A listed row: the model knows what it is (the file system is not asked here).
        const QModelIndex index = FModel->IndexOf(APath);
        if (!index.isValid())
            return;
        if (FModel->IsDir(index)) {
            if (AOpen)
                SetFolder(APath);
        } else {
            edtName->SetText(QFileInfo(APath).fileName());
        }
    });
}

// Tells the error and leaves the modal result alone, so the dialog stays open for a correction.
// Without a language the message is empty.
void TfrmSaveFotoIndex::Refuse(int AError)
{
    GlobalTrace()->OnError(FLanguage ? FLanguage->ErrorText(AError) : QString(),
                           JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}

// Tests the entries in order and stops at the first that fails, with the dialog still open. The
// target itself is looked at through FChecks, and the dialog closes only from the answer.
void TfrmSaveFotoIndex::btnOKClick()
{
    TTraceScope trace(kModul, "TfrmSaveFotoIndex.btnOKClick");
    trace.Guard([&] {
        const QString folder = Folder();
        if (folder.isEmpty()) {
            Refuse(kErrNoFolder);
            return;
        }
        if (!CheckFileName(edtName->Text())) {
            Refuse(kErrBadName);
            return;
        }
        // The name made from the typed text is tested again, since it may differ from what was
        // checked above.
        const QString name = TJOVPhotoIndex::FileNameOf(edtName->Text(), FLanguage);
        if (name.isEmpty() || !CheckFileName(name))
            return;
        // The name and the sizes count as they stand at the press, also when the folder answers
        // later. A number still being typed (the button pressed from the field) counts in its
        // range.
        auto clamp = [](TJOVSlideCombo *c) {
            c->ApplyTyped();
            // In a range of 160 to 1600 a value of 5000 becomes 1600 and one of 20 becomes 160.
            return std::min(std::max(c->Value(), c->Min()), c->Max());
        };
        const int width = clamp(edtWidth);
        const int cellWidth = clamp(edtThumbWidth);
        const int cellHeight = clamp(edtThumbHeight);
        // Folder, name and sizes are captured by value: this method may have returned before they
        // are used, and later edits in the fields do not alter them.
        FChecks->Check<TJOVPhotoIndex::TTargetLook>(
            TFolderChecks::TCommand::Accept, folder,
            [folder, name] { return TJOVPhotoIndex::LookAtTarget(folder, name); },
            [this, width, cellWidth, cellHeight](TJOVPhotoIndex::TTargetLook &ALook) {
                // The answer has its own trace scope and guard, because those of the press may
                // have ended by then.
                TTraceScope answered(kModul, "TfrmSaveFotoIndex.btnOKClick", ALook.File);
                answered.Guard([&] {
                    if (!ALook.FolderExists) {
                        Refuse(kErrNoFolder);
                        return;
                    }
                    // An existing file is replaced only after the user said Yes; No keeps the
                    // dialog open.
                    const QString file = TJOVPhotoIndex::TargetFileOf(ALook, FLanguage);
                    if (file.isEmpty())
                        return;
                    // The results are stored before the modal result ends the dialog; a refused or
                    // cancelled dialog leaves them untouched.
                    FFIName = file;
                    FFIWidth = width;
                    FFIThumbWidth = cellWidth;
                    FFIThumbHeight = cellHeight;
                    SetModalResult(mrOk);
                });
            });
    });
}
