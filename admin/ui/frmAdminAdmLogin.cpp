#include "frmAdminAdmLogin.h"

#include "claButtons.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptDBParams.h"
#include "uJOVAdminUI.h"

#include <QPointer>

namespace {

// Positions of the texts in the language file (Strings, Errors).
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

void TFrameAdminAdmLogin::ToggleClick()
{
    if (!FParams || !FModul)
        return;
    // The button stays off while the click runs, also when the run ends in an exception.
    struct TReenable
    {
        QPointer<TButton> Button;
        ~TReenable()
        {
            if (Button)
                Button->SetEnabled(true);
        }
    } reenable{FToggle};
    FToggle->SetEnabled(false);
    if (!FModul->AdminConnected()) {
        FParams->SetHostName(FServer.Host->Text());
        FParams->SetAdminUser(FServer.Admin->Text());
        FParams->SetAdminPasswort(FServer.Password->Text());
        if (!FModul->ConnectAdmin(FParams->HostName(), QString(), FParams->AdminUser(),
                                  FParams->AdminPasswort()))
            return;
        FToggle->SetCaption(JOVText(GlobalLanguage, kTextDisconnect));
        FToggle->SetHint(JOVText(GlobalLanguage, kTextDisconnectHint));
        SetFieldsEnabled(false);
        if (OnConnectSuccess)
            OnConnectSuccess(this);
    } else {
        if (!FModul->DisConnectAdmin())
            return;
        FToggle->SetCaption(JOVText(GlobalLanguage, kTextConnect));
        FToggle->SetHint(JOVText(GlobalLanguage, kTextConnectHint));
        SetFieldsEnabled(true);
        if (OnConnectError)
            OnConnectError(this);
    }
}
