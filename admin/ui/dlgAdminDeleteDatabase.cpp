#include "dlgAdminDeleteDatabase.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"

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
    FVersionLabel->SetCaption(AdminVersionText(FVersion, 218, 219));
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
