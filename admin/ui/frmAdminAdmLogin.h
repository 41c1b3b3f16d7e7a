#pragma once

// The administrator login frame that the create, upgrade and delete dialogs of the server systems
// embed: the configured database system, host, administrator and password, and a toggle button
// that logs the administrator in (ConnectAdmin with an empty database) or out again. A login
// disables the three fields and raises OnConnectSuccess; a logout enables them and raises
// OnConnectError. A failed login changes nothing here (the data module has logged the reason).
// The button is disabled while its click runs.
//
// Thread contract: main thread only.

#include "claPanel.h"
#include "uJOVAdminUI.h"

class TButton;
class TEdit;
class TJOVAdminDataModul;
class TJOVShapePanel;
class TLabel;
class TZQScriptDBParams;

class TFrameAdminAdmLogin : public TFrame
{
public:
    TFrameAdminAdmLogin(QWidget *AParent, TJOVAdminDataModul *AModul, const QString &AProtocol);

    TZQScriptDBParams *Params() const { return FParams; }
    void SetParams(TZQScriptDBParams *Value) { FParams = Value; }

    // Shows the configured protocol.
    void Init();
    void InitLanguage();
    // The three fields from Params (empty without).
    void InitValues();
    void ToggleClick();

    TNotifyEvent OnConnectSuccess;
    TNotifyEvent OnConnectError;

    TEdit *HostEdit() const { return FServer.Host; }
    TEdit *AdminEdit() const { return FServer.Admin; }
    TEdit *PasswordEdit() const { return FServer.Password; }
    TButton *ToggleButton() const { return FToggle; }
    TLabel *ProtocolLabel() const { return FServer.ProtocolValue; }

private:
    void SetFieldsEnabled(bool AEnabled);

    TJOVAdminDataModul *FModul;           // not owned
    TZQScriptDBParams *FParams = nullptr; // not owned
    QString FProtocol;
    TAdminServerPanel FServer;
    TButton *FToggle;
};
