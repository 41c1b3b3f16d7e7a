#pragma once

// TfrmAdminUpdateDatabaseFile: brings a Firebird catalogue to the newest schema version. It shows
// the login and the database; the toggle connects to it and reads its version. Through a server
// (AServer): host "localhost" at first, the administrator's name and password, and the database by
// its alias ("jov"). Without a server: no host, the file's owner "JOV" (no password needed: the
// engine inside the program checks none) and the database by its path, at first the file the create
// dialog makes by default (AFileFolder + "jov.fdb"). OK goes on only for a catalogue below the
// newest version, answering mrOk; Cancel answers mrAbort. Params carries the run.
//
// The toggle's login connects off the window's thread (TAdminConnect): until the server has
// answered, the version's place says where it connects to, the toggle and the fields are off and
// the dialog keeps answering; the version is read on the login's thread right after the
// connect and shown with its answer. The dialog's end
// (Cancel, closing) gives a pending login up at once.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVAdminUI.h"

#include <memory>

class TAdminConnect;
struct TAdminLoginReads;
class TButton;
class TEdit;
class TJOVAdminDataModul;
class TLabel;
class TZQScriptParams;

class TfrmAdminUpdateDatabaseFile : public TForm
{
public:
    TfrmAdminUpdateDatabaseFile(QWidget *AOwner, TJOVAdminDataModul *AModul,
                                const QString &AProtocol, bool AServer = false,
                                const QString &AFileFolder = QString());
    ~TfrmAdminUpdateDatabaseFile() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TEdit *HostEdit() const { return FServerPanel.Host; }
    TEdit *AdminEdit() const { return FServerPanel.Admin; }
    TEdit *PasswordEdit() const { return FServerPanel.Password; }
    TEdit *AliasEdit() const { return FAlias; }
    TButton *ToggleButton() const { return FToggle; }
    TLabel *CurrentVersionLabel() const { return FCurrentVersion; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }
    void ToggleClick();
    // A login started and not yet answered.
    bool Connecting() const;

private:
    void Connected(bool AOk, const TAdminLoginReads &AReads);
    // The toggle's caption and hint, and the fields of the state; the toggle on, OK off.
    void ShowConnected(bool AConnected);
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
    TAdminServerPanel FServerPanel;
    TLabel *FAliasLabel;
    TEdit *FAlias;
    TButton *FToggle;
    TLabel *FCurrentVersion;
    TLabel *FNewestVersion;
    TButton *FOK;
    TButton *FCancel;
    std::unique_ptr<TAdminConnect> FConnect; // made with the first login
};
