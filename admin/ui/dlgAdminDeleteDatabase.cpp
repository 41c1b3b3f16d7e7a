/*
 * Lets the user log in, pick a catalogue and confirm that it is to be dropped; the drop itself is
 * not done here, only Params() is made ready for it. A successful login fills the list of schemas
 * and switches it on. Picking one runs SchemaSelected(), which starts the reading of its version,
 * and the answer decides whether OK is on. OKClick() then insists on the newest version and on a
 * Yes before it answers mrOk.
 */
#include "dlgAdminDeleteDatabase.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextCaption = 213;
constexpr int kTextOK = 214;
constexpr int kTextCancel = 215;
constexpr int kTextSchemaMySQL = 216;
constexpr int kTextSchemaOracle = 217;
constexpr int kTextNoVersionTable = 218;
constexpr int kTextVersion = 219;
constexpr int kTextReadingVersion = 228;
constexpr int kErrorNotNewest = 16;
constexpr int kErrorConfirmDelete = 17;

} // namespace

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
    FSchemaPanel.Build(this, [this] { SchemaSelected(); });
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 206);
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 172, 120, 30);
    SetSchemaControls(false);
    FOK->SetEnabled(false);
    // The frame gets the login part of FParams before Init() and InitValues() run; FParams stays
    // the owner.
    FLogin->SetParams(FParams->DB());
    // The list of catalogues is read on the login's thread.
    FLogin->SetLoginReads(true, false);
    FLogin->OnConnectSuccess = [this](TObject *) {
        SetSchemaControls(true);
        const TAdminLoginReads &reads = FLogin->LoginReads();
        FSchemaPanel.Schema->SetItems(reads.Schemas);
        // No schema is chosen in advance: the user has to pick one, and that pick starts the
        // reading of the version that OK waits for.
        FSchemaPanel.Schema->SetItemIndex(-1);
        ShowAdminErrors(reads.Failures);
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
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FLogin->InitLanguage();
    FSchemaPanel.Label->SetCaption(JOVText(
        GlobalLanguage, IsOracleProtocol(FProtocol) ? kTextSchemaOracle : kTextSchemaMySQL));
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
}

void TfrmAdminDeleteDatabase::InitValues()
{
    // The host is written before the frame's own InitValues() runs. MySQL starts with "localhost",
    // any other protocol with an empty host.
    FParams->DB()->SetHostName(IsMySQLProtocol(FProtocol) ? QStringLiteral("localhost")
                                                          : QString());
    FLogin->InitValues();
    FSchemaPanel.Version->SetCaption(QString());
}

void TfrmAdminDeleteDatabase::SetSchemaControls(bool AEnabled)
{
    // Leaves OK alone: a login switches the schema list on, but OK also needs a known version.
    FSchemaPanel.SetEnabledAll(AEnabled);
}

// The version is read beside the window; OK stays off until a version is known.
void TfrmAdminDeleteDatabase::SchemaSelected()
{
    FParams->SetSchema(FSchemaPanel.Schema->Text());
    // -1 stands for an unknown version. It replaces the version of the schema chosen before, which
    // must not count for the new one while the read is under way.
    FVersion = -1;
    FSchemaPanel.Version->SetCaption(JOVText(GlobalLanguage, kTextReadingVersion));
    FOK->SetEnabled(false);
    FLogin->ReadVersion(FParams->Schema(), [this](int AVersion, const QStringList &AFailures) {
        FVersion = AVersion;
        FSchemaPanel.Version->SetCaption(
            AdminVersionText(FVersion, kTextNoVersionTable, kTextVersion));
        // An older version switches OK on as well; the click then tells the user why that
        // catalogue cannot be deleted. Only -1 keeps the button off.
        FOK->SetEnabled(FVersion != -1);
        ShowAdminErrors(AFailures);
    });
}

void TfrmAdminDeleteDatabase::OKClick()
{
    if (FVersion != kJOVNewestSchemaVersion) {
        ShowAdminError(kErrorNotNewest);
        return;
    }
    // Dropping a catalogue cannot be undone: Enter answers No, only Yes drops it.
    if (!TDialogs::ConfirmDestructive(
            AdminErrorText(kErrorConfirmDelete, {FSchemaPanel.Schema->Text()}),
            JOVText(GlobalLanguage, kTextCaption)))
        return;
    // Taken from the same field as the name in the question, so the schema handed over is the one
    // the user confirmed.
    FParams->SetSchema(FSchemaPanel.Schema->Text());
    SetModalResult(mrOk);
}
