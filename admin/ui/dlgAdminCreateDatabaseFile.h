#pragma once

// The create dialog for a Firebird database file: the login, the database name and its folder, and
// the two user panels (the owner's stays off: the file's owner is the administrator). OK is on from
// the start; it checks the input (one error window per click) and fills Params.
//
// Two ways, as the user chose the Firebird driver:
// - a file on this computer without a server (AServer false): no host (the field stays off and
//   says so); the login name becomes the file's owner, the name JOVSystem logs in with ("JOV" at
//   first, as for JOVSystem's own catalogue); no password is needed, since the engine inside the
//   program checks none; the file has no users of its own, so the default-user panel stays off;
// - a Firebird server (AServer true): host "localhost" at first and editable, the administrator's
//   name and password, the default user set up as a new user of the server.
//
// The proposed database name is "jov", or the first of "jov2", "jov3", ... whose file is not in
// the proposed folder yet: the dialog never proposes a catalogue that is there (JOVSystem's own,
// after its first start). Another folder, chosen or typed, gets its own proposal as long as the
// name is still the proposed one; a name the user typed stays. A file that is there is refused,
// named with its path; a catalogue is never overwritten.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVAdminUI.h"

#include <memory>

class TButton;
class TEdit;
class TJOVAdminDataModul;
class TLabel;
class TZQScriptParams;

class TfrmAdminCreateDatabaseFile : public TForm
{
public:
    TfrmAdminCreateDatabaseFile(QWidget *AOwner, const QString &AProtocol,
                                const QString &AAppDataFolder, bool AServer = false);
    ~TfrmAdminCreateDatabaseFile() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    bool Server() const { return FServer; }

    TEdit *HostEdit() const { return FServerPanel.Host; }
    TEdit *AdminEdit() const { return FServerPanel.Admin; }
    TEdit *PasswordEdit() const { return FServerPanel.Password; }
    TEdit *SchemaEdit() const { return FSchema; }
    TEdit *FolderEdit() const { return FFolder; }
    TButton *FolderButton() const { return FFolderButton; }
    TAdminUserPanel &Owner() { return FOwner; }
    TAdminUserPanel &Default() { return FDefault; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }

private:
    void InitLanguage();
    void InitValues();
    void FolderClick();
    // The name field still holding the proposal gets the proposal for the folder now shown.
    void ProposeSchemaForFolder();
    bool Check();
    void OKClick();

    QString FProtocol;
    QString FAppDataFolder;
    bool FServer;
    QString FProposedSchema; // the name last proposed
    std::unique_ptr<TZQScriptParams> FParams;
    TAdminServerPanel FServerPanel;
    TLabel *FSchemaLabel;
    TEdit *FSchema;
    TLabel *FFolderLabel;
    TEdit *FFolder;
    TButton *FFolderButton;
    TAdminUserPanel FOwner;
    TAdminUserPanel FDefault;
    TButton *FOK;
    TButton *FCancel;
};

// The folder with a path delimiter at its end.
QString WithTrailingDelimiter(const QString &AFolder);
