/*
 * Collects what a create run needs: the administrator's login, a new or an existing schema, and
 * the owner and default users with their passwords. The constructor builds the login frame and two
 * pages of the same layout, and keeps the pages and OK off until the frame reports a login, whose
 * lists then fill the combos. OK checks the page in front, copies it into FParams and closes with
 * mrOk; the run is not started here. InitValues puts the proposals into FParams, and TakeUsers
 * later replaces them with the user's entries. FTyped carries the typed values, without passwords,
 * from one dialog to the next.
 */
#include "dlgAdminCreateDatabase.h"

#include "claButtons.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"

#include "claZQScriptParams.h"
#include "frmAdminAdmLogin.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextCaption = 40;
constexpr int kTextNewOwnerCheck = 41;
constexpr int kTextNewOwnerDescription = 42;
constexpr int kTextNewOwnerUser = 43;
constexpr int kTextNewOwnerPassword = 44;
constexpr int kTextNewDefaultCheck = 45;
constexpr int kTextNewDefaultDescription = 46;
constexpr int kTextNewDefaultUser = 47;
constexpr int kTextNewDefaultPassword = 48;
constexpr int kTextExistingOwnerCheck = 49;
constexpr int kTextExistingOwnerDescription = 50;
constexpr int kTextExistingOwnerUser = 51;
constexpr int kTextExistingOwnerPassword = 52;
constexpr int kTextExistingDefaultCheck = 53;
constexpr int kTextExistingDefaultDescription = 54;
constexpr int kTextExistingDefaultUser = 55;
constexpr int kTextExistingDefaultPassword = 56;
constexpr int kTextOK = 61;
constexpr int kTextCancel = 62;
// First of four texts in a row: caption and schema label of the new page, then the same two of the
// existing page. MySQL uses 63 to 66 and Oracle 67 to 70, so these blocks must stay together and
// in this order.
constexpr int kTextSchemaPagesMySQL = 63;
constexpr int kTextSchemaPagesOracle = 67;
constexpr int kErrorNoSchema = 1;
constexpr int kErrorSchemaExists = 2;
constexpr int kErrorOwnerName = 6;
constexpr int kErrorOwnerPassword = 7;
constexpr int kErrorDefaultName = 8;
constexpr int kErrorDefaultPassword = 9;
constexpr int kErrorUsersDenied = 23;

} // namespace

TfrmAdminCreateDatabase::TfrmAdminCreateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                                 const QString &AProtocol,
                                                 TAdminCreateTyped *ATyped)
    : TForm(AOwner), FModul(AModul), FTyped(ATyped), FProtocol(AProtocol),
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
    // Lays out either page with the same coordinates; combo chooses a drop-down list instead of an
    // edit for the schema. The control is handed back as a TControl because the two kinds differ,
    // so the cast after each call must match the flag: false gives a TEdit, true a TComboBox.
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
    // Cancel needs no handler: its modal result closes the dialog without a check and without
    // copying the pages into FParams.
    FCancel->SetModalResult(mrAbort);

    // Client width: twice the frame's left plus its width; Cancel ends at the frame's right edge.
    SetBounds(Left(), Top(), 2 * FLogin->Left() + FLogin->Width(), 344);
    // With the frame at 3 and 566 wide, the client width is 572 and the buttons end at 569, which
    // leaves the same margin of 3 on both sides.
    PlaceButtons(FOK, FCancel, FLogin->Left() + FLogin->Width(), 309, 120, 30);
    // The frame works on the database part of FParams itself, so it must have it before InitValues
    // fills in host and administrator there and calls the frame's own InitValues.
    FLogin->SetParams(FParams->DB());
    FLogin->SetLoginReads(true, true);
    FLogin->OnConnectSuccess = [this](TObject *) { ConnectSuccess(); };
    FLogin->OnConnectError = [this](TObject *) { ConnectError(); };
    FLogin->Init();
    InitLanguage();
    InitValues();
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

// The dialog goes after its run (or at Cancel): what was typed is kept for the next one.
TfrmAdminCreateDatabase::~TfrmAdminCreateDatabase()
{
    KeepTyped();
}

// Reads the controls and not FParams, because the pages' entries reach FParams only after an
// accepted OK. FTyped must outlive the dialog, since this runs from the destructor; null means
// that nothing is kept.
void TfrmAdminCreateDatabase::KeepTyped() const
{
    if (!FTyped)
        return;
    TAdminCreateTyped &t = *FTyped;
    t.Set = true;
    t.HostName = FLogin->HostEdit()->Text();
    t.AdminUser = FLogin->AdminEdit()->Text();
    t.Schema = FNewSchema->Text();
    // The users come from the page in front, while the schema above is taken from the new page's
    // edit in either case. The next dialog opens on the new page, where that name is shown again.
    const bool existing = FPages->ActivePage() == FExistingPage;
    const TAdminUserPanel &owner = existing ? FExistingOwner : FNewOwner;
    const TAdminUserPanel &deflt = existing ? FExistingDefault : FNewDefault;
    t.OwnerCreate = owner.Check->Checked();
    t.OwnerUser = owner.User->Text();
    t.DefaultCreate = deflt.Check->Checked();
    t.DefaultUser = deflt.User->Text();
}

void TfrmAdminCreateDatabase::InitLanguage()
{
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FLogin->InitLanguage();
    FNewOwner.SetTexts(kTextNewOwnerCheck, kTextNewOwnerDescription, kTextNewOwnerUser,
                       kTextNewOwnerPassword);
    FNewDefault.SetTexts(kTextNewDefaultCheck, kTextNewDefaultDescription, kTextNewDefaultUser,
                         kTextNewDefaultPassword);
    FExistingOwner.SetTexts(kTextExistingOwnerCheck, kTextExistingOwnerDescription,
                            kTextExistingOwnerUser, kTextExistingOwnerPassword);
    FExistingDefault.SetTexts(kTextExistingDefaultCheck, kTextExistingDefaultDescription,
                              kTextExistingDefaultUser, kTextExistingDefaultPassword);
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
    const int base = IsOracleProtocol(FProtocol) ? kTextSchemaPagesOracle : kTextSchemaPagesMySQL;
    FNewPage->SetCaption(JOVText(GlobalLanguage, base));
    FNewSchemaLabel->SetCaption(JOVText(GlobalLanguage, base + 1));
    FExistingPage->SetCaption(JOVText(GlobalLanguage, base + 2));
    FExistingSchemaLabel->SetCaption(JOVText(GlobalLanguage, base + 3));
}

// Works in three steps whose order matters: proposals go into FParams, the values kept from an
// earlier dialog replace them, and only then are the controls filled from FParams. Controls filled
// earlier would miss the kept values.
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
    // "jov" is the fallback should GetCurrentUserName leave the variable unchanged. The result is
    // lowered, so a system user "Admin1" is proposed as "admin1".
    QString user = QStringLiteral("jov");
    GetCurrentUserName(user);
    p.SetDefaultUser(user.toLower());
    p.SetDefaultPasswort(QString());
    // A retry starts from what was typed the last time (the passwords are asked again).
    if (FTyped && FTyped->Set) {
        p.DB()->SetHostName(FTyped->HostName);
        p.DB()->SetAdminUser(FTyped->AdminUser);
        p.SetSchema(FTyped->Schema);
        p.SetOwnerCreate(FTyped->OwnerCreate);
        p.SetOwnerUser(FTyped->OwnerUser);
        p.SetDefaultCreate(FTyped->DefaultCreate);
        p.SetDefaultUser(FTyped->DefaultUser);
    }
    FLogin->InitValues();
    FPages->SetActivePage(FNewPage);
    FNewSchema->SetText(p.Schema());
    FExistingSchema->SetItemIndex(-1);
    // Both pages start with the same tick. The password is empty at this point, as it was cleared
    // above and FTyped holds none.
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
    // The existing page looks the name up in its list instead of taking it as free text. The lists
    // are filled in ConnectSuccess, which therefore selects the names once more.
    FExistingOwner.SelectUser(p.OwnerUser());
    FExistingDefault.SelectUser(p.DefaultUser());
}

// Switches the pages and all their controls together. OK is not included, so a caller has to set
// it as well.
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
    // Both lists were read on the login's thread.
    const TAdminLoginReads &reads = FLogin->LoginReads();
    FExistingSchema->SetItems(reads.Schemas);
    // Leaves no schema chosen, so CheckExisting refuses OK until the user picks one from the list.
    FExistingSchema->SetItemIndex(-1);
    for (TAdminUserPanel *panel : {&FNewOwner, &FNewDefault, &FExistingOwner, &FExistingDefault})
        panel->User->SetItems(reads.Users);
    // Without the server's list the proposed names stay, so that the user can go on with them.
    FNewOwner.SelectUser(FParams->OwnerUser(), reads.UsersRead);
    // The names asked for are those in FParams, not what was typed on the pages after an earlier
    // login.
    FExistingOwner.SelectUser(FParams->OwnerUser(), reads.UsersRead);
    FNewDefault.SelectUser(FParams->DefaultUser(), reads.UsersRead);
    FExistingDefault.SelectUser(FParams->DefaultUser(), reads.UsersRead);
    FOK->SetEnabled(true);
    ShowAdminErrors(reads.Failures);
    // Without the list every name counts as new: said before the run tries to create it.
    if (reads.UsersDenied)
        ShowAdminNote(kErrorUsersDenied);
}

// Also takes back what an earlier successful login switched on, so OK cannot be pressed after a
// later attempt has failed.
void TfrmAdminCreateDatabase::ConnectError()
{
    SetSchemaControls(false);
    FOK->SetEnabled(false);
}

// Name and password are required only of a user whose box is ticked; an unticked one passes with
// both empty. The first gap found ends the check, so one click on OK shows one message at most.
bool TfrmAdminCreateDatabase::CheckUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault)
{
    if (AOwner.Check->Checked() && AOwner.User->Text().isEmpty()) {
        ShowAdminError(kErrorOwnerName);
        return false;
    }
    if (AOwner.Check->Checked() && AOwner.Password->Text().isEmpty()) {
        ShowAdminError(kErrorOwnerPassword);
        return false;
    }
    if (ADefault.Check->Checked() && ADefault.User->Text().isEmpty()) {
        ShowAdminError(kErrorDefaultName);
        return false;
    }
    if (ADefault.Check->Checked() && ADefault.Password->Text().isEmpty()) {
        ShowAdminError(kErrorDefaultPassword);
        return false;
    }
    return true;
}

bool TfrmAdminCreateDatabase::CheckNew()
{
    const QString schema = FNewSchema->Text();
    if (schema.isEmpty()) {
        ShowAdminError(kErrorNoSchema);
        return false;
    }
    // Case is ignored: with "JOV" in the list, a typed "jov" is refused. The names are those the
    // login put into the other page's combo; when that list could not be read it is empty, and no
    // name is refused here.
    for (const QString &existing : FExistingSchema->Items())
        if (existing.compare(schema, Qt::CaseInsensitive) == 0) {
            ShowAdminError(kErrorSchemaExists);
            return false;
        }
    return CheckUsers(FNewOwner, FNewDefault);
}

// The schema combo takes no typing, so an empty text means that nothing was picked, and a name
// that is there needs no comparison with the list.
bool TfrmAdminCreateDatabase::CheckExisting()
{
    if (FExistingSchema->Text().isEmpty()) {
        ShowAdminError(kErrorNoSchema);
        return false;
    }
    return CheckUsers(FExistingOwner, FExistingDefault);
}

// Expects CheckUsers to have passed for the same two panels. Name and password are copied for an
// unticked user too; the create flag tells the cases apart.
void TfrmAdminCreateDatabase::TakeUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault)
{
    TZQScriptParams &p = *FParams;
    p.SetOwnerCreate(AOwner.Check->Checked());
    // An index below 0 means that no list entry is selected, so the name counts as a new user; an
    // entry picked at index 0 counts as an existing one. With an empty list a typed name is thus
    // new.
    p.SetOwnerIsNewUser(AOwner.User->ItemIndex() < 0);
    p.SetOwnerUser(AOwner.User->Text());
    p.SetOwnerPasswort(AOwner.Password->Text());
    p.SetDefaultCreate(ADefault.Check->Checked());
    p.SetDefaultIsNewUser(ADefault.User->ItemIndex() < 0);
    p.SetDefaultUser(ADefault.User->Text());
    p.SetDefaultPasswort(ADefault.Password->Text());
}

// The schema and user values in FParams change only after the page's checks have passed, so a
// refused OK leaves them as they were and the dialog open.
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
    // Comes last because it ends the dialog: whoever reads mrOk finds FParams complete.
    SetModalResult(mrOk);
}
