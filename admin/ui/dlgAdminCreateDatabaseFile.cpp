#include "dlgAdminCreateDatabaseFile.h"

#include "claButtons.h"
#include "claFileDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptParams.h"

#include <QFileInfo>

QString WithTrailingDelimiter(const QString &AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

TfrmAdminCreateDatabaseFile::TfrmAdminCreateDatabaseFile(QWidget *AOwner, const QString &AProtocol,
                                                         const QString &AAppDataFolder,
                                                         bool AServer)
    : TForm(AOwner), FProtocol(AProtocol), FAppDataFolder(AAppDataFolder), FServer(AServer),
      FParams(std::make_unique<TZQScriptParams>())
{
    SetFormClassName(QStringLiteral("TfrmAdminCreateDatabaseFile"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    TJOVShapePanel *server = MakeAdminPanel(this, 3, 3, 566, 96);
    FCaptionLabel = MakeLabel(server, 8, 6);
    TFont32 bold = FCaptionLabel->Font();
    bold.Bold = true;
    FCaptionLabel->SetFont(bold);
    FProtocolLabel = MakeLabel(server, 8, 34);
    FProtocolValue = MakeLabel(server, 120, 34);
    FHostLabel = MakeLabel(server, 290, 34);
    FHost = MakeEdit(server, 380, 30, 178);
    FAdminLabel = MakeLabel(server, 8, 66);
    FAdmin = MakeEdit(server, 120, 62, 160);
    FPasswordLabel = MakeLabel(server, 290, 66);
    FPassword = MakeEdit(server, 380, 62, 178, true);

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
    FProtocolValue->SetCaption(FProtocol);
}

TfrmAdminCreateDatabaseFile::~TfrmAdminCreateDatabaseFile() = default;

void TfrmAdminCreateDatabaseFile::InitLanguage()
{
    SetCaption(AdminStr(40));
    FCaptionLabel->SetCaption(AdminStr(30));
    FProtocolLabel->SetCaption(AdminStr(31));
    FHostLabel->SetCaption(AdminStr(38));
    FAdminLabel->SetCaption(AdminStr(32));
    FPasswordLabel->SetCaption(AdminStr(33));
    FSchemaLabel->SetCaption(AdminStr(64));
    FFolderLabel->SetCaption(AdminStr(57));
    FFolderButton->SetCaption(AdminStr(58));
    FFolderButton->SetHint(AdminStr(59));
    FOwner.SetTexts(41, 42, 43, 44);
    FDefault.SetTexts(45, 46, 47, 48);
    FOK->SetCaption(AdminStr(61));
    FCancel->SetCaption(AdminStr(62));
}

void TfrmAdminCreateDatabaseFile::InitValues()
{
    TZQScriptParams &p = *FParams;
    // Without a server the file is made and opened by the engine inside the program: no host, and
    // the login name is the file's owner, the one JOVSystem logs in with.
    p.DB()->SetHostName(FServer ? QStringLiteral("localhost") : QString());
    p.DB()->SetAdminUser(FServer ? QString() : QStringLiteral("JOV"));
    p.DB()->SetAdminPasswort(QString());
    p.SetNewSchema(true);
    p.SetSchema(QStringLiteral("jov"));
    p.SetSchemaPfad(FAppDataFolder);
    p.SetOwnerCreate(false);
    p.SetOwnerIsNewUser(true);
    p.SetOwnerUser(QStringLiteral("jov_admin"));
    p.SetOwnerPasswort(QString());
    // A file without a server has no users of its own to set up.
    p.SetDefaultCreate(FServer);
    p.SetDefaultIsNewUser(true);
    QString user = QStringLiteral("jov");
    GetCurrentUserName(user);
    p.SetDefaultUser(user.toLower());
    p.SetDefaultPasswort(QString());

    FHost->SetText(p.DB()->HostName());
    FHost->SetEnabled(FServer);
    if (!FServer)
        FHost->SetTextHint(AdminStr(224));
    FAdmin->SetText(p.DB()->AdminUser());
    FPassword->SetText(p.DB()->AdminPasswort());
    FSchema->SetText(p.Schema());
    FFolder->SetText(p.SchemaPfad());
    FOwner.Check->SetChecked(p.OwnerCreate());
    FOwner.User->SetText(p.OwnerUser());
    FOwner.Password->SetText(p.OwnerPasswort());
    FOwner.SetEnabledAll(false);
    // The check boxes of this dialog change nothing else when clicked.
    FOwner.Check->OnClick = nullptr;
    FDefault.Check->OnClick = nullptr;
    FDefault.Check->SetChecked(p.DefaultCreate());
    FDefault.User->SetText(p.DefaultUser());
    FDefault.Password->SetText(p.DefaultPasswort());
    if (!FServer)
        FDefault.SetEnabledAll(false);
}

void TfrmAdminCreateDatabaseFile::FolderClick()
{
    QString folder = FParams->SchemaPfad();
    if (!SelectDirectory(AdminStr(60), folder, this))
        return;
    FParams->SetSchemaPfad(folder);
    FFolder->SetText(folder);
}

bool TfrmAdminCreateDatabaseFile::Check()
{
    // A file without a server needs its owner's name only: the engine checks no password.
    if (!FServer && FAdmin->Text().trimmed().isEmpty()) {
        ShowAdminError(21);
        return false;
    }
    if (FServer && (FAdmin->Text().isEmpty() || FPassword->Text().isEmpty())) {
        ShowAdminError(0);
        return false;
    }
    if (FSchema->Text().isEmpty()) {
        ShowAdminError(1);
        return false;
    }
    const QString folder = FFolder->Text();
    if (folder.isEmpty()) {
        ShowAdminError(3);
        return false;
    }
    if (!IsValidPath(folder)) {
        ShowAdminError(4);
        return false;
    }
    if (QFileInfo::exists(WithTrailingDelimiter(folder) + FSchema->Text() +
                          QStringLiteral(".fdb"))) {
        ShowAdminError(5);
        return false;
    }
    if (FDefault.Check->Checked() && FDefault.User->Text().isEmpty()) {
        ShowAdminError(8);
        return false;
    }
    if (FDefault.Check->Checked() && FDefault.Password->Text().isEmpty()) {
        ShowAdminError(9);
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
    p.DB()->SetHostName(FServer ? FHost->Text().trimmed() : QString());
    p.DB()->SetAdminUser(FAdmin->Text());
    p.DB()->SetAdminPasswort(FPassword->Text());
    p.SetOwnerCreate(FOwner.Check->Checked());
    p.SetOwnerIsNewUser(FOwner.User->ItemIndex() < 0);
    p.SetOwnerUser(FOwner.User->Text());
    p.SetOwnerPasswort(FOwner.Password->Text());
    p.SetDefaultCreate(FServer && FDefault.Check->Checked());
    p.SetDefaultIsNewUser(FDefault.User->ItemIndex() < 0);
    p.SetDefaultUser(FDefault.User->Text());
    p.SetDefaultPasswort(FDefault.Password->Text());
    SetModalResult(mrOk);
}
