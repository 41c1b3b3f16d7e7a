#pragma once

// TfrmAdminUpdateDatabase: brings a MySQL schema or an Oracle tablespace to the newest schema
// version. It shows the administrator login frame, the schema (a list of the server's schemas) with
// its current and the newest version, and the owner panel. OK goes on only for a catalogue below
// the newest version (errors 10 to 14 otherwise), answering mrOk; Cancel answers mrAbort. Params
// carries the run. The version of the schema chosen is read beside the window (the login frame's
// ReadVersion): meanwhile the version label says so and OK is off; a failed read is told once with
// its reason.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVAdminUI.h"

#include <memory>

class TButton;
class TComboBox;
class TFrameAdminAdmLogin;
class TJOVAdminDataModul;
class TJOVShapePanel;
class TLabel;
class TZQScriptParams;

class TfrmAdminUpdateDatabase : public TForm
{
public:
    TfrmAdminUpdateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul, const QString &AProtocol);
    ~TfrmAdminUpdateDatabase() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TFrameAdminAdmLogin *LoginFrame() const { return FLogin; }
    TComboBox *SchemaCombo() const { return FSchemaPanel.Schema; }
    TLabel *CurrentVersionLabel() const { return FSchemaPanel.Version; }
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
    TAdminSchemaPanel FSchemaPanel;
    TLabel *FNewestVersion;
    TAdminUserPanel FOwner;
    TButton *FOK;
    TButton *FCancel;
};
