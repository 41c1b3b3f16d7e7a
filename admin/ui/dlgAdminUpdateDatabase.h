#pragma once

// The upgrade and delete dialogs.
//
// TfrmAdminUpdateDatabase (server systems): the administrator login frame, the schema (a list of
// the server's schemas) with its current and the newest version, and the owner panel. OK goes on
// only for a catalogue below the newest version (errors 10 to 14 otherwise).
// TfrmAdminUpdateDatabaseFile (Firebird): the login and the database; the toggle connects to it
// and reads its version. Through a server (AServer): host "localhost" at first, the administrator's
// name and password, and the database by its alias ("jov"). Without a server: no host, the file's
// owner "JOV" (no password needed: the engine inside the program checks none) and the database by
// its path, at first the file the create dialog makes by default (AFileFolder + "jov.fdb").
// TfrmAdminDeleteDatabase: the login frame and the schema; only a catalogue of the newest version
// may be deleted, after a confirmation.
// All three answer mrOk after a successful OK and mrAbort after Cancel; Params carries the run.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVAdminUI.h"

#include <memory>

class TButton;
class TComboBox;
class TEdit;
class TFrameAdminAdmLogin;
class TJOVAdminDataModul;
class TJOVShapePanel;
class TLabel;
class TZQScriptParams;

// The newest schema version of a catalogue.
constexpr int kJOVNewestSchemaVersion = 4;

class TfrmAdminUpdateDatabase : public TForm
{
public:
    TfrmAdminUpdateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul, const QString &AProtocol);
    ~TfrmAdminUpdateDatabase() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TFrameAdminAdmLogin *LoginFrame() const { return FLogin; }
    TComboBox *SchemaCombo() const { return FSchema; }
    TLabel *CurrentVersionLabel() const { return FCurrentVersion; }
    TAdminUserPanel &Owner() { return FOwner; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }
    // As the user's choice of a schema in the list.
    void SchemaSelected();

private:
    void InitLanguage();
    void InitValues();
    void SetSchemaControls(bool AEnabled);
    void ConnectSuccess();
    void ConnectError();
    bool Check();
    void OKClick();

    TJOVAdminDataModul *FModul; // not owned
    QString FProtocol;
    std::unique_ptr<TZQScriptParams> FParams;
    int FVersion = -1;
    TFrameAdminAdmLogin *FLogin;
    TJOVShapePanel *FSchemaPanel;
    TLabel *FSchemaLabel;
    TComboBox *FSchema;
    TLabel *FCurrentVersion;
    TLabel *FNewestVersion;
    TAdminUserPanel FOwner;
    TButton *FOK;
    TButton *FCancel;
};

class TfrmAdminUpdateDatabaseFile : public TForm
{
public:
    TfrmAdminUpdateDatabaseFile(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                const QString &AProtocol, bool AServer = false,
                                const QString &AFileFolder = QString());
    ~TfrmAdminUpdateDatabaseFile() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TEdit *HostEdit() const { return FHost; }
    TEdit *AdminEdit() const { return FAdmin; }
    TEdit *PasswordEdit() const { return FPassword; }
    TEdit *AliasEdit() const { return FAlias; }
    TButton *ToggleButton() const { return FToggle; }
    TLabel *CurrentVersionLabel() const { return FCurrentVersion; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }
    void ToggleClick();

private:
    void InitLanguage();
    void InitValues();
    bool Check();
    void OKClick();

    TJOVAdminDataModul *FModul; // not owned
    QString FProtocol;
    bool FServer;
    QString FFileFolder;
    std::unique_ptr<TZQScriptParams> FParams;
    int FVersion = -1;
    TLabel *FCaptionLabel;
    TLabel *FProtocolLabel;
    TLabel *FProtocolValue;
    TLabel *FHostLabel;
    TEdit *FHost;
    TLabel *FAdminLabel;
    TEdit *FAdmin;
    TLabel *FPasswordLabel;
    TEdit *FPassword;
    TLabel *FAliasLabel;
    TEdit *FAlias;
    TButton *FToggle;
    TLabel *FCurrentVersion;
    TLabel *FNewestVersion;
    TButton *FOK;
    TButton *FCancel;
};

class TfrmAdminDeleteDatabase : public TForm
{
public:
    TfrmAdminDeleteDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul, const QString &AProtocol);
    ~TfrmAdminDeleteDatabase() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TFrameAdminAdmLogin *LoginFrame() const { return FLogin; }
    TComboBox *SchemaCombo() const { return FSchema; }
    TLabel *VersionLabel() const { return FVersionLabel; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }
    void SchemaSelected();

private:
    void InitLanguage();
    void InitValues();
    void SetSchemaControls(bool AEnabled);
    void OKClick();

    TJOVAdminDataModul *FModul; // not owned
    QString FProtocol;
    std::unique_ptr<TZQScriptParams> FParams;
    int FVersion = -1;
    TFrameAdminAdmLogin *FLogin;
    TJOVShapePanel *FSchemaPanel;
    TLabel *FSchemaLabel;
    TComboBox *FSchema;
    TLabel *FVersionLabel;
    TButton *FOK;
    TButton *FCancel;
};
