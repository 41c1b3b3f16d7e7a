// The main window's connection to the catalogue: the login dialog, the automatic connect at start
// and the disconnect. The data layer connects on a login thread of its own (uCatalogueLogin.h): the
// window keeps answering meanwhile, its status says where it connects to, the connect command is
// off and the disconnect command gives the pending connect up. When the connect has answered, the
// window takes the connection up on its own thread (commands, trees, status) and tells the user
// once, with the reason, when it failed.

#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBMetaInit.h"
#include "cJOVVarnok.h"
#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claJOVFilterSelection.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claTrace.h"
#include "dlgLogin.h"
#include "dlgMain.h"
#include "dlgMainConst.h"
#include "uDBDriver.h"
#include "uGlobal.h"

static const char *const kModul = "JOVSystem.exe";

using namespace mainwindow;

namespace {
bool IsOracle(const QString &AProtocol)
{
    return AProtocol == QLatin1String("oracle-10g") ||
           AProtocol == QLatin1String("oracle-10g_client") ||
           AProtocol == QLatin1String("oracle-11g") ||
           AProtocol == QLatin1String("oracle-11g_client");
}
} // namespace

QString TfrmMain::ConnectionText(int AText) const
{
    const TJOVDLOptionen *o = FVarnok->Optionen();
    // An Oracle catalogue is named by its host (the service) alone.
    const QString where = IsOracle(o->DBProtocol())
                              ? o->DBHostName()
                              : CatalogueLocation(o->DBHostName(), o->DBDatabase());
    return JOVText(FLanguage, AText) + QLatin1Char(' ') + where;
}

void TfrmMain::OnCatalogueReachable(bool AReachable)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnCatalogueReachable"), [&] {
        if (!Connected())
            return;
        // The session stays: the next use of the catalogue connects anew, without a login.
        FStatusBar->Panels(kPanelConnection)
            ->SetText(AReachable ? ConnectionText(kTextConnectedTo)
                                 : JOVText(FLanguage, kTextNotConnected));
        if (!AReachable)
            ShowError(kErrorCatalogueUnreachable);
    });
}

void TfrmMain::OnCatalogueGone()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnCatalogueGone"), [&] {
        // Told once: the session ends with it, so the tasks and reads behind it say no more.
        if (!Connected())
            return;
        DisConnectDB();
        ShowError(kErrorCatalogueGone);
    });
}

bool TfrmMain::Connecting() const
{
    return FLogin && FLogin->Pending();
}

int TfrmMain::ConnectDataLayer()
{
    // On the login thread: the data layer only, no control. What failed half-way is closed here,
    // so that the window has nothing to wait for.
    int result = 3;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ConnectDB"), [&] {
        const int queryResult = FQueryDB->ConnectDB();
        const bool ok = queryResult == 0 && FWorker->ConnectDB() && FFilter->ConnectDB();
        result = ok ? 0 : (queryResult != 0 ? queryResult : 3);
        if (!ok) {
            FQueryDB->DisConnectDB();
            FWorker->DisConnectDB();
        }
    });
    return result;
}

void TfrmMain::ClearCatalogueData()
{
    FQueryDB->Data()->Cleardata();
    FQueryDB->DataList()->Clear();
    // Ratings kept for data on their way belong to this catalogue's images.
    FRatingsAhead.clear();
}

void TfrmMain::ReleaseDataLayer()
{
    // A login given up: its sessions were aborted, so closing them asks no server. After a
    // disconnect: on the login's thread, where waiting for the server holds no window.
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ReleaseDataLayer"), [&] {
        FQueryDB->DisConnectDB();
        FWorker->DisConnectDB();
        FFilter->DisConnectDB();
    });
}

void TfrmMain::ConnectDB(std::function<void(int, const QString &)> ADone)
{
    if (Connecting())
        return; // one connect at a time: the one under way answers
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ConnectDB"), [&] {
        FAcProgram.DBConnect->SetEnabled(false);
        FAcProgram.DBDisconnect->SetEnabled(true); // gives the connect up
        FStatusBar->Panels(kPanelConnection)
            ->SetText(ConnectionText(kTextConnecting) + QStringLiteral(" …"));
        FLogin->Start([this] { return ConnectDataLayer(); },
                      [this, done = std::move(ADone)](const TCatalogueLogin::TResult &AResult) {
                          if (AResult.Cancelled) {
                              ReleaseDataLayer();
                              return;
                          }
                          TakeUpConnection(AResult.Code);
                          if (done)
                              done(AResult.Code, AResult.Reason);
                      });
    });
}

void TfrmMain::TakeUpConnection(int AResult)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.TakeUpConnection"), [&] {
        const bool ok = AResult == 0;
        FDBConnection = ok ? TJOVDBConnection::conEnabled : TJOVDBConnection::conDisabled;
        FAcProgram.DBConnect->SetEnabled(!ok);
        FAcProgram.DBDisconnect->SetEnabled(ok);
        EnableDisableDBFunctions();
        EnableDisableTreeFkt();
        if (ok) {
            EnableDisableImageListFkt(0);
            LoadCatalogueTreeRoot();
            FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskDBMetaInit>());
        }
        for (TJOVFilterSelection *f : FFilterSelect)
            f->SetQuery(ok ? FQueryDB : nullptr);
        FStatusBar->Panels(kPanelConnection)
            ->SetText(ok ? ConnectionText(kTextConnectedTo)
                         : JOVText(FLanguage, kTextNotConnected));
    });
}

void TfrmMain::DisConnectDB()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.DisConnectDB"), [&] {
        // A pending connect is given up at once; the login thread's sessions are released when
        // its answer comes.
        const bool pending = Connecting();
        if (pending)
            FLogin->Cancel();
        if (TreeSheetCatalogue())
            ShowTreeSheet(false);
        FDBConnection = TJOVDBConnection::conDisabled;
        if (!pending) {
            // The sessions end on the login's thread: a server or web peer that stopped answering
            // holds no window (a login started meanwhile runs once they have ended). What the
            // loaders still hand over until then is cleared once more afterwards.
            ClearCatalogueData();
            FLogin->Release(
                [this] {
                    ReleaseDataLayer();
                    return 0;
                },
                [this](const TCatalogueLogin::TResult &) {
                    if (!Connected())
                        ClearCatalogueData();
                });
        }
        FStatusBar->Panels(kPanelConnection)->SetText(JOVText(FLanguage, kTextNotConnected));
        EnableDisableDBFunctions();
        // The import commands follow the connection: without a catalogue they are hidden.
        EnableDisableTreeFkt();
        EnableDisableImageFkt(1);
        EnableDisableImageListFkt(1);
        FAcProgram.DBConnect->SetEnabled(true);
        FAcProgram.DBDisconnect->SetEnabled(false);
        for (TJOVFilterSelection *f : FFilterSelect)
            f->SetQuery(nullptr);
    });
}

void TfrmMain::ShowLoginFailure(int AResult, const QString &AReason, bool AAutomatic)
{
    // Server, user and password are not what failed there (another program holds the file, the
    // file can only be read): the reason alone says what to do.
    if (AReason.startsWith(kDBFileInUse) || AReason.startsWith(kDBFileReadOnly)) {
        GlobalTrace()->OnError(AReason, JOVText(FLanguage, kTextErrorBoxTitle),
                               JOVText(FLanguage, kTextErrorBoxIntro),
                               JOVText(FLanguage, kTextErrorBoxButton));
        return;
    }
    const int error = AResult == 1
                          ? (AAutomatic ? kErrorAutoVersionUnreadable : kErrorVersionUnreadable)
                      : AResult == 2 ? kErrorOtherSchema
                      : AAutomatic   ? kErrorAutoConnectFailed
                                     : kErrorConnectFailed;
    ShowError(error, AReason);
}

void TfrmMain::ShowStartRatingView()
{
    if (!TreeSheetCatalogue())
        SetRatingView(0, 0, false);
    else if (FOptionen)
        SetRatingView(FOptionen->JOV()->InitRatingImage(), FOptionen->JOV()->InitRatingThumb(),
                      true);
}

void TfrmMain::AutoDBConnect(bool AConnect)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AutoDBConnect"), [&] {
        FAcView.StartTreeFile->SetChecked(true);
        ShowStartRatingView();
        if (!AConnect || !FOptionen || !FOptionen->JOV()->DBAutoConnect())
            return;
        ConnectDB([this](int AResult, const QString &AReason) {
            if (AResult != 0) {
                ShowLoginFailure(AResult, AReason, true);
            } else if (FCommandLineImage.isEmpty() &&
                       FOptionen->JOV()->InitTree() == conInitTreeDB) {
                FAcView.StartTreeDB->SetChecked(true);
                ShowTreeSheet(true);
            }
            ShowStartRatingView();
        });
    });
}

void TfrmMain::ACPrgDBConnectExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ACPrgDBConnectExecute"), [&] {
        if (Connecting())
            return; // the command is off meanwhile; a shortcut may still reach it
        TAction *connect = FAcProgram.DBConnect;
        connect->SetEnabled(false);
        TJOVDLOptionen *dl = FVarnok->Optionen();
        int answer = mrCancel;
        QString host, database, user, password;
        {
            TfrmLogin login(this, dl->DBProtocol(), FLanguage);
            if (FOptionen) {
                login.SetHost(FOptionen->GEN()->DBHostName());
                login.SetDatabase(FOptionen->GEN()->DBDatabase());
                login.SetUsername(FOptionen->JOV()->DBUser());
                login.SetPassword(FOptionen->JOV()->DBPassword());
            }
            answer = login.ShowModal();
            host = login.Host();
            database = login.Database();
            user = login.Username();
            password = login.Password();
        }
        if (answer != mrOk) {
            connect->SetEnabled(true);
            return;
        }
        if (FOptionen) {
            FOptionen->GEN()->SetDBHostName(host);
            FOptionen->GEN()->SetDBDatabase(database);
            FOptionen->JOV()->SetDBUser(user);
            FOptionen->JOV()->SetDBPassword(password);
        }
        dl->SetDBHostName(host);
        dl->SetDBDatabase(database);
        dl->SetDBUser(user);
        dl->SetDBPassword(password);
        ConnectDB([this](int AResult, const QString &AReason) {
            if (AResult != 0)
                ShowLoginFailure(AResult, AReason, false);
        });
    });
}

void TfrmMain::AcPrgDBDisconnectExecute()
{
    DisConnectDB();
}
