/*
 * Builds the data login dialog: a painted key in the left panel, four label and field rows in the
 * right one. Each value is held twice, as a member and as the text of its field. The setters write
 * both, while typing changes the field alone until OK copies all four back. A caller therefore
 * sets its proposals before showing the dialog and reads the getters after mrOk.
 */
#include "dlgAdminLogin.h"

#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVAdminUI.h"

#include <QPainter>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextOK = 1;
constexpr int kTextCancel = 2;
constexpr int kTextCaption = 208;
constexpr int kTextHost = 209;
constexpr int kTextDatabase = 210;
constexpr int kTextUser = 211;
constexpr int kTextPassword = 212;

} // namespace

namespace {

// The picture of the login dialog: a key drawn in the panel's colours.
class TLoginPicture : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override
    {
        TCanvas &c = Canvas();
        c.Brush.Color = Color();
        c.FillRect(ClientRect());
        QPainter *p = c.Painter();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(90, 90, 90), 3));
        p->setBrush(QColor(230, 190, 80));
        // The ring's box runs from x 10 to 42 around y 40, where the shaft starts. The coordinates
        // are fixed to suit the 80 by 80 bounds set in the constructor and do not scale with the
        // control.
        p->drawEllipse(QRectF(10, 24, 32, 32));
        p->drawLine(QPointF(42, 40), QPointF(72, 40));
        p->drawLine(QPointF(62, 40), QPointF(62, 50));
        p->drawLine(QPointF(70, 40), QPointF(70, 48));
    }
};

} // namespace

TfrmAdminLogin::TfrmAdminLogin(QWidget *AOwner, const QString &AProtocol) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmAdminLogin"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    TJOVShapePanel *left = MakeAdminPanel(this, 4, 4, 100, 136);
    auto *picture = new TLoginPicture(left);
    picture->SetBounds(10, 28, 80, 80);
    TJOVShapePanel *right = MakeAdminPanel(this, 108, 4, 269, 136);
    FHostLabel = MakeLabel(right, 8, 16);
    FHostEdit = MakeEdit(right, 88, 12, 160);
    FDatabaseLabel = MakeLabel(right, 8, 47);
    FDatabaseEdit = MakeEdit(right, 88, 42, 160);
    FUsernameLabel = MakeLabel(right, 8, 78);
    FUsernameEdit = MakeEdit(right, 88, 73, 160);
    FPasswordLabel = MakeLabel(right, 8, 109);
    FPasswordEdit = MakeEdit(right, 88, 104, 160, true);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->SetDefault(true);
    // The members are filled before the modal result is set, so they hold the typed values when
    // ShowModal returns.
    FOK->OnClick = [this](TObject *) {
        FHost = FHostEdit->Text();
        FDatabase = FDatabaseEdit->Text();
        FUsername = FUsernameEdit->Text();
        FPassword = FPasswordEdit->Text();
        SetModalResult(mrOk);
    };
    FCancel->SetCancel(true);
    // Cancel has no click handler: the members keep what the setters last put there and the typed
    // text is dropped.
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), right->Left() + left->Left() + right->Width(), 181);
    PlaceButtons(FOK, FCancel, right->Left() + right->Width(), 146, 95, 30);
    const bool oracle = IsOracleProtocol(AProtocol);
    if (oracle) {
        FDatabaseLabel->Hide();
        FDatabaseEdit->Hide();
        // Three rows share the height of four: the user name label moves from 78 to 62, its field
        // from 73 to 58. The four arrays must list the rows in the same order.
        const int labels[] = {24, 62, 101};
        const int fields[] = {20, 58, 96};
        TLabel *rowLabels[] = {FHostLabel, FUsernameLabel, FPasswordLabel};
        TEdit *rowFields[] = {FHostEdit, FUsernameEdit, FPasswordEdit};
        for (int i = 0; i < 3; ++i) {
            rowLabels[i]->SetTop(labels[i]);
            rowFields[i]->SetTop(fields[i]);
        }
    }
    // The setters write through the field pointers, so they can be called only once the edits
    // exist.
    SetHost(QString());
    SetDatabase(QString());
    SetUsername(QString());
    SetPassword(QString());
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    // On Oracle the first row shows the database caption but still fills Host(); Database()
    // returns just what SetDatabase was given.
    FHostLabel->SetCaption(JOVText(GlobalLanguage, oracle ? kTextDatabase : kTextHost));
    FDatabaseLabel->SetCaption(JOVText(GlobalLanguage, kTextDatabase));
    FUsernameLabel->SetCaption(JOVText(GlobalLanguage, kTextUser));
    FPasswordLabel->SetCaption(JOVText(GlobalLanguage, kTextPassword));
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
    OnShow = [this](TObject *) { FOK->SetFocus(); };
}

void TfrmAdminLogin::SetHost(const QString &Value)
{
    FHost = Value;
    FHostEdit->SetText(Value);
}

void TfrmAdminLogin::SetDatabase(const QString &Value)
{
    FDatabase = Value;
    FDatabaseEdit->SetText(Value);
}

void TfrmAdminLogin::SetUsername(const QString &Value)
{
    FUsername = Value;
    FUsernameEdit->SetText(Value);
}

void TfrmAdminLogin::SetPassword(const QString &Value)
{
    FPassword = Value;
    FPasswordEdit->SetText(Value);
}
