#include "frmAdminAdmLogin.h"

#include "claButtons.h"
#include "claJOVAdminDataModul.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claZQScriptDBParams.h"
#include "uJOVAdminUI.h"

#include <QPointer>

TFrameAdminAdmLogin::TFrameAdminAdmLogin(QWidget *AParent, TJOVAdminDataModul *AModul,
                                         const QString &AProtocol)
    : TFrame(AParent), FModul(AModul), FProtocol(AProtocol)
{
    SetBounds(Left(), Top(), 566, 96);
    FPanel = MakeAdminPanel(this, 0, 0, 566, 96);
    FPanel->SetAlign(alClient);
    FCaption = MakeLabel(FPanel, 8, 6);
    TFont32 bold = FCaption->Font();
    bold.Bold = true;
    FCaption->SetFont(bold);
    FProtocolLabel = MakeLabel(FPanel, 8, 34);
    FProtocolValue = MakeLabel(FPanel, 120, 34);
    FHostLabel = MakeLabel(FPanel, 290, 34);
    FHost = MakeEdit(FPanel, 380, 30, 178);
    FAdminLabel = MakeLabel(FPanel, 8, 66);
    FAdmin = MakeEdit(FPanel, 120, 62, 160);
    FPasswordLabel = MakeLabel(FPanel, 290, 66);
    FPassword = MakeEdit(FPanel, 380, 62, 100, true);
    FToggle = new TButton(FPanel);
    FToggle->SetBounds(486, 62, 72, 21);
    FToggle->OnClick = [this](TObject *) { ToggleClick(); };
}

void TFrameAdminAdmLogin::Init()
{
    FProtocolValue->SetCaption(FProtocol);
}

void TFrameAdminAdmLogin::InitLanguage()
{
    FCaption->SetCaption(AdminStr(30));
    FProtocolLabel->SetCaption(AdminStr(31));
    FAdminLabel->SetCaption(AdminStr(32));
    FPasswordLabel->SetCaption(AdminStr(33));
    const bool connected = FModul && FModul->AdminConnected();
    FToggle->SetCaption(AdminStr(connected ? 35 : 34));
    FToggle->SetHint(AdminStr(connected ? 37 : 36));
    if (IsMySQLProtocol(FProtocol))
        FHostLabel->SetCaption(AdminStr(38));
    else if (IsOracleProtocol(FProtocol))
        FHostLabel->SetCaption(AdminStr(39));
}

void TFrameAdminAdmLogin::InitValues()
{
    FHost->SetText(FParams ? FParams->HostName() : QString());
    FAdmin->SetText(FParams ? FParams->AdminUser() : QString());
    FPassword->SetText(FParams ? FParams->AdminPasswort() : QString());
}

void TFrameAdminAdmLogin::SetFieldsEnabled(bool AEnabled)
{
    FHost->SetEnabled(AEnabled);
    FAdmin->SetEnabled(AEnabled);
    FPassword->SetEnabled(AEnabled);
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
        FParams->SetHostName(FHost->Text());
        FParams->SetAdminUser(FAdmin->Text());
        FParams->SetAdminPasswort(FPassword->Text());
        if (!FModul->ConnectAdmin(FParams->HostName(), QString(), FParams->AdminUser(),
                                  FParams->AdminPasswort()))
            return;
        FToggle->SetCaption(AdminStr(35));
        FToggle->SetHint(AdminStr(37));
        SetFieldsEnabled(false);
        if (OnConnectSuccess)
            OnConnectSuccess(this);
    } else {
        if (!FModul->DisConnectAdmin())
            return;
        FToggle->SetCaption(AdminStr(34));
        FToggle->SetHint(AdminStr(36));
        SetFieldsEnabled(true);
        if (OnConnectError)
            OnConnectError(this);
    }
}
