/*
 * Drives the dialog for upgrading one Firebird catalogue, reached by alias through a server or by
 * path with the engine inside the program. The toggle moves it between two states. A login copies
 * the fields into the run's parameters, locks them and starts the connect; Connected then takes
 * the answer together with the version read on the same trip. A logout forgets that version.
 * ShowConnected sets the controls for either outcome, and OK passes through Check before the
 * version goes into the parameters and the dialog ends with mrOk.
 */
#include "dlgAdminUpdateDatabaseFile.h"

#include "claButtons.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptParams.h"
#include "uAdminConnect.h"
#include "uFiles.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextConnect = 34;
constexpr int kTextDisconnect = 35;
constexpr int kTextConnectHint = 36;
constexpr int kTextDisconnectHint = 37;
constexpr int kTextHost = 38;
constexpr int kTextCaption = 71; // "Katalog aktualisieren", as the other upgrade dialog
constexpr int kTextVersion = 72;
constexpr int kTextNoVersionTable = 73;
constexpr int kTextNewestVersion = 74;
constexpr int kTextOK = 79;
constexpr int kTextCancel = 80;
constexpr int kTextAlias = 81;
constexpr int kTextFile = 223;
constexpr int kErrorNoSchema = 10;
constexpr int kErrorNoCatalogue = 11;
constexpr int kErrorNewest = 12;

} // namespace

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
    // Built before the rest because the form's width and the place of the buttons are taken from
    // this panel further down.
    FServerPanel.Build(this, 3, 3, 578, 300);
    TJOVShapePanel *server = FServerPanel.Panel;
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
    // The left margin is repeated on the right: a panel at 3 with a width of 578 gives 2 * 3 + 578
    // = 584.
    SetBounds(Left(), Top(), 2 * server->Left() + server->Width(), 199);
    PlaceButtons(FOK, FCancel, server->Left() + server->Width(), 165, 120, 30);
    InitLanguage();
    InitValues();
    FServerPanel.ProtocolValue->SetCaption(FProtocol);
    // Stays off until Connected turns it on, since no version is known before a login.
    FOK->SetEnabled(false);
}

// Defined here because the header only forward-declares the types its unique_ptrs hold. FConnect
// is declared last and so destroyed first: a pending login is given up while the members its
// callback uses still exist. FModul must outlive the dialog, as that step may still close a
// connection through it.
TfrmAdminUpdateDatabaseFile::~TfrmAdminUpdateDatabaseFile() = default;

void TfrmAdminUpdateDatabaseFile::InitLanguage()
{
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FServerPanel.SetTexts(kTextHost);
    FAliasLabel->SetCaption(JOVText(GlobalLanguage, FServer ? kTextAlias : kTextFile));
    FToggle->SetCaption(JOVText(GlobalLanguage, kTextConnect));
    FToggle->SetHint(JOVText(GlobalLanguage, kTextConnectHint));
    // 570 is the right edge the label was made with in the constructor; change both together.
    SetRightCaption(
        FNewestVersion, 570,
        AdminFormat(JOVText(GlobalLanguage, kTextNewestVersion), {kJOVNewestSchemaVersion}));
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
}

void TfrmAdminUpdateDatabaseFile::InitValues()
{
    TZQScriptParams &p = *FParams;
    // Without a server the engine inside the program opens the file by its path, as its owner.
    InitFirebirdLogin(*p.DB(), FServer);
    p.SetNewSchema(false);
    // A folder gets exactly one delimiter before "jov.fdb", whether or not it was passed with one.
    // With a server, or with no folder, the plain name "jov" is the start value.
    p.SetSchema(FServer || FFileFolder.isEmpty()
                    ? QStringLiteral("jov")
                    : IncludeTrailingPathDelimiter(FFileFolder) + QStringLiteral("jov.fdb"));
    FServerPanel.ShowLogin(*p.DB(), FServer);
    FAlias->SetText(p.Schema());
    FCurrentVersion->SetCaption(QString());
}

bool TfrmAdminUpdateDatabaseFile::Connecting() const
{
    // FConnect is null until the first login, which counts as not connecting.
    return FConnect && FConnect->Pending();
}

void TfrmAdminUpdateDatabaseFile::ToggleClick()
{
    // Must come before the module is asked anything: while a login is pending the module belongs
    // to the login's thread.
    if (Connecting())
        return;
    TZQScriptParams &p = *FParams;
    if (!FModul->AdminConnected()) {
        // The login below uses the values stored here, so the parameters hold the same login and
        // catalogue that the connection was opened with.
        FServerPanel.TakeLogin(*p.DB(), FServer);
        p.SetSchema(FAlias->Text());
        // Off until the server has answered; the version's place says where the login goes.
        FToggle->SetEnabled(false);
        FServerPanel.Host->SetEnabled(false);
        FServerPanel.Admin->SetEnabled(false);
        FServerPanel.Password->SetEnabled(false);
        FAlias->SetEnabled(false);
        FCurrentVersion->SetCaption(TAdminConnect::ConnectingText(p.DB()->HostName(), p.Schema()));
        if (!FConnect)
            FConnect = std::make_unique<TAdminConnect>(FModul);
        // The catalogue's version is read on the login's thread, right after the connect.
        auto reads = std::make_shared<TAdminLoginReads>();
        // An empty alias means no version is read: it stays -1, and Check then refuses OK with
        // errors 10 and 11.
        reads->VersionOf = p.Schema();
        // The set is shared by the login's thread, which fills it, and the callback, which reads
        // it afterwards, so it lives as long as either needs it.
        FConnect->Start(
            alAdmin, p.DB()->HostName(), p.Schema(), p.DB()->AdminUser(), p.DB()->AdminPasswort(),
            [this, reads](bool AOk) { Connected(AOk, *reads); }, reads);
        return;
    }
    FToggle->SetEnabled(false);
    const bool closed = FModul->DisConnectAdmin();
    FToggle->SetEnabled(true);
    // If the disconnect did not succeed, the dialog stays in its connected state, with the version
    // and OK as they were.
    if (closed) {
        // The version read belongs to the catalogue just left; the next login reads its own.
        FVersion = -1;
        FCurrentVersion->SetCaption(QString());
        ShowConnected(false);
    }
}

// On the window's thread once the login has answered: connected, the catalogue's version is read.
void TfrmAdminUpdateDatabaseFile::Connected(bool AOk, const TAdminLoginReads &AReads)
{
    // Has to run before OK is turned on below, because it turns OK off. After a failed login it
    // also frees the fields for another try.
    ShowConnected(AOk);
    if (!AOk) {
        FCurrentVersion->SetCaption(QString());
        return;
    }
    FVersion = AReads.Version;
    FCurrentVersion->SetCaption(AdminVersionText(FVersion, kTextNoVersionTable, kTextVersion));
    // OK is offered for a missing version table (-1) or the newest version too; the click then
    // lets Check say why it goes no further.
    FOK->SetEnabled(true);
    // Comes last so that the window already shows its final state behind the error box. A failed
    // version read leaves the login standing.
    ShowAdminErrors(AReads.Failures);
}

void TfrmAdminUpdateDatabaseFile::ShowConnected(bool AConnected)
{
    FToggle->SetCaption(JOVText(GlobalLanguage, AConnected ? kTextDisconnect : kTextConnect));
    FToggle->SetHint(JOVText(GlobalLanguage, AConnected ? kTextDisconnectHint : kTextConnectHint));
    FToggle->SetEnabled(true);
    // Without a server there is no host to enter, so the field stays off even when logged out.
    FServerPanel.Host->SetEnabled(FServer && !AConnected);
    FServerPanel.Admin->SetEnabled(!AConnected);
    FServerPanel.Password->SetEnabled(!AConnected);
    // Once connected the catalogue is fixed: the version shown and the upgrade belong to it.
    FAlias->SetEnabled(!AConnected);
    FOK->SetEnabled(false);
}

// Tells each reason that applies instead of stopping at the first, so an empty alias without a
// version brings two messages. Only FVersion and the alias field are looked at; the server is not
// asked again.
bool TfrmAdminUpdateDatabaseFile::Check()
{
    bool ok = true;
    if (FAlias->Text().isEmpty()) {
        ShowAdminError(kErrorNoSchema);
        ok = false;
    }
    if (FVersion == -1) {
        ShowAdminError(kErrorNoCatalogue);
        ok = false;
    }
    if (FVersion == kJOVNewestSchemaVersion) {
        ShowAdminError(kErrorNewest);
        ok = false;
    }
    return ok;
}

void TfrmAdminUpdateDatabaseFile::OKClick()
{
    if (!Check())
        return;
    // The catalogue whose version was read, whatever the field shows now.
    FParams->SetVersion(FVersion);
    // This dialog has no owner panel, so both owner settings are switched off for the run.
    FParams->SetOwnerUpdate(false);
    FParams->SetOwnerIsNewUser(false);
    SetModalResult(mrOk);
}
