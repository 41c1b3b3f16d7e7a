/*
 * Turns menu and tool bar commands into dialogs, background work and log lines. A create, upgrade
 * or delete command picks its dialog by protocol and goes through RunDialog; after OK, StartRun
 * hands the module's method to a thread, whose result comes back through the log's queue to
 * FinishRun on the window's thread. A set FRun marks such a run, while the data login takes its
 * own way through FConnect. Both switch the actions off and on with BusyChanged, which keeps the
 * earlier states in FSavedStates, so a lasting change to an action has to follow the restore.
 */
#include "dlgAdminMain.h"

#include "claADOConnection.h"
#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claImageList.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminLog.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataODBC.h"
#include "claJOVShapePanel.h"
#include "claMenus.h"
#include "claThread.h"
#include "claZQScriptParams.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminCreateDatabaseFile.h"
#include "dlgAdminDeleteDatabase.h"
#include "dlgAdminLogin.h"
#include "dlgAdminSelectDBMS.h"
#include "dlgAdminUpdateData.h"
#include "dlgAdminUpdateDatabase.h"
#include "dlgAdminUpdateDatabaseFile.h"
#include "uAdminConnect.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminUI.h"
#include "uThreadLimit.h"

#include <QDir>
#include <QPainter>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextCaption = 0;
constexpr int kTextMenuProgram = 7;
constexpr int kTextMenuDatabase = 8;
constexpr int kTextMenuData = 9;
constexpr int kTextClose = 10;
constexpr int kTextSelectDBMSAction = 11;
constexpr int kTextCreateAction = 12;
constexpr int kTextUpdateAction = 13;
constexpr int kTextDeleteAction = 14;
constexpr int kTextDataLoginAction = 15;
constexpr int kTextDataLogoffAction = 16;
constexpr int kTextImageSizesAction = 17;
constexpr int kTextCloseHint = 18;
constexpr int kTextSelectDBMSHint = 19;
constexpr int kTextCreateHint = 20;
constexpr int kTextUpdateHint = 21;
constexpr int kTextDataLoginHint = 22;
constexpr int kTextDataLogoffHint = 23;
constexpr int kTextImageSizesHint = 24;
constexpr int kTextDeleteHint = 25;
constexpr int kTextReady = 96;
constexpr int kTextSelectDBMS = 97;
constexpr int kTextSelectedDBMS = 98;
constexpr int kTextDBMSSaved = 99;
constexpr int kTextSelectDBMSCancelled = 100;
constexpr int kTextCreate = 101;
constexpr int kTextCreateDone = 102;
constexpr int kTextCreateFailed = 103;
constexpr int kTextCreateCancelled = 104;
constexpr int kTextCreateNoRootDir = 105;
constexpr int kTextUpdate = 106;
constexpr int kTextUpdateDone = 107;
constexpr int kTextUpdateFailed = 108;
constexpr int kTextUpdateCancelled = 109;
constexpr int kTextUpdateNoRootDir = 110;
constexpr int kTextDelete = 111;
constexpr int kTextDeleteDone = 112;
constexpr int kTextDeleteFailed = 113;
constexpr int kTextDeleteCancelled = 114;
constexpr int kTextDataLogin = 116;
constexpr int kTextDataLoginDone = 117;
constexpr int kTextDataLoginFailed = 118;
constexpr int kTextDataLoginCancelled = 119;
constexpr int kTextDataLogoff = 120;
constexpr int kTextDataLogoffDone = 121;
constexpr int kTextDataStillConnected = 122;
constexpr int kTextImageSizes = 123;
constexpr int kTextImageSizesStopped = 124;
constexpr int kTextImageSizesDone = 125;
constexpr int kTextDBMSNotSaved = 159;
constexpr int kTextRestartServer = 193;
constexpr int kTextCatalogueFile = 225;
// Counted in the list of errors, not of strings: 15 is also kTextDataLoginAction. This number goes
// to ShowAdminError, the others to JOVText or the log.
constexpr int kErrorNotForThisSystem = 15;

} // namespace

namespace {

// The values double as picture indices in both image lists, so a new kind also needs its place in
// the loop of BuildImages.
enum TToolImage { tiClose, tiLogin, tiLogoff };

// The tool bar's pictures (30 x 30), drawn here so that they look the same on every desktop.
QImage ToolPicture(TToolImage AKind, bool AEnabled)
{
    QImage image(30, 30, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = AEnabled ? QColor(60, 60, 60) : QColor(160, 160, 160);
    switch (AKind) {
    case tiClose:
        p.setPen(QPen(AEnabled ? QColor(190, 40, 40) : ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 22, 22);
        p.drawLine(22, 8, 8, 22);
        break;
    case tiLogin:
    case tiLogoff: {
        // A database drum with an arrow into it (login) or out of it (logout).
        p.setPen(QPen(ink, 1.5));
        p.setBrush(AEnabled ? QColor(120, 160, 210) : QColor(210, 210, 210));
        p.drawRect(QRectF(4, 9, 14, 14));
        // Painted after the body, so that the fill of the two ellipses covers its straight top and
        // bottom edges.
        p.drawEllipse(QRectF(4, 5, 14, 7));
        p.drawEllipse(QRectF(4, 20, 14, 6));
        const QColor arrow = !AEnabled          ? ink
                             : AKind == tiLogin ? QColor(40, 150, 60)
                                                : QColor(200, 110, 30);
        p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(20, 16, 28, 16);
        // The shaft is the same for both kinds, from x 20 to 28; only the head differs. At x 20 it
        // points to the drum, whose right edge is at 18, and at x 28 away from it.
        if (AKind == tiLogin) {
            p.drawLine(20, 16, 24, 12);
            p.drawLine(20, 16, 24, 20);
        } else {
            p.drawLine(28, 16, 24, 12);
            p.drawLine(28, 16, 24, 20);
        }
        break;
    }
    }
    return image;
}

} // namespace

namespace {

// The thread of a create, upgrade or delete run: runs the work, then hands its result on (on the
// run's thread).
class TAdminRunThread : public TThread
{
public:
    TAdminRunThread(std::function<bool()> AWork, std::function<void(bool)> ADone)
        : FWork(std::move(AWork)), FDone(std::move(ADone))
    {}
    // The wait belongs in this destructor: FWork and FDone are destroyed right after its body, and
    // Execute may still be using them.
    ~TAdminRunThread() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override
    {
        // Stays false when the work throws a std::exception, so that counts as a failed run. FDone
        // is called all the same; without it the window would never learn of the end and its
        // commands would stay off.
        bool result = false;
        try {
            result = FWork();
        } catch (const std::exception &) {
        }
        FDone(result);
    }

private:
    std::function<bool()> FWork;
    std::function<void(bool)> FDone;
};

} // namespace

// A run going on: the dialog that holds its parameters, the texts of its outcome, its thread.
struct TfrmAdminMain::TRun
{
    // Declared before Thread on purpose of order: members are destroyed last to first, so the
    // thread is waited for while the dialog, and the parameters the run reads from it, still
    // exist.
    std::unique_ptr<TForm> Dialog;
    TRunTexts Texts;
    // Empty when the command has nothing to add to its outcome; FinishRun tests for that.
    std::function<void()> AfterSuccess;
    std::unique_ptr<TThread> Thread;
};

TfrmAdminMain::TfrmAdminMain(TJOVAdminDataModul *AModul, TJOVOptionen *AOptionen,
                             TJOVLanguage *ALanguage)
    : TForm(nullptr), FModul(AModul), FOptionen(AOptionen), FLanguage(ALanguage),
      FLog(std::make_unique<TJOVAdminLog>()), FImages(std::make_unique<TImageList>(30, 30)),
      FDisabledImages(std::make_unique<TImageList>(30, 30)),
      FConnect(std::make_unique<TAdminConnect>(AModul))
{
    SetFormClassName(QStringLiteral("TfrmAdminMain"));
    SetBounds(100, 100, 736, 480);
    SetPosition(poScreenCenter);
    BuildImages();
    BuildActions();
    BuildMenuBar();
    BuildPanes();

    // The log writes into the pane's document, so this has to come after BuildPanes and before the
    // first message below.
    FLog->SetLogTo(FLogPane->Document());
    FLog->SetLanguage(FLanguage);
    FModul->SetLog(FLog.get());
    FModul->SetOptionen(FOptionen);
    // The window turns its commands off and on around a run itself; a run the module makes on
    // the window's own thread is followed here.
    FModul->OnBusyChange = [this](bool busy) {
        // A call from the run's thread is dropped here, because BusyChanged touches the actions
        // and FSavedStates, which belong to the main thread. StartRun and FinishRun cover that
        // case.
        if (IsMainThread())
            BusyChanged(busy);
    };
    OnCloseQuery = [this](TObject *, bool &CanClose) {
        // A refusal that is already in CanClose is kept. The login is cancelled only when the
        // window really may close, so a refused close leaves it going.
        CanClose = CanClose && !Running();
        // A data login under way is given up: the window goes at once.
        if (CanClose)
            FConnect->Cancel();
    };
    InitLanguage();
    FLog->LogMessage(kTextReady, {});
}

TfrmAdminMain::~TfrmAdminMain()
{
    // A run still going on ends first (its waits for the server are bounded); its outcome is no
    // longer written, but its connection is closed as after any run.
    if (FRun) {
        // The thread works with the module, the log and the dialog's parameters, so it must have
        // ended before any of them is released or the connection is closed.
        FRun->Thread->WaitFor();
        FRun.reset();
        FModul->DisConnectAdmin();
    }
    FConnect->Finish();
    // The module is not owned by the window and may live longer. The callback captures this window
    // and the log is destroyed with it, so both are taken back from the module.
    FModul->OnBusyChange = nullptr;
    FModul->SetLog(nullptr);
}

void TfrmAdminMain::BuildImages()
{
    // The order of this list sets the indices: close 0, login 1, logoff 2. Each pass adds to both
    // lists, so a picture and its disabled form share one index.
    for (TToolImage kind : {tiClose, tiLogin, tiLogoff}) {
        FImages->Add(ToolPicture(kind, true));
        FDisabledImages->Add(ToolPicture(kind, false));
    }
}

// Must run after BuildImages and before BuildMenuBar and BuildPanes, which pass these action
// pointers on to the menu and the tool bar.
void TfrmAdminMain::BuildActions()
{
    FActions = new TActionList(this);
    FActions->SetImages(FImages.get());
    AcPrgClose = FActions->Add();
    AcPrgClose->SetImageIndex(tiClose);
    AcDatabaseSelectDBMS = FActions->Add();
    AcDatabaseCreate = FActions->Add();
    AcDatabaseUpdate = FActions->Add();
    AcDatabaseDelete = FActions->Add();
    AcDatenLogin = FActions->Add();
    AcDatenLogin->SetImageIndex(tiLogin);
    AcDatenLogoff = FActions->Add();
    AcDatenLogoff->SetImageIndex(tiLogoff);
    AcDatenUpdate = FActions->Add();
    AcPrgClose->OnExecute = [this](TObject *) { Close(); };
    AcDatabaseSelectDBMS->OnExecute = [this](TObject *) { SelectDBMSExecute(); };
    AcDatabaseCreate->OnExecute = [this](TObject *) { CreateExecute(); };
    AcDatabaseUpdate->OnExecute = [this](TObject *) { UpdateExecute(); };
    AcDatabaseDelete->OnExecute = [this](TObject *) { DeleteExecute(); };
    AcDatenLogin->OnExecute = [this](TObject *) { DatenLoginExecute(); };
    AcDatenLogoff->OnExecute = [this](TObject *) { DatenLogoffExecute(); };
    AcDatenUpdate->OnExecute = [this](TObject *) { DatenUpdateExecute(); };
    // No data login exists at the start, so the logoff and the image update begin disabled, the
    // same state that SetDataLoggedOn(false) gives.
    AcDatenLogoff->SetEnabled(false);
    AcDatenUpdate->SetEnabled(false);
}

void TfrmAdminMain::BuildMenuBar()
{
    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->SetImages(FImages.get());
    // Categories are made without a caption. InitLanguage names them by position, program 0,
    // database 1 and data 2, so a change in their order has to be made there too.
    TMenuItem *program = FMenuBar->AddCategory(QString());
    FMenuBar->AddAction(program, AcPrgClose);
    TMenuItem *database = FMenuBar->AddCategory(QString());
    FMenuBar->AddAction(database, AcDatabaseSelectDBMS);
    FMenuBar->AddSeparator(database);
    FMenuBar->AddAction(database, AcDatabaseCreate);
    FMenuBar->AddAction(database, AcDatabaseUpdate);
    FMenuBar->AddSeparator(database);
    FMenuBar->AddAction(database, AcDatabaseDelete);
    TMenuItem *data = FMenuBar->AddCategory(QString());
    FMenuBar->AddAction(data, AcDatenLogin);
    FMenuBar->AddAction(data, AcDatenLogoff);
    FMenuBar->AddSeparator(data);
    FMenuBar->AddAction(data, AcDatenUpdate);
}

// The tool bar row above the log pane.
void TfrmAdminMain::BuildPanes()
{
    auto *toolRow = new TPanel(this);
    toolRow->SetBevelOuter(bvNone);
    toolRow->SetAlign(alTop);
    toolRow->SetHeight(48);
    toolRow->SetBorderWidth(4);
    // The bounds are only a start, since alClient lets the panel fill the row. The height fits
    // already: 48 less a border of 4 above and below is 40.
    FToolPanel = MakeAdminPanel(toolRow, 0, 0, 100, 40);
    FToolPanel->SetAlign(alClient);
    FToolBar = new TToolBar(FToolPanel);
    FToolBar->SetAlign(alClient);
    FToolBar->SetColor(TJOVShapePanel::kDefaultColor);
    FToolBar->SetImages(FImages.get());
    FToolBar->SetDisabledImages(FDisabledImages.get());
    FToolBar->SetButtonSize(37, 37);
    FToolBar->SetIndent(1);
    FToolBar->AddButton(AcPrgClose);
    FToolBar->AddSeparator();
    FToolBar->AddButton(AcDatenLogin);
    FToolBar->AddButton(AcDatenLogoff);

    auto *logRow = new TPanel(this);
    logRow->SetBevelOuter(bvNone);
    logRow->SetAlign(alClient);
    logRow->SetBorderWidth(4);
    FLogPanel = MakeAdminPanel(logRow, 0, 0, 100, 100);
    FLogPanel->SetAlign(alClient);
    FLogPanel->SetBorderWidth(4);
    FLogPane = new TRichEdit(FLogPanel);
    FLogPane->SetAlign(alClient);
    FLogPane->SetReadOnly(true);
    FLogPane->SetTabStop(false);
    FLogPane->SetColor(clWhite);
    FLogPane->SetScrollBars(ssVertical);
    FLogPane->SetText(QString()); // one empty line
}

void TfrmAdminMain::InitLanguage()
{
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FMenuBar->SetCategoryCaption(0, JOVText(GlobalLanguage, kTextMenuProgram));
    FMenuBar->SetCategoryCaption(1, JOVText(GlobalLanguage, kTextMenuDatabase));
    FMenuBar->SetCategoryCaption(2, JOVText(GlobalLanguage, kTextMenuData));
    // Each action is paired with its caption and its hint. An action missing from this table would
    // stay without either, as BuildActions sets no texts.
    const std::pair<TAction *, std::pair<int, int>> texts[] = {
        {AcPrgClose, {kTextClose, kTextCloseHint}},
        {AcDatabaseSelectDBMS, {kTextSelectDBMSAction, kTextSelectDBMSHint}},
        {AcDatabaseCreate, {kTextCreateAction, kTextCreateHint}},
        {AcDatabaseUpdate, {kTextUpdateAction, kTextUpdateHint}},
        {AcDatabaseDelete, {kTextDeleteAction, kTextDeleteHint}},
        {AcDatenLogin, {kTextDataLoginAction, kTextDataLoginHint}},
        {AcDatenLogoff, {kTextDataLogoffAction, kTextDataLogoffHint}},
        {AcDatenUpdate, {kTextImageSizesAction, kTextImageSizesHint}},
    };
    for (const auto &[action, text] : texts) {
        action->SetCaption(JOVText(GlobalLanguage, text.first));
        action->SetHint(JOVText(GlobalLanguage, text.second));
    }
}

// Takes the template from the options first. The module's own template stands in only when
// AProtocol is the one in use, because it says nothing about another protocol; that case leaves
// the pattern empty. Without a DRIVER entry there is no name to look up and the result is empty.
QString TfrmAdminMain::InstalledDriver(const QString &AProtocol) const
{
    QString pattern;
    if (!FOptionen || !FOptionen->ODBC()->TemplateOf(AProtocol, pattern))
        pattern = AProtocol == Protocol() ? FModul->ODBCTemplate() : QString();
    const TDBConnectionString parsed = TDBConnectionString::Parse(pattern);
    QString driver = parsed.Value({"DRIVER"});
    if (driver.isEmpty())
        return QString();
    if (IsFirebirdConnectionString(parsed))
        return driver; // the client library, linked into the programs
    // The name must match in full but not in case, so "MyDriver" in the template finds "MYDRIVER"
    // in the list. The first match decides.
    for (const TODBCDriverInfo &installed : ODBCInstalledDrivers())
        if (installed.Name.compare(driver, Qt::CaseInsensitive) == 0)
            return installed.Description.isEmpty() ? installed.Name : installed.Description;
    return QString();
}

bool TfrmAdminMain::Connecting() const
{
    return FConnect->Pending();
}

QString TfrmAdminMain::Protocol() const
{
    // The options decide while there are any. FOptionen may be null, and then the module's
    // protocol is used.
    return FOptionen ? FOptionen->GEN()->DBProtocol() : FModul->Protocol();
}

// Saves the state of every action and disables it, or puts the saved states back. It does not
// count calls: one false ends the busy state however many calls with true came before, and a false
// with nothing saved changes nothing.
void TfrmAdminMain::BusyChanged(bool ABusy)
{
    if (ABusy) {
        // A second call while busy must not save again. The actions are all off by then, so the
        // true states would be overwritten with false and the commands would not come back.
        if (!FSavedStates.empty())
            return;
        for (int i = 0; i < FActions->ActionCount(); ++i) {
            TAction *a = FActions->Actions(i);
            FSavedStates.emplace_back(a, a->Enabled());
            a->SetEnabled(false);
        }
        return;
    }
    for (const auto &[action, enabled] : FSavedStates)
        action->SetEnabled(enabled);
    FSavedStates.clear();
}

void TfrmAdminMain::SelectDBMSExecute()
{
    FLog->LogMessage(kTextSelectDBMS, {QString()});
    TfrmAdminSelectDBMS dialog(this);
    dialog.SetDriverName([this](const QString &AProtocol) { return InstalledDriver(AProtocol); });
    dialog.SetFirebirdServer(FModul->FirebirdServer());
    dialog.SetDBMS(Protocol());
    if (dialog.ShowModal() != mrOk) {
        FLog->LogMessage(kTextSelectDBMSCancelled, {});
        return;
    }
    const QString protocol = dialog.DBMS();
    FLog->LogMessage(kTextSelectedDBMS, {protocol});
    // Stays false when there are no options to write to, so that case is reported as not saved.
    bool written = false;
    if (FOptionen) {
        FOptionen->ChangeDBODBC(protocol);
        // The ini file is written only after WriteConfig has succeeded, and the choice counts as
        // saved only when both have.
        written = FOptionen->WriteConfig() &&
                  FOptionen->WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
    }
    // How Firebird catalogues are reached (through a server or as a file without one) is the
    // tool's own setting.
    if (IsFirebirdProtocol(protocol))
        FModul->SetFirebirdServer(dialog.FirebirdServer());
    // Speaks for the two files only; the outcome of setting the Firebird server flag is not part
    // of it.
    if (written)
        FLog->LogMessage(kTextDBMSSaved, {});
    else
        FLog->LogError(kTextDBMSNotSaved, {});
}

// Shows a run's dialog; after OK starts the data module's run with the dialog's parameters (see
// StartRun). A cancelled dialog writes its line, goes, and the administrator connection closes.
template <class TDialog, class... TArgs>
void TfrmAdminMain::RunDialog(TAdminRun ARun, const TRunTexts &ATexts,
                              const std::function<void(const TZQScriptParams &)> &AAfterSuccess,
                              TArgs &&...AArgs)
{
    // The window is passed first as the owner, then the extra arguments in the order of the call,
    // so they must match the constructor of TDialog.
    auto dialog = std::make_unique<TDialog>(this, std::forward<TArgs>(AArgs)...);
    if (dialog->ShowModal() != mrOk) {
        FLog->LogMessage(ATexts.Cancelled, {});
        // The dialog goes before the connection closes, the same order as at the end of FinishRun.
        dialog.reset();
        FModul->DisConnectAdmin();
        return;
    }
    // The parameters belong to the dialog, so this pointer lives only as long as it does. It is
    // fetched before the dialog is moved into StartRun, which keeps it in FRun until the run is
    // over.
    TZQScriptParams *params = dialog->Params();
    std::function<void()> after;
    // The callback is captured by value, since AAfterSuccess refers to a temporary of the calling
    // command that is gone by the time FinishRun uses it.
    if (AAfterSuccess)
        after = [AAfterSuccess, params] { AAfterSuccess(*params); };
    StartRun(std::move(dialog), ARun, params, ATexts, std::move(after));
}

// The run goes on its own thread with every command off; its end is queued behind its last line.
void TfrmAdminMain::StartRun(std::unique_ptr<TForm> ADialog, TAdminRun ARun,
                             TZQScriptParams *AParams, const TRunTexts &ATexts,
                             std::function<void()> AAfterSuccess)
{
    BusyChanged(true);
    // Filled completely before the thread starts, because the end of the run looks here for its
    // dialog and texts.
    FRun = std::make_unique<TRun>();
    FRun->Dialog = std::move(ADialog);
    FRun->Texts = ATexts;
    FRun->AfterSuccess = std::move(AAfterSuccess);
    // Module and log are copied into locals so that the thread does not read the window's members.
    // It carries the window's pointer along, but uses it only in the call queued for FinishRun.
    TJOVAdminDataModul *modul = FModul;
    TJOVAdminLog *log = FLog.get();
    FRun->Thread = std::make_unique<TAdminRunThread>(
        [modul, ARun, AParams] { return (modul->*ARun)(AParams); },
        [this, log](bool AResult) { log->After([this, AResult] { FinishRun(AResult); }); });
    try {
        FRun->Thread->Start();
    } catch (const EThreadLimit &) {
        // The system refused the thread: nothing runs, the commands come back.
        FRun.reset();
        BusyChanged(false);
        // Passed on to the command that asked for the run; no outcome line is written for it here.
        throw;
    }
}

// On the window's thread, after the run's last line: the commands come back, the outcome is
// written (AfterSuccess first adds its own lines), the dialog goes and the administrator
// connection closes.
void TfrmAdminMain::FinishRun(bool AResult)
{
    // Taken out of the member first, so Running() is already false while the outcome is handled.
    // An empty FRun means the run has been cleared away before this queued call arrived, and there
    // is nothing left to do.
    std::unique_ptr<TRun> run = std::move(FRun);
    if (!run)
        return;
    // The thread queues this call from inside Execute, so it may still be on its way out when the
    // call arrives.
    run->Thread->WaitFor();
    BusyChanged(false);
    if (AResult) {
        // Reads the parameters held by the dialog, which is why the dialog is released only
        // further down.
        if (run->AfterSuccess)
            run->AfterSuccess();
        FLog->LogMessage(run->Texts.Done, {});
    } else {
        FLog->LogError(run->Texts.Failed, {});
    }
    run->Dialog.reset();
    FModul->DisConnectAdmin();
}

// Only a Firebird server has a configuration folder with an alias file; a catalogue file without a
// server needs none. Without the folder the command ends with its error and cancel lines.
bool TfrmAdminMain::FirebirdRootFound(const TRunTexts &ATexts)
{
    if (!FModul->FirebirdServer())
        return true;
    const QString root = FModul->Firebird_GetRootDir();
    // The test for an empty name is needed as well: QDir takes an empty path for the current
    // directory, which would then pass as existing.
    if (!root.isEmpty() && QDir(root).exists())
        return true;
    // No dialog opens in this case, so the cancel line that RunDialog would write is written here.
    FLog->LogError(ATexts.NoRootDir, {});
    FLog->LogMessage(ATexts.Cancelled, {});
    return false;
}

QString TfrmAdminMain::AppDataFolder() const
{
    return FOptionen ? FOptionen->AppDataFolder() : QString();
}

void TfrmAdminMain::CreateExecute()
{
    FLog->LogMessage(kTextCreate, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(kErrorNotForThisSystem);
        return;
    }
    // The texts are matched by position: done, failed, cancelled, no root folder.
    const TRunTexts texts{kTextCreateDone, kTextCreateFailed, kTextCreateCancelled,
                          kTextCreateNoRootDir};
    if (IsFirebirdProtocol(protocol)) {
        if (!FirebirdRootFound(texts))
            return;
        RunDialog<TfrmAdminCreateDatabaseFile>(
            &TJOVAdminDataModul::CreateDatabase, texts,
            [this](const TZQScriptParams &AParams) {
                // Runs from FinishRun on the window's thread, before the done line. An embedded
                // catalogue is reported with its file; otherwise the log warns with the restart
                // text.
                if (FModul->IsEmbeddedFirebird(AParams))
                    FLog->LogMessage(kTextCatalogueFile, {FirebirdDatabaseFile(AParams)});
                else
                    FLog->LogWarning(kTextRestartServer, {});
            },
            protocol, FOptionen ? FOptionen->OwnCatalogueFolder() : QString(),
            FModul->FirebirdServer());
    } else if (IsMySQLProtocol(protocol) || IsOracleProtocol(protocol)) {
        // Made at the first use and kept by the window, so each new create dialog gets the same
        // object and can find the earlier input in it. The dialog receives only a plain pointer.
        if (!FCreateTyped)
            FCreateTyped = std::make_shared<TAdminCreateTyped>();
        RunDialog<TfrmAdminCreateDatabase>(&TJOVAdminDataModul::CreateDatabase, texts, {}, FModul,
                                           protocol, FCreateTyped.get());
    }
}

// Splits by protocol as CreateExecute does, but passes no step for after success, so only the done
// line follows. Its file dialog takes the server flag before the folder, the reverse of the create
// dialog's order.
void TfrmAdminMain::UpdateExecute()
{
    FLog->LogMessage(kTextUpdate, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(kErrorNotForThisSystem);
        return;
    }
    const TRunTexts texts{kTextUpdateDone, kTextUpdateFailed, kTextUpdateCancelled,
                          kTextUpdateNoRootDir};
    if (IsFirebirdProtocol(protocol)) {
        if (!FirebirdRootFound(texts))
            return;
        // Offered: JOVSystem's own catalogue file.
        RunDialog<TfrmAdminUpdateDatabaseFile>(
            &TJOVAdminDataModul::UpdateDatabase, texts, {}, FModul, protocol,
            FModul->FirebirdServer(), FOptionen ? FOptionen->OwnCatalogueFolder() : QString());
    } else if (IsMySQLProtocol(protocol) || IsOracleProtocol(protocol)) {
        RunDialog<TfrmAdminUpdateDatabase>(&TJOVAdminDataModul::UpdateDatabase, texts, {}, FModul,
                                           protocol);
    }
}

void TfrmAdminMain::DeleteExecute()
{
    FLog->LogMessage(kTextDelete, {QString()});
    const QString protocol = Protocol();
    // Firebird is refused here along with the web protocols, unlike in the create and update
    // commands.
    if (IsWebProtocol(protocol) || IsFirebirdProtocol(protocol)) {
        ShowAdminError(kErrorNotForThisSystem);
        return;
    }
    // The last text is -1 because FirebirdRootFound, the only reader of NoRootDir, is not called
    // on this path.
    if (IsMySQLProtocol(protocol) || IsOracleProtocol(protocol))
        RunDialog<TfrmAdminDeleteDatabase>(
            &TJOVAdminDataModul::DeleteDatabase,
            TRunTexts{kTextDeleteDone, kTextDeleteFailed, kTextDeleteCancelled, -1}, {}, FModul,
            protocol);
}

// Login is the opposite of the other two, so only one of login and logoff is on. Call it after
// BusyChanged(false), or the restore would overwrite it.
void TfrmAdminMain::SetDataLoggedOn(bool AOn)
{
    AcDatenLogin->SetEnabled(!AOn);
    AcDatenLogoff->SetEnabled(AOn);
    AcDatenUpdate->SetEnabled(AOn);
}

void TfrmAdminMain::DatenLoginExecute()
{
    FLog->LogMessage(kTextDataLogin, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(kErrorNotForThisSystem);
        return;
    }
    TfrmAdminLogin dialog(this, protocol);
    if (IsFirebirdProtocol(protocol) && !FModul->FirebirdServer() && FOptionen) {
        // A catalogue file without a server: JOVSystem's own catalogue, opened by its owner (no
        // host, no password).
        dialog.SetDatabase(FOptionen->OwnCatalogueFile());
        dialog.SetUsername(QStringLiteral("JOV"));
    }
    if (dialog.ShowModal() != mrOk) {
        FLog->LogMessage(kTextDataLoginCancelled, {});
        return;
    }
    // The connect goes on a thread of its own: every command is off meanwhile but the logoff
    // (which gives it up) and the close; the outcome follows on the window's thread.
    BusyChanged(true);
    // Switched on after the states were saved, so the saved values are untouched and the restore
    // puts the logoff back to off.
    AcDatenLogoff->SetEnabled(true);
    AcPrgClose->SetEnabled(true);
    // The dialog is a local and is gone before the answer comes, so the callback uses the window
    // alone.
    FConnect->Start(alData, dialog.Host(), dialog.Database(), dialog.Username(), dialog.Password(),
                    [this](bool AOk) {
                        // The restore has to come first. It brings back login on and logoff off,
                        // and after a success SetDataLoggedOn then turns them round; in the other
                        // order the restore would undo that.
                        BusyChanged(false);
                        SetDataLoggedOn(AOk);
                        if (AOk)
                            FLog->LogMessage(kTextDataLoginDone, {});
                        else
                            FLog->LogError(kTextDataLoginFailed, {});
                    });
}

void TfrmAdminMain::DatenLogoffExecute()
{
    // During a pending login this command means giving it up. This branch brings the commands back
    // and writes the cancel line itself, without touching the data connection.
    if (Connecting()) {
        FConnect->Cancel();
        BusyChanged(false);
        SetDataLoggedOn(false);
        FLog->LogMessage(kTextDataLoginCancelled, {});
        return;
    }
    FLog->LogMessage(kTextDataLogoff, {QString()});
    FModul->DisConnectData();
    // The module is asked for the real state instead of taking the logoff as done. If it is still
    // connected, the logoff stays enabled for another try.
    if (!FModul->DataConnected()) {
        SetDataLoggedOn(false);
        FLog->LogMessage(kTextDataLogoffDone, {});
    } else {
        SetDataLoggedOn(true);
        FLog->LogMessage(kTextDataStillConnected, {});
    }
}

void TfrmAdminMain::DatenUpdateExecute()
{
    FLog->LogMessage(kTextImageSizes, {QString()});
    // The update runs inside the dialog: the commands stay off until it closes.
    BusyChanged(true);
    int result = mrAbort;
    {
        // Restores the commands from its destructor, so they come back even when the dialog
        // throws. Being declared before the dialog, it is destroyed after it, and the commands
        // stay off until the dialog is gone.
        struct TRestore
        {
            TfrmAdminMain *Window;
            ~TRestore() { Window->BusyChanged(false); }
        } restore{this};
        TfrmAdminUpdateData dialog(this, FModul);
        result = dialog.ShowModal();
    }
    // Any result other than mrOk is logged as stopped.
    FLog->LogMessage(result == mrOk ? kTextImageSizesDone : kTextImageSizesStopped, {});
}
