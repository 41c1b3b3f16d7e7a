#include "dlgAdminUpdateDatabase.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"
#include "uFiles.h"

namespace {

TLabel *MakeRightLabel(QWidget *AParent, int ARight, int ATop)
{
    TLabel *label = MakeLabel(AParent, ARight - 65, ATop);
    label->SetAlignment(taRightJustify);
    return label;
}

// Keeps a right-justified label's right edge where it was when its text changes.
void SetRightCaption(TLabel *ALabel, int ARight, const QString &AText)
{
    ALabel->SetCaption(AText);
    ALabel->SetLeft(ARight - ALabel->Width());
}

QString VersionText(int AVersion, int ANoTable, int AWithVersion)
{
    return AVersion < 0 ? AdminStr(ANoTable) : AdminStrF(AWithVersion, {AVersion});
}

} // namespace

// ================================================================ TfrmAdminUpdateDatabase

TfrmAdminUpdateDatabase::TfrmAdminUpdateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                                 const QString &AProtocol)
    : TForm(AOwner), FModul(AModul), FProtocol(AProtocol),
      FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminUpdateDatabase"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FLogin = new TFrameAdminAdmLogin(this, AModul, AProtocol);
    FLogin->SetBounds(3, 3, 566, 96);
    FSchemaPanel = MakeAdminPanel(this, 3, 103, 566, 64);
    FSchemaLabel = MakeLabel(FSchemaPanel, 8, 10);
    FSchema = new TComboBox(FSchemaPanel);
    FSchema->SetStyle(csDropDownList);
    FSchema->SetBounds(110, 6, 200, 21);
    FSchema->OnSelect = [this](TObject *) { SchemaSelected(); };
    FCurrentVersion = MakeLabel(FSchemaPanel, 8, 40);
    FNewestVersion = MakeRightLabel(FSchemaPanel, 558, 40);
    FOwner.Build(this, 3, 171, 566, 82, true);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 291);
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 257, 120, 30);
    SetSchemaControls(false);
    FOK->SetEnabled(false);
    FLogin->SetParams(FParams->DB());
    FLogin->OnConnectSuccess = [this](TObject *) { ConnectSuccess(); };
    FLogin->OnConnectError = [this](TObject *) { ConnectError(); };
    FLogin->Init();
    InitLanguage();
    InitValues();
}

TfrmAdminUpdateDatabase::~TfrmAdminUpdateDatabase() = default;

void TfrmAdminUpdateDatabase::InitLanguage()
{
    SetCaption(AdminStr(71));
    FLogin->InitLanguage();
    FSchemaLabel->SetCaption(AdminStr(IsOracleProtocol(FProtocol) ? 82 : 81));
    SetRightCaption(FNewestVersion, 558, AdminStrF(74, {kJOVNewestSchemaVersion}));
    FOwner.SetTexts(75, 76, 77, 78);
    FOK->SetCaption(AdminStr(79));
    FCancel->SetCaption(AdminStr(80));
}

void TfrmAdminUpdateDatabase::InitValues()
{
    TZQScriptParams &p = *FParams;
    p.DB()->SetHostName(IsMySQLProtocol(FProtocol) ? QStringLiteral("localhost") : QString());
    p.SetNewSchema(false);
    p.SetSchema(QString());
    p.SetOwnerCreate(true);
    p.SetOwnerIsNewUser(false);
    p.SetOwnerUser(QStringLiteral("jov_admin"));
    p.SetOwnerPasswort(QString());
    FLogin->InitValues();
    FSchema->SetItemIndex(-1);
    FOwner.Check->SetChecked(true);
    FOwner.User->SetText(p.OwnerUser());
    FOwner.Password->Clear();
    FCurrentVersion->SetCaption(QString());
    if (!FSchemaPanel->Enabled())
        SetSchemaControls(false);
}

void TfrmAdminUpdateDatabase::SetSchemaControls(bool AEnabled)
{
    FSchemaPanel->SetEnabled(AEnabled);
    FSchemaLabel->SetEnabled(AEnabled);
    FSchema->SetEnabled(AEnabled);
    FCurrentVersion->SetEnabled(AEnabled);
    FNewestVersion->SetEnabled(AEnabled);
    FOwner.SetEnabledAll(AEnabled);
}

void TfrmAdminUpdateDatabase::ConnectSuccess()
{
    // A list the login may not read stays empty; the reasons are shown once, and the dialog stays
    // logged in and usable.
    QStringList failures;
    TStringList schemas;
    failures << TryAdminRead(18, [&] { FModul->GetSchemas(&schemas); });
    FSchema->SetItems(schemas.ToQStringList());
    FSchema->SetItemIndex(-1);
    TStringList users;
    failures << TryAdminRead(19, [&] { FModul->GetUsers(&users); });
    FOwner.User->SetItems(users.ToQStringList());
    FOwner.SelectUser(FParams->OwnerUser());
    SetSchemaControls(true);
    FOK->SetEnabled(true);
    failures.removeAll(QString());
    ShowAdminErrors(failures);
}

void TfrmAdminUpdateDatabase::ConnectError()
{
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

void TfrmAdminUpdateDatabase::SchemaSelected()
{
    FParams->SetSchema(FSchema->Text());
    FVersion = -1;
    const QString failure =
        TryAdminRead(20, [&] { FVersion = FModul->GetSchemaVersion(FParams->Schema()); });
    FCurrentVersion->SetCaption(VersionText(FVersion, 73, 72));
    ShowAdminErrors(failure.isEmpty() ? QStringList() : QStringList{failure});
}

bool TfrmAdminUpdateDatabase::Check()
{
    // Each of the first three shows whenever its condition holds.
    bool ok = true;
    if (FSchema->ItemIndex() < 0) {
        ShowAdminError(10);
        ok = false;
    }
    if (FVersion == -1) {
        ShowAdminError(11);
        ok = false;
    }
    if (FVersion == kJOVNewestSchemaVersion) {
        ShowAdminError(12);
        ok = false;
    }
    if (!ok)
        return false;
    if (FOwner.Check->Checked() && FOwner.User->Text().isEmpty()) {
        ShowAdminError(13);
        return false;
    }
    if (FOwner.Check->Checked() && FOwner.Password->Text().isEmpty()) {
        ShowAdminError(14);
        return false;
    }
    return true;
}

void TfrmAdminUpdateDatabase::OKClick()
{
    if (!Check())
        return;
    TZQScriptParams &p = *FParams;
    p.SetVersion(FVersion);
    p.SetSchema(FSchema->Text());
    p.SetOwnerUpdate(FOwner.Check->Checked());
    p.SetOwnerIsNewUser(false);
    p.SetOwnerUser(FOwner.User->Text());
    p.SetOwnerPasswort(FOwner.Password->Text());
    SetModalResult(mrOk);
}

// ================================================================ TfrmAdminUpdateDatabaseFile

TfrmAdminUpdateDatabaseFile::TfrmAdminUpdateDatabaseFile(QWidget *AOwner,
                                                         TJOVAdminDataModul *AModul,
                                                         const QString &AProtocol, bool AServer,
                                                         const QString &AFileFolder)
    : TForm(AOwner), FModul(AModul), FProtocol(AProtocol), FServer(AServer),
      FFileFolder(AFileFolder), FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminUpdateDatabaseFile"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    TJOVShapePanel *server = MakeAdminPanel(this, 3, 3, 578, 96);
    FCaptionLabel = MakeLabel(server, 8, 6);
    TFont32 bold = FCaptionLabel->Font();
    bold.Bold = true;
    FCaptionLabel->SetFont(bold);
    FProtocolLabel = MakeLabel(server, 8, 34);
    FProtocolValue = MakeLabel(server, 120, 34);
    FHostLabel = MakeLabel(server, 300, 34);
    FHost = MakeEdit(server, 390, 30, 180);
    FAdminLabel = MakeLabel(server, 8, 66);
    FAdmin = MakeEdit(server, 120, 62, 160);
    FPasswordLabel = MakeLabel(server, 300, 66);
    FPassword = MakeEdit(server, 390, 62, 180, true);
    TJOVShapePanel *database = MakeAdminPanel(this, 3, 103, 578, 56);
    FAliasLabel = MakeLabel(database, 8, 10);
    FAlias = MakeEdit(database, 120, 6, 290);
    FToggle = new TButton(database);
    FToggle->SetBounds(416, 6, 72, 21);
    FToggle->OnClick = [this](TObject *) { ToggleClick(); };
    FCurrentVersion = MakeLabel(database, 8, 36);
    FNewestVersion = MakeRightLabel(database, 570, 36);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), 2 * server->Left() + server->Width(), 199);
    PlaceButtons(FOK, FCancel, server->Left() + server->Width(), 165, 120, 30);
    InitLanguage();
    InitValues();
    FProtocolValue->SetCaption(FProtocol);
    FOK->SetEnabled(false);
}

TfrmAdminUpdateDatabaseFile::~TfrmAdminUpdateDatabaseFile() = default;

void TfrmAdminUpdateDatabaseFile::InitLanguage()
{
    SetCaption(AdminStr(40));
    FCaptionLabel->SetCaption(AdminStr(30));
    FProtocolLabel->SetCaption(AdminStr(31));
    FHostLabel->SetCaption(AdminStr(38));
    FAdminLabel->SetCaption(AdminStr(32));
    FPasswordLabel->SetCaption(AdminStr(33));
    FAliasLabel->SetCaption(AdminStr(FServer ? 81 : 223));
    FToggle->SetCaption(AdminStr(34));
    FToggle->SetHint(AdminStr(36));
    SetRightCaption(FNewestVersion, 570, AdminStrF(74, {kJOVNewestSchemaVersion}));
    FOK->SetCaption(AdminStr(79));
    FCancel->SetCaption(AdminStr(80));
}

void TfrmAdminUpdateDatabaseFile::InitValues()
{
    TZQScriptParams &p = *FParams;
    // Without a server the engine inside the program opens the file by its path, as its owner.
    p.DB()->SetHostName(FServer ? QStringLiteral("localhost") : QString());
    p.DB()->SetAdminUser(FServer ? QString() : QStringLiteral("JOV"));
    p.DB()->SetAdminPasswort(QString());
    p.SetNewSchema(false);
    p.SetSchema(FServer || FFileFolder.isEmpty()
                    ? QStringLiteral("jov")
                    : IncludeTrailingPathDelimiter(FFileFolder) + QStringLiteral("jov.fdb"));
    FHost->SetText(p.DB()->HostName());
    FHost->SetEnabled(FServer);
    if (!FServer)
        FHost->SetTextHint(AdminStr(224));
    FAdmin->SetText(p.DB()->AdminUser());
    FPassword->SetText(p.DB()->AdminPasswort());
    FAlias->SetText(p.Schema());
    FCurrentVersion->SetCaption(QString());
}

void TfrmAdminUpdateDatabaseFile::ToggleClick()
{
    struct TReenable
    {
        QPointer<TButton> Button;
        ~TReenable()
        {
            if (Button)
                Button->SetEnabled(true);
        }
    } reenable{FToggle};
    FToggle->SetEnabled(false);
    TZQScriptParams &p = *FParams;
    if (!FModul->AdminConnected()) {
        p.DB()->SetHostName(FServer ? FHost->Text().trimmed() : QString());
        p.DB()->SetAdminUser(FAdmin->Text());
        p.DB()->SetAdminPasswort(FPassword->Text());
        p.SetSchema(FAlias->Text());
        if (!FModul->ConnectAdmin(p.DB()->HostName(), p.Schema(), p.DB()->AdminUser(),
                                  p.DB()->AdminPasswort()))
            return;
        FToggle->SetCaption(AdminStr(35));
        FToggle->SetHint(AdminStr(37));
        FHost->SetEnabled(false);
        FAdmin->SetEnabled(false);
        FPassword->SetEnabled(false);
        FVersion = -1;
        const QString failure =
            TryAdminRead(20, [&] { FVersion = FModul->GetSchemaVersion(p.Schema()); });
        FCurrentVersion->SetCaption(VersionText(FVersion, 73, 72));
        FOK->SetEnabled(true);
        ShowAdminErrors(failure.isEmpty() ? QStringList() : QStringList{failure});
    } else {
        if (!FModul->DisConnectAdmin())
            return;
        FToggle->SetCaption(AdminStr(34));
        FToggle->SetHint(AdminStr(36));
        FHost->SetEnabled(FServer);
        FAdmin->SetEnabled(true);
        FPassword->SetEnabled(true);
        FOK->SetEnabled(false);
    }
}

bool TfrmAdminUpdateDatabaseFile::Check()
{
    bool ok = true;
    if (FAlias->Text().isEmpty()) {
        ShowAdminError(10);
        ok = false;
    }
    if (FVersion == -1) {
        ShowAdminError(11);
        ok = false;
    }
    if (FVersion == kJOVNewestSchemaVersion) {
        ShowAdminError(12);
        ok = false;
    }
    return ok;
}

void TfrmAdminUpdateDatabaseFile::OKClick()
{
    if (!Check())
        return;
    FParams->SetVersion(FVersion);
    FParams->SetSchema(FAlias->Text());
    FParams->SetOwnerUpdate(false);
    FParams->SetOwnerIsNewUser(false);
    SetModalResult(mrOk);
}

// ================================================================ TfrmAdminDeleteDatabase

TfrmAdminDeleteDatabase::TfrmAdminDeleteDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                                 const QString &AProtocol)
    : TForm(AOwner), FModul(AModul), FProtocol(AProtocol),
      FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminDeleteDatabase"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FLogin = new TFrameAdminAdmLogin(this, AModul, AProtocol);
    FLogin->SetBounds(3, 3, 566, 96);
    FSchemaPanel = MakeAdminPanel(this, 3, 103, 566, 64);
    FSchemaLabel = MakeLabel(FSchemaPanel, 8, 10);
    FSchema = new TComboBox(FSchemaPanel);
    FSchema->SetStyle(csDropDownList);
    FSchema->SetBounds(110, 6, 200, 21);
    FSchema->OnSelect = [this](TObject *) { SchemaSelected(); };
    FVersionLabel = MakeLabel(FSchemaPanel, 8, 40);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 206);
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 172, 120, 30);
    SetSchemaControls(false);
    FOK->SetEnabled(false);
    FLogin->SetParams(FParams->DB());
    FLogin->OnConnectSuccess = [this](TObject *) {
        SetSchemaControls(true);
        TStringList schemas;
        const QString failure = TryAdminRead(18, [&] { FModul->GetSchemas(&schemas); });
        FSchema->SetItems(schemas.ToQStringList());
        FSchema->SetItemIndex(-1);
        ShowAdminErrors(failure.isEmpty() ? QStringList() : QStringList{failure});
    };
    FLogin->OnConnectError = [this](TObject *) {
        SetSchemaControls(false);
        FOK->SetEnabled(false);
    };
    FLogin->Init();
    InitLanguage();
    InitValues();
}

TfrmAdminDeleteDatabase::~TfrmAdminDeleteDatabase() = default;

void TfrmAdminDeleteDatabase::InitLanguage()
{
    SetCaption(AdminStr(213));
    FLogin->InitLanguage();
    FSchemaLabel->SetCaption(AdminStr(IsOracleProtocol(FProtocol) ? 217 : 216));
    FOK->SetCaption(AdminStr(214));
    FCancel->SetCaption(AdminStr(215));
}

void TfrmAdminDeleteDatabase::InitValues()
{
    FParams->DB()->SetHostName(IsMySQLProtocol(FProtocol) ? QStringLiteral("localhost")
                                                          : QString());
    FLogin->InitValues();
    FVersionLabel->SetCaption(QString());
}

void TfrmAdminDeleteDatabase::SetSchemaControls(bool AEnabled)
{
    FSchemaPanel->SetEnabled(AEnabled);
    FSchemaLabel->SetEnabled(AEnabled);
    FSchema->SetEnabled(AEnabled);
    FVersionLabel->SetEnabled(AEnabled);
}

void TfrmAdminDeleteDatabase::SchemaSelected()
{
    FParams->SetSchema(FSchema->Text());
    FVersion = -1;
    const QString failure =
        TryAdminRead(20, [&] { FVersion = FModul->GetSchemaVersion(FParams->Schema()); });
    FVersionLabel->SetCaption(VersionText(FVersion, 218, 219));
    FOK->SetEnabled(FVersion != -1);
    ShowAdminErrors(failure.isEmpty() ? QStringList() : QStringList{failure});
}

void TfrmAdminDeleteDatabase::OKClick()
{
    if (FVersion != kJOVNewestSchemaVersion) {
        ShowAdminError(16);
        return;
    }
    if (TDialogs::MessageDlg(AdminErr(17, {FSchema->Text()}), TMsgDlgType::mtConfirmation,
                             mbYes | mbNo, AdminStr(213)) != mrYes)
        return;
    FParams->SetSchema(FSchema->Text());
    SetModalResult(mrOk);
}
