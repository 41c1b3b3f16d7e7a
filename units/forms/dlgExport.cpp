/*
 * Builds the export dialog's controls, ties them together and turns their state into a
 * TExportSettings when OK is pressed. The constructor creates the controls, lets FormCreate fill
 * in captions, slider values and enabled states, and only then asks for the start folder. Each
 * folder question goes to FChecks as a pair of functions: the first looks at the file system, the
 * second acts on the answer in the dialog. The tree writes its current folder into the path field,
 * and that field, not the tree, is what OK reads. While FStartFolder is set, changes in the tree's
 * rows bring the start folder back into view.
 */
#include "dlgExport.h"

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

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTreeView>

namespace {
const char *const kModul = "JOVSystem.exe";
// Looked up with ErrorText, while the kText numbers go to Text or JOVText, so the two kinds of
// number are not interchangeable.
constexpr int kErrNoFolder = 37;

constexpr int kTextOK = 1;
constexpr int kTextCancel = 2;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kTextExportTitle = 221;
constexpr int kTextTargetFolder = 222;
constexpr int kTextFolder = 223;
constexpr int kTextOptions = 224;
constexpr int kTextImageSize = 225;
constexpr int kTextOriginalSize = 226;
constexpr int kTextFixLongSide = 227;
constexpr int kTextLength = 228;
constexpr int kTextFixShortSide = 229;
constexpr int kTextScalePercent = 230;
constexpr int kTextFactor = 231;
constexpr int kTextResizeMethod = 232;
constexpr int kTextInterpolation = 233;
constexpr int kTextNearestPixel = 234;
constexpr int kTextExport = 235;

TJOVShapePanel *FramedPanel(QWidget *AParent, int ALeft, int ATop, int AWidth, int AHeight)
{
    auto *p = new TJOVShapePanel(AParent);
    p->SetBorder(1);
    p->SetBounds(ALeft, ATop, AWidth, AHeight);
    return p;
}

// The width of 100 is only a starting value: InitLanguage fits the two group captions to their
// texts.
TLabel *Label(QWidget *AParent, int ALeft, int ATop)
{
    auto *l = new TLabel(AParent);
    l->SetTransparent(true);
    l->SetBounds(ALeft, ATop, 100, 17);
    return l;
}

TRadioButton *Radio(QWidget *AParent, int ALeft, int ATop, int AWidth)
{
    auto *r = new TRadioButton(AParent);
    r->SetBounds(ALeft, ATop, AWidth, 19);
    return r;
}

TJOVSlideCombo *Slide(QWidget *AParent, int ALeft, int ATop, int AWidth, const char *AUnit)
{
    auto *s = new TJOVSlideCombo(AParent);
    s->SetBounds(ALeft, ATop, AWidth, 30);
    s->SetEinheit(QLatin1String(AUnit));
    return s;
}
} // namespace

TfrmExport::TfrmExport(QWidget *AOwner, TJOVLanguage *ALanguage, int ALoadThumbSize,
                       const QString &ARoot)
    : TForm(AOwner), FLanguage(ALanguage), FChecks(new TFolderChecks(this, ALanguage))
{
    SetFormClassName(QStringLiteral("TfrmExport"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);

    // An empty ARoot means the root of the file system, so the tree and StartAt's comparison both
    // work with a real path.
    const QString root = ARoot.isEmpty() ? QDir::rootPath() : ARoot;
    CreatePathPanel(root);
    CreateOptionsPanel();

    // The group captions sit on the upper edge of their panels.
    panPathCaption = FramedPanel(this, 8, 4, 60, 17);
    lblPathCaption = Label(panPathCaption, 4, 0);
    panOptionenCaption = FramedPanel(this, 487, 4, 60, 17);
    lblOptionenCaption = Label(panOptionenCaption, 4, 0);

    btnOK = new TButton(this);
    btnOK->SetBounds(493, 362, 95, 30);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject *) { btnOKClick(); };
    btnAbort = new TButton(this);
    btnAbort->SetBounds(596, 362, 95, 30);
    btnAbort->SetCancel(true);
    btnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };
    // FormCreate reads the panels' sizes and sets the captions of labels and buttons, so it has to
    // come after all of them have been created.
    FormCreate(ALoadThumbSize);
    // The tree starts at the last target (or the user's pictures), never at whatever folder the
    // tree happens to list first: open and in sight. Which of them is there is asked off the
    // window: the last target may lie on a share that went away.
    QString first = LastFolder();
    if (first.isEmpty())
        first = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The last target is copied into the look when the look is created, so DefaultFolder does not
    // read LastFolder's static while it runs. The answer can differ from the folder in first: it
    // may be a later candidate, or empty when none exists.
    FChecks->Check<QString>(
        TFolderChecks::TCommand::Open, first, [last = LastFolder()] { return DefaultFolder(last); },
        [this, root](QString &AStart) { StartAt(root, AStart); });
}

// Runs when the start folder has been found, which may be after the user has picked a row. A valid
// current index therefore wins over the start folder, and an empty answer leaves the tree as it
// is.
void TfrmExport::StartAt(const QString &ARoot, const QString &AStart)
{
    if (AStart.isEmpty() || FTree->currentIndex().isValid())
        return;
    // The delimiter is added so that only whole folder names match: with the root /data/pic, the
    // folder /data/pictures/ does not start with /data/pic/ and is left out, while /data/pic/new/
    // is accepted.
    if (AStart.startsWith(IncludeTrailingPathDelimiter(ARoot)) || AStart == ARoot) {
        // Set before SelectFolder, because the selection runs TreePathChange, which clears
        // FStartFolder when it differs from the new current path. The delimiter is removed so that
        // it compares equal to the model's path.
        FStartFolder = ExcludeTrailingPathDelimiter(AStart);
        SelectFolder(AStart);
        ShowStartFolder();
    }
}

void TfrmExport::ShowStartFolder()
{
    if (FStartFolder.isEmpty())
        return;
    // The index is looked up anew on each call, since rows may have moved since the last one.
    // Nothing is scrolled unless the start folder is still the current row.
    const QModelIndex index = FModel->IndexOf(FStartFolder);
    if (!index.isValid() || FTree->currentIndex() != index)
        return;
    FTree->expand(index);
    FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TfrmExport::FollowStartFolder()
{
    // The folders above the start are read in the background: each listing that arrives puts
    // rows above it, which would push it out of sight. Once per turn of the event loop it is
    // brought back into view, until the user chooses another folder or scrolls himself.
    if (FStartFolder.isEmpty() || FShowStartQueued)
        return;
    // Many listings can arrive in one turn; the flag lets the first of them queue the call and the
    // others return.
    FShowStartQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the folder is shown, so that rows which arrive because of the
            // expanding can queue another turn.
            FShowStartQueued = false;
            ShowStartFolder();
        },
        Qt::QueuedConnection);
}

// The folder tree below ARoot and the field for a typed target folder.
void TfrmExport::CreatePathPanel(const QString &ARoot)
{
    panPath = FramedPanel(this, 4, 11, 473, 345);
    // Folders by name, as a file manager lists them, in order from the first row on.
    FModel = new TFolderListModel(this, QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The index of the root folder becomes the tree's root index below, so the tree shows what
    // lies under ARoot and not ARoot itself.
    const QModelIndex rootIndex = FModel->SetRootPath(ARoot);
    FTree = new QTreeView(panPath);
    FTree->setModel(FModel);
    FTree->setRootIndex(rootIndex);
    // Column 0 holds the folder name and is the only one that stays visible.
    for (int c = 1; c < FModel->columnCount(); ++c)
        FTree->hideColumn(c);
    FTree->header()->hide();
    FTree->setRootIsDecorated(true);
    FTree->setGeometry(4, 19, 465, 295);
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TreePathChange(); });
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { FollowStartFolder(); });
    connect(FModel, &QAbstractItemModel::layoutChanged, this, [this] { FollowStartFolder(); });
    // The scroll bar emits actionTriggered for the user's actions, not when scrollTo sets its
    // value. The dialog's own scrolling therefore does not end the following of the start folder.
    connect(FTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { FStartFolder.clear(); });
    lblPath = Label(panPath, 4, 320);
    edtPath = new TEdit(panPath);
    edtPath->SetBounds(112, 317, 357, 21);
    // Return after a folder typed into the field shows it in the tree; it never starts an export.
    OpenFolderOnReturn(edtPath, FChecks, [this](const QString &AFolder) { SelectFolder(AFolder); });
}

// The size choice with its three sliders and the resampling choice.
void TfrmExport::CreateOptionsPanel()
{
    panOptionen = FramedPanel(this, 483, 11, 208, 345);
    lblSize = Label(panOptionen, 8, 16);
    rbOrgImage = Radio(panOptionen, 8, 40, 195);
    rbFixLong = Radio(panOptionen, 8, 70, 195);
    lblLength1 = Label(panOptionen, 24, 100);
    scFixLong = Slide(panOptionen, 64, 92, 137, "px");
    rbFixShort = Radio(panOptionen, 8, 128, 195);
    lblLength2 = Label(panOptionen, 24, 157);
    scFixShort = Slide(panOptionen, 64, 149, 137, "px");
    rbPercent = Radio(panOptionen, 8, 185, 195);
    lblFaktor = Label(panOptionen, 24, 212);
    scPercent = Slide(panOptionen, 64, 204, 137, "%");
    lblResizeMode = Label(panOptionen, 8, 248);
    // The two resampling buttons get a parent of their own: radio buttons exclude each other
    // within one parent, so choosing a resampling must not uncheck the size choice.
    panResize = new TJOVShapePanel(panOptionen);
    panResize->SetBounds(8, 265, 185, 63);
    rbInterpolation = Radio(panResize, 0, 6, 185);
    rbNearest = Radio(panResize, 0, 37, 185);
    for (TLabel *l : {lblSize, lblResizeMode}) {
        TFont32 f = l->Font();
        f.Bold = true;
        l->SetFont(f);
    }
    // The size choice and the resampling choice are two separate groups of one panel.
    for (TRadioButton *r : {rbOrgImage, rbFixLong, rbFixShort, rbPercent})
        r->OnClick = [this](TObject *) { rbFixLongClick(); };
    // Checked last, when the labels and sliders that rbFixLongClick touches exist.
    rbOrgImage->SetChecked(true);
    rbInterpolation->SetChecked(true);
}

// One string for the whole process, so the next dialog starts where the last accepted export went.
// It is empty until then, and is returned by reference because btnOKClick assigns to it.
QString &TfrmExport::LastFolder()
{
    static QString folder;
    return folder;
}

// Takes the first candidate that exists and returns it with a trailing delimiter. An empty ALast
// is skipped without a look at the file system, and the result is empty when no candidate exists.
QString TfrmExport::DefaultFolder(const QString &ALast)
{
    for (const QString &folder :
         {ALast, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
          GetUserHomeFolder()})
        if (!folder.isEmpty() && DirectoryExists(folder))
            return IncludeTrailingPathDelimiter(folder);
    return QString();
}

TfrmExport::~TfrmExport() = default;

void TfrmExport::FormCreate(int ALoadThumbSize)
{
    TTraceScope trace(kModul, "TfrmExport.FormCreate");
    trace.Guard([&] {
        // The width is the right edge of the options panel plus the left margin again: 208 + 4 +
        // 483 = 695.
        SetBounds(0, 0, panOptionen->Width() + panPath->Left() + panOptionen->Left(), 400);
        FSettings = TExportSettings();
        InitLanguage();
        // Called by hand once, so that labels and sliders match the checked button before any
        // click.
        rbFixLongClick();
        std::vector<int> sides;
        // Gives the 20 choices 250, 500, up to 5000, shared by both side sliders.
        for (int v = 250; v <= 5000; v += 250)
            sides.push_back(v);
        // Zero or a negative option counts as 1. An option of 128 passes 128 and 50 * 128 = 6400
        // to Init, with 1500 as the third value.
        const int t = ALoadThumbSize > 0 ? ALoadThumbSize : 1;
        scFixLong->Init(t, 50 * t, 1500, sides, int(sides.size()));
        scFixShort->Init(t, 50 * t, 1500, sides, int(sides.size()));
        std::vector<int> percents;
        for (int v = 10; v <= 250; v += 10)
            percents.push_back(v);
        scPercent->Init(10, 250, 100, percents, int(percents.size()));
    });
}

void TfrmExport::InitLanguage()
{
    TTraceScope trace(kModul, "TfrmExport.InitLanguage");
    trace.Guard([&] {
        // Leaves only the guarded function: without a language the captions stay unset and the
        // dialog is still built.
        if (!FLanguage)
            return;
        const TJOVLanguage &l = *FLanguage;
        SetCaption(QLatin1Char(' ') + l.Text(kTextExportTitle));
        lblPathCaption->SetCaption(l.Text(kTextTargetFolder));
        lblPath->SetCaption(l.Text(kTextFolder));
        lblOptionenCaption->SetCaption(l.Text(kTextOptions));
        lblSize->SetCaption(l.Text(kTextImageSize));
        rbOrgImage->SetCaption(l.Text(kTextOriginalSize));
        rbFixLong->SetCaption(l.Text(kTextFixLongSide));
        lblLength1->SetCaption(l.Text(kTextLength));
        lblLength2->SetCaption(l.Text(kTextLength));
        rbFixShort->SetCaption(l.Text(kTextFixShortSide));
        rbPercent->SetCaption(l.Text(kTextScalePercent));
        lblFaktor->SetCaption(l.Text(kTextFactor));
        lblResizeMode->SetCaption(l.Text(kTextResizeMethod));
        rbInterpolation->SetCaption(l.Text(kTextInterpolation));
        rbNearest->SetCaption(l.Text(kTextNearestPixel));
        btnOK->SetCaption(l.Text(kTextExport));
        btnAbort->SetCaption(l.Text(kTextCancel));
        // The caption panels follow their texts (measured: fonts differ between systems).
        for (auto [panel, label] : {std::pair{panPathCaption, lblPathCaption},
                                    std::pair{panOptionenCaption, lblOptionenCaption}}) {
            // A text 80 pixels wide gives a label of 82 and a panel of 90, which leaves 4 pixels
            // on each side of the label.
            const int w = QFontMetrics(label->font()).horizontalAdvance(label->Caption()) + 2;
            label->SetBounds(4, 0, w, 17);
            panel->SetWidth(w + 2 * 4);
        }
    });
}

// Handles all four size buttons, not just the one in its name. It derives every enabled state from
// the checked button, so it can run at any time and in any order.
void TfrmExport::rbFixLongClick()
{
    lblLength1->SetEnabled(rbFixLong->Checked());
    scFixLong->SetComboEnabled(rbFixLong->Checked());
    lblLength2->SetEnabled(rbFixShort->Checked());
    scFixShort->SetComboEnabled(rbFixShort->Checked());
    lblFaktor->SetEnabled(rbPercent->Checked());
    scPercent->SetComboEnabled(rbPercent->Checked());
    // Resampling matters only when the size changes, so its controls are off for the original
    // size.
    const bool resize = !rbOrgImage->Checked();
    lblResizeMode->SetEnabled(resize);
    rbInterpolation->SetEnabled(resize);
    rbNearest->SetEnabled(resize);
}

// Runs on each change of the current row, by the user or by SelectFolder. Any folder other than
// the start folder ends the following, so later listings no longer scroll the tree back.
void TfrmExport::TreePathChange()
{
    const QString path = FModel->FilePath(FTree->currentIndex());
    if (path != FStartFolder)
        FStartFolder.clear();
    edtPath->SetText(path.isEmpty() ? QString() : IncludeTrailingPathDelimiter(path));
}

// A folder the model has no index for leaves both tree and path field untouched. Otherwise the new
// current row runs TreePathChange, which rewrites the field with a trailing delimiter.
void TfrmExport::SelectFolder(const QString &AFolder)
{
    const QModelIndex index = FModel->IndexOf(ExcludeTrailingPathDelimiter(AFolder));
    if (!index.isValid())
        return;
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
}

// Shared by the empty field and the missing folder. It sets no modal result, so the dialog stays
// open for another choice.
void TfrmExport::RefuseFolder()
{
    GlobalTrace()->OnError(FLanguage ? FLanguage->ErrorText(kErrNoFolder) : QString(),
                           JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}

void TfrmExport::btnOKClick()
{
    TTraceScope trace(kModul, "TfrmExport.btnOKClick");
    trace.Guard([&] {
        const QString path = edtPath->Text();
        if (path.isEmpty()) {
            RefuseFolder();
            return;
        }
        // The settings count as they stand at the press, also when the folder answers later.
        TExportSettings settings;
        settings.Path = IncludeTrailingPathDelimiter(path);
        // The buttons are tested in turn, and percent is what remains when none of the first three
        // is checked.
        settings.SizeMode = rbOrgImage->Checked()   ? esmNormal
                            : rbFixLong->Checked()  ? esmFixLong
                            : rbFixShort->Checked() ? esmFixShort
                                                    : esmPercent;
        settings.ResizeMode = rbInterpolation->Checked() ? ermInterpolation : ermNearest;
        // A number still being typed (the button pressed from the field) counts in its range.
        for (TJOVSlideCombo *c : {scFixLong, scFixShort, scPercent})
            c->ApplyTyped();
        // Only the value of the chosen mode is filled in; the other two keep their default of -1.
        // It is read after ApplyTyped, so a number just typed is included.
        if (settings.SizeMode == esmFixLong)
            settings.ValueFixLong = scFixLong->Value();
        else if (settings.SizeMode == esmFixShort)
            settings.ValueFixShort = scFixShort->Value();
        else if (settings.SizeMode == esmPercent)
            settings.ValuePercent = scPercent->Value();
        // The answer may come after btnOKClick has returned, so both functions hold copies of the
        // path and the settings instead of references to locals.
        FChecks->Check<bool>(
            TFolderChecks::TCommand::Accept, path, [path] { return DirectoryExists(path); },
            [this, settings](bool &AExists) {
                // The answer needs a trace scope and guard of its own, since those of the button
                // press may already have ended.
                TTraceScope answered(kModul, "TfrmExport.btnOKClick", settings.Path);
                answered.Guard([&] {
                    if (!AExists) {
                        RefuseFolder();
                        return;
                    }
                    // FSettings changes only once the folder is known to exist, so a refused
                    // folder leaves the earlier settings. Both assignments come before mrOk, so
                    // that whoever reacts to the result finds them in place.
                    FSettings = settings;
                    LastFolder() = FSettings.Path;
                    SetModalResult(mrOk);
                });
            });
    });
}
