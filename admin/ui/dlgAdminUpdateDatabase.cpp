/*
 * Collects what a schema update needs: a login, the schema to update, its present version and, if
 * wanted, the owner's name and password. A successful login fills the schema and user lists and
 * switches the controls on; choosing a schema starts reading its version, and OK checks the input
 * before writing it to FParams. The login frame works on the connection settings inside the same
 * FParams. FVersion links the steps: it is -1 while no version is known, and the check refuses
 * that value.
 */
#include "dlgAdminUpdateDatabase.h"

#include "claButtons.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextCaption = 71;
constexpr int kTextVersion = 72;
constexpr int kTextNoVersionTable = 73;
constexpr int kTextNewestVersion = 74;
constexpr int kTextOwnerCheck = 75;
constexpr int kTextOwnerDescription = 76;
constexpr int kTextOwnerUser = 77;
constexpr int kTextOwnerPassword = 78;
constexpr int kTextOK = 79;
constexpr int kTextCancel = 80;
constexpr int kTextSchemaMySQL = 81;
constexpr int kTextSchemaOracle = 82;
constexpr int kTextReadingVersion = 228;
constexpr int kErrorNoSchema = 10;
constexpr int kErrorNoCatalogue = 11;
constexpr int kErrorNewest = 12;
constexpr int kErrorOwnerName = 13;
constexpr int kErrorOwnerPassword = 14;
constexpr int kErrorUsersDenied = 24;

} // namespace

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
    FSchemaPanel.Build(this, [this] { SchemaSelected(); });
    FNewestVersion = MakeRightLabel(FSchemaPanel.Panel, 558, 40);
    FOwner.Build(this, 3, 171, 566, 82, true);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    // OK has no modal result of its own, unlike Cancel; OKClick sets it after a passed check, so a
    // refused input leaves the dialog open.
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    // The width follows the login frame with equal margins: 2 * 3 + 566 = 572.
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 291);
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 257, 120, 30);
    // Schema and owner parts stay off until a login succeeds, because their lists come from the
    // server.
    SetSchemaControls(false);
    FOK->SetEnabled(false);
    // The frame gets the connection settings and both handlers before Init, and FParams must live
    // as long as the frame uses them.
    FLogin->SetParams(FParams->DB());
    FLogin->SetLoginReads(true, true);
    FLogin->OnConnectSuccess = [this](TObject *) { ConnectSuccess(); };
    FLogin->OnConnectError = [this](TObject *) { ConnectError(); };
    FLogin->Init();
    InitLanguage();
    InitValues();
}

// Defined here, where TZQScriptParams is a complete type, as the unique_ptr needs it to delete the
// object.
TfrmAdminUpdateDatabase::~TfrmAdminUpdateDatabase() = default;

void TfrmAdminUpdateDatabase::InitLanguage()
{
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FLogin->InitLanguage();
    // Every protocol that is not Oracle gets the MySQL wording.
    FSchemaPanel.Label->SetCaption(JOVText(
        GlobalLanguage, IsOracleProtocol(FProtocol) ? kTextSchemaOracle : kTextSchemaMySQL));
    SetRightCaption(
        FNewestVersion, 558,
        AdminFormat(JOVText(GlobalLanguage, kTextNewestVersion), {kJOVNewestSchemaVersion}));
    FOwner.SetTexts(kTextOwnerCheck, kTextOwnerDescription, kTextOwnerUser, kTextOwnerPassword);
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
}

// Puts the parameters and the controls back to their defaults together, so that both show the same
// state.
void TfrmAdminUpdateDatabase::InitValues()
{
    TZQScriptParams &p = *FParams;
    // Only MySQL gets a default host; for other protocols the field starts empty.
    p.DB()->SetHostName(IsMySQLProtocol(FProtocol) ? QStringLiteral("localhost") : QString());
    p.SetNewSchema(false);
    p.SetSchema(QString());
    p.SetOwnerCreate(true);
    p.SetOwnerIsNewUser(false);
    // ConnectSuccess later looks for this name among the users read from the server.
    p.SetOwnerUser(QStringLiteral("jov_admin"));
    p.SetOwnerPasswort(QString());
    FLogin->InitValues();
    FSchemaPanel.Schema->SetItemIndex(-1);
    FOwner.Check->SetChecked(true);
    FOwner.User->SetText(p.OwnerUser());
    FOwner.Password->Clear();
    FSchemaPanel.Version->SetCaption(QString());
    // Runs only while the panel is off, so a reset after a login does not lock the controls.
    if (!FSchemaPanel.Panel->Enabled())
        SetSchemaControls(false);
}

// Leaves the OK button out, since that also depends on a version being read; callers set it
// themselves.
void TfrmAdminUpdateDatabase::SetSchemaControls(bool AEnabled)
{
    FSchemaPanel.SetEnabledAll(AEnabled);
    FNewestVersion->SetEnabled(AEnabled);
    FOwner.SetEnabledAll(AEnabled);
}

void TfrmAdminUpdateDatabase::ConnectSuccess()
{
    // A list the login may not read stays empty; the reasons are shown once, and the dialog stays
    // logged in and usable.
    // Both lists were read on the login's thread.
    const TAdminLoginReads &reads = FLogin->LoginReads();
    FSchemaPanel.Schema->SetItems(reads.Schemas);
    // No schema is preselected: the user's own choice is what starts reading the version.
    FSchemaPanel.Schema->SetItemIndex(-1);
    FOwner.User->SetItems(reads.Users);
    FOwner.SelectUser(FParams->OwnerUser(), reads.UsersRead);
    SetSchemaControls(true);
    // OK is on before a schema is chosen; Check then answers with a message.
    FOK->SetEnabled(true);
    // Messages come last, when the lists and controls are already in their final state.
    ShowAdminErrors(reads.Failures);
    if (reads.UsersDenied)
        ShowAdminNote(kErrorUsersDenied);
}

void TfrmAdminUpdateDatabase::ConnectError()
{
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

// The version is read beside the window; OK waits for it.
void TfrmAdminUpdateDatabase::SchemaSelected()
{
    FParams->SetSchema(FSchemaPanel.Schema->Text());
    // The version of the schema chosen before must not pass for the new one, so it is dropped
    // before the reading starts.
    FVersion = -1;
    FSchemaPanel.Version->SetCaption(JOVText(GlobalLanguage, kTextReadingVersion));
    FOK->SetEnabled(false);
    // The answer comes later through this callback. OK goes on again whatever the answer is; a
    // version of -1 is then caught by Check.
    FLogin->ReadVersion(FParams->Schema(), [this](int AVersion, const QStringList &AFailures) {
        FVersion = AVersion;
        FSchemaPanel.Version->SetCaption(
            AdminVersionText(FVersion, kTextNoVersionTable, kTextVersion));
        FOK->SetEnabled(true);
        ShowAdminErrors(AFailures);
    });
}

// Reports the problems of the input and answers whether the update may go ahead. With no schema
// chosen and FVersion at -1, two messages appear, one after the other.
bool TfrmAdminUpdateDatabase::Check()
{
    // Each of the first three shows whenever its condition holds.
    bool ok = true;
    if (FSchemaPanel.Schema->ItemIndex() < 0) {
        ShowAdminError(kErrorNoSchema);
        ok = false;
    }
    if (FVersion == -1) {
        ShowAdminError(kErrorNoCatalogue);
        ok = false;
    }
    // A schema already at the newest version has nothing to update.
    if (FVersion == kJOVNewestSchemaVersion) {
        ShowAdminError(kErrorNewest);
        ok = false;
    }
    if (!ok)
        return false;
    // The owner's fields count only when the box is ticked. Here the first problem ends the check,
    // so a missing name hides a missing password.
    if (FOwner.Check->Checked() && FOwner.User->Text().isEmpty()) {
        ShowAdminError(kErrorOwnerName);
        return false;
    }
    if (FOwner.Check->Checked() && FOwner.Password->Text().isEmpty()) {
        ShowAdminError(kErrorOwnerPassword);
        return false;
    }
    return true;
}

// Moves the checked input into FParams and only then ends the dialog, so mrOk implies filled
// parameters.
void TfrmAdminUpdateDatabase::OKClick()
{
    if (!Check())
        return;
    TZQScriptParams &p = *FParams;
    p.SetVersion(FVersion);
    p.SetSchema(FSchemaPanel.Schema->Text());
    // With the box off, the name and password below are still copied and may be empty, as Check
    // did not look at them.
    p.SetOwnerUpdate(FOwner.Check->Checked());
    p.SetOwnerIsNewUser(false);
    p.SetOwnerUser(FOwner.User->Text());
    p.SetOwnerPasswort(FOwner.Password->Text());
    SetModalResult(mrOk);
}
