#include "dlgAdminCreateDatabase.h"

#include "claButtons.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"

TfrmAdminCreateDatabase::TfrmAdminCreateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                                 const QString &AProtocol)
    : TForm(AOwner), FModul(AModul), FProtocol(AProtocol),
      FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminCreateDatabase"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FLogin = new TFrameAdminAdmLogin(this, AModul, AProtocol);
    FLogin->SetBounds(3, 3, 566, 96);
    FPages = new TPageControl(this);
    FPages->SetBounds(3, 103, 566, 200);
    FNewPage = new TTabSheet(FPages);
    FExistingPage = new TTabSheet(FPages);
    const auto buildPage = [](TTabSheet *page, TLabel *&label, TControl *&field, bool combo,
                              TAdminUserPanel &owner, TAdminUserPanel &deflt) {
        TJOVShapePanel *schema = MakeAdminPanel(page, 4, 4, 548, 34);
        label = MakeLabel(schema, 8, 10);
        if (combo) {
            auto *c = new TComboBox(schema);
            c->SetStyle(csDropDownList);
            c->SetBounds(100, 6, 200, 21);
            field = c;
        } else {
            field = MakeEdit(schema, 100, 6, 200);
        }
        owner.Build(page, 4, 42, 272, 122);
        deflt.Build(page, 280, 42, 272, 122);
    };
    TControl *field = nullptr;
    buildPage(FNewPage, FNewSchemaLabel, field, false, FNewOwner, FNewDefault);
    FNewSchema = static_cast<TEdit *>(field);
    buildPage(FExistingPage, FExistingSchemaLabel, field, true, FExistingOwner, FExistingDefault);
    FExistingSchema = static_cast<TComboBox *>(field);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);

    // Client width: twice the frame's left plus its width; Cancel ends at the frame's right edge.
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 344);
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 309, 120, 30);
    FLogin->SetParams(FParams->DB());
    FLogin->OnConnectSuccess = [this](TObject *) { ConnectSuccess(); };
    FLogin->OnConnectError = [this](TObject *) { ConnectError(); };
    FLogin->Init();
    InitLanguage();
    InitValues();
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

TfrmAdminCreateDatabase::~TfrmAdminCreateDatabase() = default;

void TfrmAdminCreateDatabase::InitLanguage()
{
    SetCaption(AdminStr(40));
    FLogin->InitLanguage();
    FNewOwner.SetTexts(41, 42, 43, 44);
    FNewDefault.SetTexts(45, 46, 47, 48);
    FExistingOwner.SetTexts(49, 50, 51, 52);
    FExistingDefault.SetTexts(53, 54, 55, 56);
    FOK->SetCaption(AdminStr(61));
    FCancel->SetCaption(AdminStr(62));
    const int base = IsOracleProtocol(FProtocol) ? 67 : 63;
    FNewPage->SetCaption(AdminStr(base));
    FNewSchemaLabel->SetCaption(AdminStr(base + 1));
    FExistingPage->SetCaption(AdminStr(base + 2));
    FExistingSchemaLabel->SetCaption(AdminStr(base + 3));
}

void TfrmAdminCreateDatabase::InitValues()
{
    TZQScriptParams &p = *FParams;
    p.DB()->SetHostName(IsMySQLProtocol(FProtocol) ? QStringLiteral("localhost") : QString());
    p.DB()->SetAdminUser(QString());
    p.DB()->SetAdminPasswort(QString());
    p.SetNewSchema(true);
    p.SetSchema(QStringLiteral("jov"));
    p.SetOwnerCreate(true);
    p.SetOwnerIsNewUser(true);
    p.SetOwnerUser(QStringLiteral("jov_admin"));
    p.SetOwnerPasswort(QString());
    p.SetDefaultCreate(true);
    p.SetDefaultIsNewUser(true);
    QString user = QStringLiteral("jov");
    GetCurrentUserName(user);
    p.SetDefaultUser(user.toLower());
    p.SetDefaultPasswort(QString());
    FLogin->InitValues();
    FPages->SetActivePage(FNewPage);
    FNewSchema->SetText(p.Schema());
    FExistingSchema->SetItemIndex(-1);
    for (TAdminUserPanel *panel : {&FNewOwner, &FExistingOwner}) {
        panel->Check->SetChecked(p.OwnerCreate());
        panel->Password->SetText(p.OwnerPasswort());
    }
    for (TAdminUserPanel *panel : {&FNewDefault, &FExistingDefault}) {
        panel->Check->SetChecked(p.DefaultCreate());
        panel->Password->SetText(p.DefaultPasswort());
    }
    FNewOwner.User->SetText(p.OwnerUser());
    FNewDefault.User->SetText(p.DefaultUser());
    FExistingOwner.SelectUser(p.OwnerUser());
    FExistingDefault.SelectUser(p.DefaultUser());
}

void TfrmAdminCreateDatabase::SetSchemaControls(bool AEnabled)
{
    FPages->SetEnabled(AEnabled);
    FNewPage->SetEnabled(AEnabled);
    FExistingPage->SetEnabled(AEnabled);
    FNewSchemaLabel->SetEnabled(AEnabled);
    FNewSchema->SetEnabled(AEnabled);
    FExistingSchemaLabel->SetEnabled(AEnabled);
    FExistingSchema->SetEnabled(AEnabled);
    for (TAdminUserPanel *panel : {&FNewOwner, &FNewDefault, &FExistingOwner, &FExistingDefault})
        panel->SetEnabledAll(AEnabled);
}

void TfrmAdminCreateDatabase::ConnectSuccess()
{
    SetSchemaControls(true);
    // A list the login may not read stays empty (names can still be typed); the reasons are shown
    // once, and the dialog stays logged in and usable.
    QStringList failures;
    TStringList schemas;
    failures << TryAdminRead(18, [&] { FModul->GetSchemas(&schemas); });
    FExistingSchema->SetItems(schemas.ToQStringList());
    FExistingSchema->SetItemIndex(-1);
    TStringList users;
    failures << TryAdminRead(19, [&] { FModul->GetUsers(&users); });
    for (TAdminUserPanel *panel : {&FNewOwner, &FNewDefault, &FExistingOwner, &FExistingDefault})
        panel->User->SetItems(users.ToQStringList());
    FNewOwner.SelectUser(FParams->OwnerUser());
    FExistingOwner.SelectUser(FParams->OwnerUser());
    FNewDefault.SelectUser(FParams->DefaultUser());
    FExistingDefault.SelectUser(FParams->DefaultUser());
    FOK->SetEnabled(true);
    failures.removeAll(QString());
    ShowAdminErrors(failures);
}

void TfrmAdminCreateDatabase::ConnectError()
{
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

bool TfrmAdminCreateDatabase::CheckUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault)
{
    if (AOwner.Check->Checked() && AOwner.User->Text().isEmpty()) {
        ShowAdminError(6);
        return false;
    }
    if (AOwner.Check->Checked() && AOwner.Password->Text().isEmpty()) {
        ShowAdminError(7);
        return false;
    }
    if (ADefault.Check->Checked() && ADefault.User->Text().isEmpty()) {
        ShowAdminError(8);
        return false;
    }
    if (ADefault.Check->Checked() && ADefault.Password->Text().isEmpty()) {
        ShowAdminError(9);
        return false;
    }
    return true;
}

bool TfrmAdminCreateDatabase::CheckNew()
{
    const QString schema = FNewSchema->Text();
    if (schema.isEmpty()) {
        ShowAdminError(1);
        return false;
    }
    for (const QString &existing : FExistingSchema->Items())
        if (existing.compare(schema, Qt::CaseInsensitive) == 0) {
            ShowAdminError(2);
            return false;
        }
    return CheckUsers(FNewOwner, FNewDefault);
}

bool TfrmAdminCreateDatabase::CheckExisting()
{
    if (FExistingSchema->Text().isEmpty()) {
        ShowAdminError(1);
        return false;
    }
    return CheckUsers(FExistingOwner, FExistingDefault);
}

void TfrmAdminCreateDatabase::TakeUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault)
{
    TZQScriptParams &p = *FParams;
    p.SetOwnerCreate(AOwner.Check->Checked());
    p.SetOwnerIsNewUser(AOwner.User->ItemIndex() < 0);
    p.SetOwnerUser(AOwner.User->Text());
    p.SetOwnerPasswort(AOwner.Password->Text());
    p.SetDefaultCreate(ADefault.Check->Checked());
    p.SetDefaultIsNewUser(ADefault.User->ItemIndex() < 0);
    p.SetDefaultUser(ADefault.User->Text());
    p.SetDefaultPasswort(ADefault.Password->Text());
}

void TfrmAdminCreateDatabase::OKClick()
{
    if (FPages->ActivePage() == FNewPage) {
        if (!CheckNew())
            return;
        FParams->SetSchema(FNewSchema->Text());
        FParams->SetNewSchema(true);
        TakeUsers(FNewOwner, FNewDefault);
    } else {
        if (!CheckExisting())
            return;
        FParams->SetSchema(FExistingSchema->Text());
        FParams->SetNewSchema(false);
        TakeUsers(FExistingOwner, FExistingDefault);
    }
    SetModalResult(mrOk);
}
