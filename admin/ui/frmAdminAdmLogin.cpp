/*
 * Logs the administrator in and out for the dialog around it and reads the version of a schema
 * that dialog names. Logins and version reads share one TAdminConnect, so one runs at a time, and
 * their answers come back on the window's thread as an event or through the caller's receiver. The
 * typed login goes into parameters the frame does not own: SetParams has to come before InitValues
 * and the first click, as the toggle does nothing without them.
 */
#include "frmAdminAdmLogin.h"

#include "claButtons.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptDBParams.h"
#include "uAdminConnect.h"
#include "uJOVAdminUI.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextCaption = 30;
constexpr int kTextConnect = 34;
constexpr int kTextDisconnect = 35;
constexpr int kTextConnectHint = 36;
constexpr int kTextDisconnectHint = 37;
constexpr int kTextHostMySQL = 38;
constexpr int kTextHostOracle = 39;

} // namespace

TFrameAdminAdmLogin::TFrameAdminAdmLogin(QWidget *AParent, TJOVAdminDataModul *AModul,
                                         const QString &AProtocol)
    : TFrame(AParent), FModul(AModul), FProtocol(AProtocol)
{
    SetBounds(Left(), Top(), 566, 96);
    // Comes before the toggle, which is placed on the panel made here.
    FServer.Build(this, 0, 0, 566, 290, 100);
    FServer.Panel->SetAlign(alClient);
    FToggle = new TButton(FServer.Panel);
    FToggle->SetBounds(486, 62, 72, 21);
    FToggle->OnClick = [this](TObject *) { ToggleClick(); };
}

void TFrameAdminAdmLogin::Init()
{
    FServer.ProtocolValue->SetCaption(FProtocol);
}

void TFrameAdminAdmLogin::InitLanguage()
{
    FServer.SetTexts(IsMySQLProtocol(FProtocol)    ? kTextHostMySQL
                     : IsOracleProtocol(FProtocol) ? kTextHostOracle
                                                   : -1);
    // The texts follow the module's actual connection, so they are also right when the language is
    // set while logged in. No module counts as logged out.
    const bool connected = FModul && FModul->AdminConnected();
    FToggle->SetCaption(JOVText(GlobalLanguage, connected ? kTextDisconnect : kTextConnect));
    FToggle->SetHint(JOVText(GlobalLanguage, connected ? kTextDisconnectHint : kTextConnectHint));
}

void TFrameAdminAdmLogin::InitValues()
{
    FServer.Host->SetText(FParams ? FParams->HostName() : QString());
    FServer.Admin->SetText(FParams ? FParams->AdminUser() : QString());
    FServer.Password->SetText(FParams ? FParams->AdminPasswort() : QString());
}

void TFrameAdminAdmLogin::SetFieldsEnabled(bool AEnabled)
{
    FServer.Host->SetEnabled(AEnabled);
    FServer.Admin->SetEnabled(AEnabled);
    FServer.Password->SetEnabled(AEnabled);
}

// FReads is destroyed before FConnect, but a login holds its own share of the set, so a thread
// still writing to it is not left without one.
TFrameAdminAdmLogin::~TFrameAdminAdmLogin() = default;

void TFrameAdminAdmLogin::SetLoginReads(bool ASchemas, bool AUsers)
{
    // Copied into the set when a login starts; a change during a login takes effect with the next
    // one.
    FReadSchemas = ASchemas;
    FReadUsers = AUsers;
}

bool TFrameAdminAdmLogin::Connecting() const
{
    // A version read is pending as well but is not a login, hence the last condition.
    return FConnect && FConnect->Pending() && !FConnect->Reading();
}

// Records the newest wish first, replacing an older receiver, which is then not called. If A is
// being read while B and then C are asked for, A's answer is dropped, C is read and B is skipped.
// Asking for A again during its own read hands the running answer to the new receiver.
void TFrameAdminAdmLogin::ReadVersion(const QString &ASchema, TVersionDone ADone)
{
    FVersionOf = ASchema;
    FVersionDone = std::move(ADone);
    if (!FConnect)
        FConnect = std::make_unique<TAdminConnect>(FModul);
    // The read under way starts the newest one when its answer is in.
    if (!FConnect->Pending())
        StartVersionRead();
}

// Read raises while something is pending, so this is called only with the connection free: after
// the check in ReadVersion or from the answer of the read before.
void TFrameAdminAdmLogin::StartVersionRead()
{
    auto reads = std::make_shared<TAdminLoginReads>();
    reads->VersionOf = FVersionOf;
    FToggle->SetEnabled(false);
    FConnect->Read(reads, [this, reads] {
        // A newer choice came meanwhile: this answer is dropped, the newest is read now.
        if (reads->VersionOf != FVersionOf) {
            // The toggle stays off from one read to the next, so no logout can come between them.
            StartVersionRead();
            return;
        }
        FToggle->SetEnabled(true);
        // The receiver is taken out and the member cleared before the call, so that it may itself
        // call ReadVersion without its new request being wiped, and ReadingVersion is already
        // false when it runs.
        const TVersionDone done = std::move(FVersionDone);
        FVersionDone = nullptr;
        if (done)
            done(reads->Version, reads->Failures);
    });
}

void TFrameAdminAdmLogin::ToggleClick()
{
    // The pending check stands before the module is asked for its state, since the module is the
    // login thread's until the answer.
    if (!FParams || !FModul || (FConnect && FConnect->Pending()))
        return;
    if (!FModul->AdminConnected()) {
        FParams->SetHostName(FServer.Host->Text());
        FParams->SetAdminUser(FServer.Admin->Text());
        FParams->SetAdminPasswort(FServer.Password->Text());
        // The button and the fields stay off until the server has answered; the caption says
        // where the login goes meanwhile.
        FToggle->SetEnabled(false);
        SetFieldsEnabled(false);
        FServer.Caption->SetCaption(TAdminConnect::ConnectingText(FParams->HostName(), QString()));
        if (!FConnect)
            FConnect = std::make_unique<TAdminConnect>(FModul);
        // Each login reads into a fresh set: one given up may still be writing its own.
        FReads = std::make_shared<TAdminLoginReads>();
        FReads->ReadSchemas = FReadSchemas;
        FReads->ReadUsers = FReadUsers;
        FConnect->Start(
            alAdmin, FParams->HostName(), QString(), FParams->AdminUser(), FParams->AdminPasswort(),
            [this](bool AOk) {
                // The login fills the list anew: a version asked for meanwhile is not read.
                FVersionDone = nullptr;
                // The state is set before the event: a handler that calls ReadVersion turns the
                // toggle off, and running this afterwards would turn it on again in the middle of
                // the read.
                ShowConnected(AOk);
                if (AOk && OnConnectSuccess)
                    OnConnectSuccess(this);
            },
            FReads);
        return;
    }
    FToggle->SetEnabled(false);
    const bool closed = FModul->DisConnectAdmin();
    FToggle->SetEnabled(true);
    // A disconnect that did not succeed changes neither texts nor fields and raises no event.
    if (!closed)
        return;
    ShowConnected(false);
    if (OnConnectError)
        OnConnectError(this);
}

void TFrameAdminAdmLogin::ShowConnected(bool AConnected)
{
    // Puts the normal caption back in place of the text that said where the login was going.
    FServer.Caption->SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FToggle->SetCaption(JOVText(GlobalLanguage, AConnected ? kTextDisconnect : kTextConnect));
    FToggle->SetHint(JOVText(GlobalLanguage, AConnected ? kTextDisconnectHint : kTextConnectHint));
    FToggle->SetEnabled(true);
    // The fields are locked while logged in, so they keep showing the login in use.
    SetFieldsEnabled(!AConnected);
}
