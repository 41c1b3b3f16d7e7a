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
#include "claZQScriptParams.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminCreateDatabaseFile.h"
#include "dlgAdminSelectDBMS.h"
#include "dlgAdminUpdateData.h"
#include "dlgAdminUpdateDatabase.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminUI.h"

#include <QDir>
#include <QPainter>

namespace {

enum TToolImage { tiClose, tiLogin, tiLogoff };

// The tool bar's pictures (30 x 30), drawn here so that they look the same on every desktop.
QImage ToolPicture(TToolImage AKind, bool AEnabled)
{
    QImage image(30, 30, QImage::Format_ARGB32);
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
        p.drawEllipse(QRectF(4, 5, 14, 7));
        p.drawEllipse(QRectF(4, 20, 14, 6));
        const QColor arrow = !AEnabled          ? ink
                             : AKind == tiLogin ? QColor(40, 150, 60)
                                                : QColor(200, 110, 30);
        p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(20, 16, 28, 16);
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

TfrmAdminMain::TfrmAdminMain(TJOVAdminDataModul *AModul, TJOVOptionen *AOptionen,
                             TJOVLanguage *ALanguage)
    : TForm(nullptr), FModul(AModul), FOptionen(AOptionen), FLanguage(ALanguage),
      FLog(std::make_unique<TJOVAdminLog>()), FImages(std::make_unique<TImageList>(30, 30)),
      FDisabledImages(std::make_unique<TImageList>(30, 30))
{
    SetFormClassName(QStringLiteral("TfrmAdminMain"));
    SetBounds(100, 100, 736, 480);
    SetPosition(poScreenCenter);
    BuildImages();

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
    AcDatenLogoff->SetEnabled(false);
    AcDatenUpdate->SetEnabled(false);

    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->SetImages(FImages.get());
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

    auto *toolRow = new TPanel(this);
    toolRow->SetBevelOuter(bvNone);
    toolRow->SetAlign(alTop);
    toolRow->SetHeight(48);
    toolRow->SetBorderWidth(4);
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

    FLog->SetLogTo(FLogPane->Document());
    FLog->SetLanguage(FLanguage);
    FModul->SetLog(FLog.get());
    FModul->SetOptionen(FOptionen);
    FModul->OnBusyChange = [this](bool busy) { BusyChanged(busy); };
    InitLanguage();
    FLog->LogMessage(96, {});
}

TfrmAdminMain::~TfrmAdminMain()
{
    FModul->OnBusyChange = nullptr;
    FModul->SetLog(nullptr);
}

void TfrmAdminMain::BuildImages()
{
    for (TToolImage kind : {tiClose, tiLogin, tiLogoff}) {
        FImages->Add(ToolPicture(kind, true));
        FDisabledImages->Add(ToolPicture(kind, false));
    }
}

void TfrmAdminMain::InitLanguage()
{
    SetCaption(AdminStr(0));
    FMenuBar->SetCategoryCaption(0, AdminStr(7));
    FMenuBar->SetCategoryCaption(1, AdminStr(8));
    FMenuBar->SetCategoryCaption(2, AdminStr(9));
    const std::pair<TAction *, std::pair<int, int>> texts[] = {
        {AcPrgClose, {10, 18}},       {AcDatabaseSelectDBMS, {11, 19}},
        {AcDatabaseCreate, {12, 20}}, {AcDatabaseUpdate, {13, 21}},
        {AcDatabaseDelete, {14, 25}}, {AcDatenLogin, {15, 22}},
        {AcDatenLogoff, {16, 23}},    {AcDatenUpdate, {17, 24}},
    };
    for (const auto &[action, text] : texts) {
        action->SetCaption(AdminStr(text.first));
        action->SetHint(AdminStr(text.second));
    }
}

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
    for (const TODBCDriverInfo &installed : ODBCInstalledDrivers())
        if (installed.Name.compare(driver, Qt::CaseInsensitive) == 0)
            return installed.Description.isEmpty() ? installed.Name : installed.Description;
    return QString();
}

QString TfrmAdminMain::Protocol() const
{
    return FOptionen ? FOptionen->GEN()->DBProtocol() : FModul->Protocol();
}

void TfrmAdminMain::BusyChanged(bool ABusy)
{
    if (ABusy) {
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
    FLog->LogMessage(97, {QString()});
    TfrmAdminSelectDBMS dialog(this);
    dialog.SetDriverName([this](const QString &AProtocol) { return InstalledDriver(AProtocol); });
    dialog.SetFirebirdServer(FModul->FirebirdServer());
    dialog.SetDBMS(Protocol());
    if (dialog.ShowModal() != mrOk) {
        FLog->LogMessage(100, {});
        return;
    }
    const QString protocol = dialog.DBMS();
    FLog->LogMessage(98, {protocol});
    bool written = false;
    if (FOptionen) {
        FOptionen->ChangeDBODBC(protocol);
        written = FOptionen->WriteConfig() &&
                  FOptionen->WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
    }
    // How Firebird catalogues are reached (through a server or as a file without one) is the
    // tool's own setting.
    if (IsFirebirdProtocol(protocol))
        FModul->SetFirebirdServer(dialog.FirebirdServer());
    if (written)
        FLog->LogMessage(99, {});
    else
        FLog->LogError(159, {});
}

void TfrmAdminMain::CreateExecute()
{
    FLog->LogMessage(101, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(15);
        return;
    }
    if (IsFirebirdProtocol(protocol)) {
        // Only a server has a configuration folder with an alias file; a catalogue file without a
        // server needs none.
        const bool server = FModul->FirebirdServer();
        if (server) {
            const QString root = FModul->Firebird_GetRootDir();
            if (root.isEmpty() || !QDir(root).exists()) {
                FLog->LogError(105, {});
                FLog->LogMessage(104, {});
                return;
            }
        }
        TfrmAdminCreateDatabaseFile dialog(
            this, protocol, FOptionen ? FOptionen->AppDataFolder() : QString(), server);
        if (dialog.ShowModal() != mrOk) {
            FLog->LogMessage(104, {});
            return;
        }
        if (FModul->CreateDatabase(dialog.Params())) {
            if (FModul->IsEmbeddedFirebird(*dialog.Params()))
                FLog->LogMessage(225, {FirebirdDatabaseFile(*dialog.Params())});
            else
                FLog->LogWarning(193, {});
            FLog->LogMessage(102, {});
        } else {
            FLog->LogError(103, {});
        }
        FModul->DisConnectAdmin();
        return;
    }
    if (!IsMySQLProtocol(protocol) && !IsOracleProtocol(protocol))
        return;
    {
        TfrmAdminCreateDatabase dialog(this, FModul, protocol);
        if (dialog.ShowModal() == mrOk) {
            if (FModul->CreateDatabase(dialog.Params()))
                FLog->LogMessage(102, {});
            else
                FLog->LogError(103, {});
        } else {
            FLog->LogMessage(104, {});
        }
    }
    FModul->DisConnectAdmin();
}

void TfrmAdminMain::UpdateExecute()
{
    FLog->LogMessage(106, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(15);
        return;
    }
    if (IsFirebirdProtocol(protocol)) {
        const bool server = FModul->FirebirdServer();
        if (server) {
            const QString root = FModul->Firebird_GetRootDir();
            if (root.isEmpty() || !QDir(root).exists()) {
                FLog->LogError(110, {});
                FLog->LogMessage(109, {});
                return;
            }
        }
        {
            TfrmAdminUpdateDatabaseFile dialog(this, FModul, protocol, server,
                                               FOptionen ? FOptionen->AppDataFolder() : QString());
            if (dialog.ShowModal() == mrOk) {
                if (FModul->UpdateDatabase(dialog.Params()))
                    FLog->LogMessage(107, {});
                else
                    FLog->LogError(108, {});
            } else {
                FLog->LogMessage(109, {});
            }
        }
        FModul->DisConnectAdmin();
        return;
    }
    if (!IsMySQLProtocol(protocol) && !IsOracleProtocol(protocol))
        return;
    {
        TfrmAdminUpdateDatabase dialog(this, FModul, protocol);
        if (dialog.ShowModal() == mrOk) {
            if (FModul->UpdateDatabase(dialog.Params()))
                FLog->LogMessage(107, {});
            else
                FLog->LogError(108, {});
        } else {
            FLog->LogMessage(109, {});
        }
    }
    FModul->DisConnectAdmin();
}

void TfrmAdminMain::DeleteExecute()
{
    FLog->LogMessage(111, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol) || IsFirebirdProtocol(protocol)) {
        ShowAdminError(15);
        return;
    }
    if (!IsMySQLProtocol(protocol) && !IsOracleProtocol(protocol))
        return;
    {
        TfrmAdminDeleteDatabase dialog(this, FModul, protocol);
        if (dialog.ShowModal() == mrOk) {
            if (FModul->DeleteDatabase(dialog.Params()))
                FLog->LogMessage(112, {});
            else
                FLog->LogError(113, {});
        } else {
            FLog->LogMessage(114, {});
        }
    }
    FModul->DisConnectAdmin();
}

void TfrmAdminMain::SetDataLoggedOn(bool AOn)
{
    AcDatenLogin->SetEnabled(!AOn);
    AcDatenLogoff->SetEnabled(AOn);
    AcDatenUpdate->SetEnabled(AOn);
}

void TfrmAdminMain::DatenLoginExecute()
{
    FLog->LogMessage(116, {QString()});
    const QString protocol = Protocol();
    if (IsWebProtocol(protocol)) {
        ShowAdminError(15);
        return;
    }
    TfrmAdminLogin dialog(this, protocol);
    if (IsFirebirdProtocol(protocol) && !FModul->FirebirdServer() && FOptionen) {
        // A catalogue file without a server: the file the create dialog makes by default, opened
        // by its owner (no host, no password).
        dialog.SetDatabase(IncludeTrailingPathDelimiter(FOptionen->AppDataFolder()) +
                           QStringLiteral("jov.fdb"));
        dialog.SetUsername(QStringLiteral("JOV"));
    }
    if (dialog.ShowModal() != mrOk) {
        FLog->LogMessage(119, {});
        return;
    }
    if (FModul->ConnectData(dialog.Host(), dialog.Database(), dialog.Username(),
                            dialog.Password())) {
        SetDataLoggedOn(true);
        FLog->LogMessage(117, {});
    } else {
        SetDataLoggedOn(false);
        FLog->LogError(118, {});
    }
}

void TfrmAdminMain::DatenLogoffExecute()
{
    FLog->LogMessage(120, {QString()});
    FModul->DisConnectData();
    if (!FModul->DataConnected()) {
        SetDataLoggedOn(false);
        FLog->LogMessage(121, {});
    } else {
        SetDataLoggedOn(true);
        FLog->LogMessage(122, {});
    }
}

void TfrmAdminMain::DatenUpdateExecute()
{
    FLog->LogMessage(123, {QString()});
    // The update runs inside the dialog: the commands stay off until it closes.
    BusyChanged(true);
    int result = mrAbort;
    {
        struct TRestore
        {
            TfrmAdminMain *Window;
            ~TRestore() { Window->BusyChanged(false); }
        } restore{this};
        TfrmAdminUpdateData dialog(this, FModul);
        result = dialog.ShowModal();
    }
    FLog->LogMessage(result == mrOk ? 125 : 124, {});
}
