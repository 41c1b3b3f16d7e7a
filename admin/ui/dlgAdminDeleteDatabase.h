#pragma once

// TfrmAdminDeleteDatabase: drops a MySQL or Oracle catalogue. It shows the login frame and the
// schema; only a catalogue of the newest version may be deleted, after a confirmation. OK answers
// mrOk after a successful delete choice; Cancel answers mrAbort. Params carries the run. The
// version of the schema chosen is read beside the window (the login frame's ReadVersion): meanwhile
// the version label says so and OK is off; a failed read is told once with its reason.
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

class TfrmAdminDeleteDatabase : public TForm
{
public:
    TfrmAdminDeleteDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul, const QString &AProtocol);
    ~TfrmAdminDeleteDatabase() override;

    TZQScriptParams *Params() const { return FParams.get(); }
    int Version() const { return FVersion; }

    TFrameAdminAdmLogin *LoginFrame() const { return FLogin; }
    TComboBox *SchemaCombo() const { return FSchemaPanel.Schema; }
    TLabel *VersionLabel() const { return FSchemaPanel.Version; }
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
    TAdminSchemaPanel FSchemaPanel;
    TButton *FOK;
    TButton *FCancel;
};
