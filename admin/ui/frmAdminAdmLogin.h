#pragma once

// The administrator login frame that the create, upgrade and delete dialogs of the server systems
// embed: the configured database system, host, administrator and password, and a toggle button
// that logs the administrator in (the administrator's connection with an empty database) or out
// again. A login disables the three fields and raises OnConnectSuccess; a logout enables them and
// raises OnConnectError. A failed login leaves the frame as it was before (the reason is in the log
// and has been shown once).
//
// The login connects off the window's thread (TAdminConnect): until the server has answered, the
// caption says where it connects to, the button and the fields are off, and the dialog keeps
// answering; OnConnectSuccess follows on the window's thread once the connection is open. The
// lists the dialog asks for (SetLoginReads) are read on the login's thread right after the connect
// and are in LoginReads() when OnConnectSuccess runs.
// The frame's end (with its dialog's: Cancel, closing) gives a pending login up at once.
//
// Once logged in, the dialog reads the version of the catalogue chosen in its list through
// ReadVersion, on the login's thread as well: the toggle is off until the answer is in. A newer
// read asked for meanwhile wins: the answer of the older one is dropped, and the newest starts as
// soon as the connection is free (a statement on it cannot be ended without losing the session).
// The frame's end gives a read up at once, as it gives up a login.
//
// Thread contract: main thread only.

#include "claPanel.h"
#include "uAdminConnect.h"
#include "uJOVAdminUI.h"

#include <functional>
#include <memory>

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
    ~TFrameAdminAdmLogin() override;

    TZQScriptDBParams *Params() const { return FParams; }
    void SetParams(TZQScriptDBParams *Value) { FParams = Value; }

    // Shows the configured protocol.
    void Init();
    void InitLanguage();
    // The three fields from Params (empty without).
    void InitValues();
    void ToggleClick();
    // A login started and not yet answered.
    bool Connecting() const;

    // The version of ASchema (-1: no version table) and the texts of a failed read; on the
    // window's thread.
    using TVersionDone = std::function<void(int AVersion, const QStringList &AFailures)>;
    // Reads the version of ASchema over the administrator's connection; ADone follows unless a
    // newer read is asked for before the answer is in.
    void ReadVersion(const QString &ASchema, TVersionDone ADone);
    // A version read asked for and its answer not yet handed on.
    bool ReadingVersion() const { return FVersionDone != nullptr; }

    // Which lists every later login reads once connected.
    void SetLoginReads(bool ASchemas, bool AUsers);
    // The last login's reads; taken up in OnConnectSuccess.
    const TAdminLoginReads &LoginReads() const { return *FReads; }

    TNotifyEvent OnConnectSuccess;
    TNotifyEvent OnConnectError;

    TEdit *HostEdit() const { return FServer.Host; }
    TEdit *AdminEdit() const { return FServer.Admin; }
    TEdit *PasswordEdit() const { return FServer.Password; }
    TButton *ToggleButton() const { return FToggle; }
    TLabel *ProtocolLabel() const { return FServer.ProtocolValue; }
    // The frame's caption; while a login connects it says where to.
    TLabel *CaptionLabel() const { return FServer.Caption; }

private:
    void SetFieldsEnabled(bool AEnabled);
    // The caption, the button's caption and hint, and the fields of the state; the button on.
    void ShowConnected(bool AConnected);
    // Starts the read of FVersionOf; its answer hands it on or starts a newer one.
    void StartVersionRead();

    TJOVAdminDataModul *FModul;           // not owned
    TZQScriptDBParams *FParams = nullptr; // not owned
    QString FProtocol;
    TAdminServerPanel FServer;
    TButton *FToggle;
    std::unique_ptr<TAdminConnect> FConnect; // made with the first login
    bool FReadSchemas = false;
    bool FReadUsers = false;
    std::shared_ptr<TAdminLoginReads> FReads = std::make_shared<TAdminLoginReads>();
    QString FVersionOf;        // the catalogue of the newest version read asked for
    TVersionDone FVersionDone; // that read's receiver, until its answer is handed on
};
