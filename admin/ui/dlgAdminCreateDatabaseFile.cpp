/*
 * Collects what a new Firebird database file needs, whether a server or the engine inside the
 * program will make it. The constructor builds the controls; InitValues() then puts the defaults
 * into FParams and fills the fields from there. A change of the folder field runs
 * ProposeSchemaForFolder(), which may put another name into the name field. OKClick() copies the
 * fields back to FParams only after Check() has passed, then answers mrOk; the file itself is not
 * made here.
 */
#include "dlgAdminCreateDatabaseFile.h"

#include "claButtons.h"
#include "claFileDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptParams.h"

#include <QFileInfo>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextHost = 38;
constexpr int kTextCaption = 40;
constexpr int kTextOwnerCheck = 41;
constexpr int kTextOwnerDescription = 42;
constexpr int kTextOwnerUser = 43;
constexpr int kTextOwnerPassword = 44;
constexpr int kTextDefaultCheck = 45;
constexpr int kTextDefaultDescription = 46;
constexpr int kTextDefaultUser = 47;
constexpr int kTextDefaultPassword = 48;
constexpr int kTextFolder = 57;
constexpr int kTextFolderButton = 58;
constexpr int kTextFolderHint = 59;
constexpr int kTextFolderDialog = 60;
constexpr int kTextOK = 61;
constexpr int kTextCancel = 62;
constexpr int kTextSchema = 64;
constexpr int kErrorAdministrator = 0;
constexpr int kErrorNoSchema = 1;
constexpr int kErrorNoFolder = 3;
constexpr int kErrorInvalidFolder = 4;
constexpr int kErrorFileExists = 5;
constexpr int kErrorDefaultName = 8;
constexpr int kErrorDefaultPassword = 9;
constexpr int kErrorFileOwner = 21;

} // namespace

// "/data" becomes "/data/", and a folder that already ends in "/" comes back as it is. An empty
// folder would become "/", the root, so FreeSchemaName() and Check() test for that before they
// build a path.
QString WithTrailingDelimiter(const QString &AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

namespace {

QString DatabaseFileIn(const QString &AFolder, const QString &ASchema)
{
    return WithTrailingDelimiter(AFolder) + ASchema + QStringLiteral(".fdb");
}

// Any entry of that name, also a link that leads nowhere: nothing there is ever replaced.
bool Taken(const QString &AFile)
{
    // exists() follows a link and answers false when its target is gone, so the link itself has to
    // be asked about too.
    return QFileInfo::exists(AFile) || QFileInfo(AFile).isSymLink();
}

// "jov", else the first of "jov2", "jov3", ... without a file in the folder.
QString FreeSchemaName(const QString &AFolder)
{
    const QString stem = QStringLiteral("jov");
    QString name = stem;
    // With jov.fdb and jov2.fdb in the folder, "jov" is taken, n = 2 gives "jov2", also taken, and
    // n = 3 gives "jov3", which is free and ends the loop. An empty folder ends it before the
    // first look at the disk and leaves "jov".
    for (int n = 2; !AFolder.isEmpty() && Taken(DatabaseFileIn(AFolder, name)); ++n)
        name = stem + QString::number(n);
    return name;
}

} // namespace

TfrmAdminCreateDatabaseFile::TfrmAdminCreateDatabaseFile(QWidget *AOwner, const QString &AProtocol,
                                                         const QString &AAppDataFolder,
                                                         bool AServer)
    : TForm(AOwner), FProtocol(AProtocol), FAppDataFolder(AAppDataFolder), FServer(AServer),
      FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminCreateDatabaseFile"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FServerPanel.Build(this, 3, 3, 566, 290);
    TJOVShapePanel *server = FServerPanel.Panel;

    TJOVShapePanel *database = MakeAdminPanel(this, 3, 103, 566, 66);
    FSchemaLabel = MakeLabel(database, 8, 10);
    FSchema = MakeEdit(database, 120, 6, 160);
    FFolderLabel = MakeLabel(database, 8, 38);
    FFolder = MakeEdit(database, 120, 34, 406);
    FFolderButton = new TButton(database);
    FFolderButton->SetBounds(532, 34, 26, 21);
    FFolderButton->OnClick = [this](TObject *) { FolderClick(); };

    FOwner.Build(this, 3, 173, 281, 122);
    FDefault.Build(this, 288, 173, 281, 122);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->OnClick = [this](TObject *) { OKClick(); };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), 2 * server->Left() + server->Width(), 332);
    PlaceButtons(FOK, FCancel, server->Left() + server->Width(), 298, 120, 30);
    InitLanguage();
    InitValues();
    // Connected only after InitValues() has filled the fields, so that setting the first folder
    // does not start a second search for a free name.
    FFolder->OnChange = [this](TObject *) { ProposeSchemaForFolder(); };
    FServerPanel.ProtocolValue->SetCaption(FProtocol);
}

// Defaulted here because the header only declares TZQScriptParams: the unique_ptr needs the
// complete type to delete it.
TfrmAdminCreateDatabaseFile::~TfrmAdminCreateDatabaseFile() = default;

void TfrmAdminCreateDatabaseFile::InitLanguage()
{
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FServerPanel.SetTexts(kTextHost);
    FSchemaLabel->SetCaption(JOVText(GlobalLanguage, kTextSchema));
    FFolderLabel->SetCaption(JOVText(GlobalLanguage, kTextFolder));
    FFolderButton->SetCaption(JOVText(GlobalLanguage, kTextFolderButton));
    FFolderButton->SetHint(JOVText(GlobalLanguage, kTextFolderHint));
    FOwner.SetTexts(kTextOwnerCheck, kTextOwnerDescription, kTextOwnerUser, kTextOwnerPassword);
    FDefault.SetTexts(kTextDefaultCheck, kTextDefaultDescription, kTextDefaultUser,
                      kTextDefaultPassword);
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
}

void TfrmAdminCreateDatabaseFile::InitValues()
{
    TZQScriptParams &p = *FParams;
    // Without a server the file is made and opened by the engine inside the program: no host, and
    // the login name is the file's owner, the one JOVSystem logs in with.
    InitFirebirdLogin(*p.DB(), FServer);
    p.SetNewSchema(true);
    // Remembered apart from FParams, because the name field is later compared with it to tell a
    // proposal from a typed name.
    FProposedSchema = FreeSchemaName(FAppDataFolder);
    p.SetSchema(FProposedSchema);
    p.SetSchemaPfad(FAppDataFolder);
    p.SetOwnerCreate(false);
    p.SetOwnerIsNewUser(true);
    p.SetOwnerUser(QStringLiteral("jov_admin"));
    p.SetOwnerPasswort(QString());
    // A file without a server has no users of its own to set up.
    p.SetDefaultCreate(FServer);
    p.SetDefaultIsNewUser(true);
    // "jov" is the name that stays if GetCurrentUserName() puts no other into the variable.
    QString user = QStringLiteral("jov");
    GetCurrentUserName(user);
    p.SetDefaultUser(user.toLower());
    p.SetDefaultPasswort(QString());

    FServerPanel.ShowLogin(*p.DB(), FServer);
    FSchema->SetText(p.Schema());
    FFolder->SetText(p.SchemaPfad());
    FOwner.Check->SetChecked(p.OwnerCreate());
    FOwner.User->SetText(p.OwnerUser());
    FOwner.Password->SetText(p.OwnerPasswort());
    FOwner.SetEnabledAll(false);
    // The check boxes of this dialog change nothing else when clicked.
    FOwner.Check->OnClick = nullptr;
    // Cleared before SetChecked() below, so that neither a click nor the setting of the box by
    // code can run a handler.
    FDefault.Check->OnClick = nullptr;
    FDefault.Check->SetChecked(p.DefaultCreate());
    FDefault.User->SetText(p.DefaultUser());
    FDefault.Password->SetText(p.DefaultPasswort());
    if (!FServer)
        FDefault.SetEnabledAll(false);
}

void TfrmAdminCreateDatabaseFile::ProposeSchemaForFolder()
{
    // A name the user typed stays as it is: OK names the file when it is there already.
    if (FSchema->Text() != FProposedSchema)
        return;
    // The remembered name has to change along with the field, or the next change of folder would
    // take this proposal for a typed name. If the first folder held jov.fdb, "jov2" was proposed;
    // a folder without that file brings the name back to "jov".
    FProposedSchema = FreeSchemaName(FFolder->Text());
    FSchema->SetText(FProposedSchema);
}

void TfrmAdminCreateDatabaseFile::FolderClick()
{
    QString folder = FParams->SchemaPfad();
    if (!SelectDirectory(JOVText(GlobalLanguage, kTextFolderDialog), folder, this))
        return;
    FParams->SetSchemaPfad(folder);
    FFolder->SetText(folder);
}

// Stops at the first fault, so one click shows one message, and changes neither the fields nor
// FParams. The owner panel is not checked, since it stays off.
bool TfrmAdminCreateDatabaseFile::Check()
{
    // A file without a server needs its owner's name only: the engine checks no password.
    if (!FServer && FServerPanel.Admin->Text().trimmed().isEmpty()) {
        ShowAdminError(kErrorFileOwner);
        return false;
    }
    if (FServer &&
        (FServerPanel.Admin->Text().isEmpty() || FServerPanel.Password->Text().isEmpty())) {
        ShowAdminError(kErrorAdministrator);
        return false;
    }
    if (FSchema->Text().isEmpty()) {
        ShowAdminError(kErrorNoSchema);
        return false;
    }
    const QString folder = FFolder->Text();
    // Has to come before the path is built: with an empty folder the search for an existing file
    // would look in the root.
    if (folder.isEmpty()) {
        ShowAdminError(kErrorNoFolder);
        return false;
    }
    if (!IsValidPath(folder)) {
        ShowAdminError(kErrorInvalidFolder);
        return false;
    }
    // Looked up again at each click, since the name may have been typed or the file may have
    // appeared after the proposal.
    const QString file = DatabaseFileIn(folder, FSchema->Text());
    if (Taken(file)) {
        ShowAdminError(kErrorFileExists, {file});
        return false;
    }
    if (FDefault.Check->Checked() && FDefault.User->Text().isEmpty()) {
        ShowAdminError(kErrorDefaultName);
        return false;
    }
    if (FDefault.Check->Checked() && FDefault.Password->Text().isEmpty()) {
        ShowAdminError(kErrorDefaultPassword);
        return false;
    }
    return true;
}

void TfrmAdminCreateDatabaseFile::OKClick()
{
    if (!Check())
        return;
    TZQScriptParams &p = *FParams;
    p.SetSchema(FSchema->Text());
    p.SetSchemaPfad(WithTrailingDelimiter(FFolder->Text()));
    FServerPanel.TakeLogin(*p.DB(), FServer);
    p.SetOwnerCreate(FOwner.Check->Checked());
    // An item index below 0 means the name was typed and not picked from the list, so it counts as
    // a new user.
    p.SetOwnerIsNewUser(FOwner.User->ItemIndex() < 0);
    p.SetOwnerUser(FOwner.User->Text());
    p.SetOwnerPasswort(FOwner.Password->Text());
    p.SetDefaultCreate(FServer && FDefault.Check->Checked());
    p.SetDefaultIsNewUser(FDefault.User->ItemIndex() < 0);
    p.SetDefaultUser(FDefault.User->Text());
    p.SetDefaultPasswort(FDefault.Password->Text());
    // Set last, when FParams is complete. After a failed Check() it is not reached, and the dialog
    // stays open with the input kept.
    SetModalResult(mrOk);
}
