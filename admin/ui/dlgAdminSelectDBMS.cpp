#include "dlgAdminSelectDBMS.h"

#include "claButtons.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVAdminUI.h"

#include <QPainter>

namespace {

struct TProtocolPair
{
    int DBMS;
    int Driver;
    const char *Protocol;
};

// The protocol of each pair of database system and driver, in list order.
constexpr TProtocolPair kPairs[] = {
    {1, 0, "firebird-2"}, {2, 0, "mysql-5"},           {2, 1, "mysql-5-2"},
    {2, 2, "mysql-5-3"},  {3, 0, "oracle-10g"},        {3, 1, "oracle-10g_client"},
    {3, 2, "oracle-11g"}, {3, 3, "oracle-11g_client"}, {4, 0, "jov-web-db"},
};

// The driver texts of each database system (positions in Strings).
QList<int> DriverTexts(int ADBMS)
{
    switch (ADBMS) {
    case 1:
        return {199};
    case 2:
        return {200, 201, 202};
    case 3:
        return {203, 204, 205, 206};
    case 4:
        return {207};
    default:
        return {};
    }
}

} // namespace

// ================================================================ TfrmAdminSelectDBMS

TfrmAdminSelectDBMS::TfrmAdminSelectDBMS(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmAdminSelectDBMS"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FPanel = MakeAdminPanel(this, 4, 4, 368, 130);
    FDescription = MakeLabel(FPanel, 8, 8);
    FDescription->SetAutoSize(false);
    FDescription->SetWordWrap(true);
    FDescription->SetBounds(8, 8, 352, 42);
    FDBMSLabel = MakeLabel(FPanel, 8, 66);
    FDBMS = new TComboBox(FPanel);
    FDBMS->SetStyle(csDropDownList);
    FDBMS->SetBounds(120, 62, 240, 21);
    FDBMS->OnSelect = [this](TObject *) { DBMSSelected(); };
    FDriverLabel = MakeLabel(FPanel, 8, 98);
    FDriver = new TComboBox(FPanel);
    FDriver->SetStyle(csDropDownList);
    FDriver->SetBounds(120, 94, 240, 21);
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->SetDefault(true);
    FOK->SetModalResult(mrOk);
    FCancel->SetCancel(true);
    FCancel->OnClick = [this](TObject *) {
        FDBMS->SetItemIndex(-1);
        FDriver->SetItemIndex(-1);
        SetModalResult(mrCancel);
    };
    SetCaption(AdminStr(26));
    FDescription->SetCaption(AdminStr(27));
    FDBMSLabel->SetCaption(AdminStr(28));
    FDriverLabel->SetCaption(AdminStr(29));
    FOK->SetCaption(AdminStr(1));
    FCancel->SetCaption(AdminStr(2));
    FDBMS->SetItems({AdminStr(194), AdminStr(195), AdminStr(196), AdminStr(197), AdminStr(198)});
    SetBounds(Left(), Top(), 2 * FPanel->Left() + FPanel->Width(), 175);
    PlaceButtons(FOK, FCancel, FPanel->Left() + FPanel->Width(), 140, 95, 30);
}

void TfrmAdminSelectDBMS::FillDrivers(int ADBMS)
{
    QStringList drivers;
    for (int text : DriverTexts(ADBMS))
        drivers << AdminStr(text);
    FDriver->SetItems(drivers);
    FDriver->SetItemIndex(-1);
}

void TfrmAdminSelectDBMS::DBMSSelected()
{
    FillDrivers(FDBMS->ItemIndex());
    FDriver->SetItemIndex(FDriver->ItemCount() > 0 ? 0 : -1);
}

QString TfrmAdminSelectDBMS::DBMS() const
{
    for (const TProtocolPair &pair : kPairs)
        if (pair.DBMS == FDBMS->ItemIndex() && pair.Driver == FDriver->ItemIndex())
            return QString::fromLatin1(pair.Protocol);
    return QString();
}

void TfrmAdminSelectDBMS::SetDBMS(const QString &Value)
{
    if (Value.isEmpty()) {
        FDBMS->SetItemIndex(0);
        FillDrivers(0);
        return;
    }
    for (const TProtocolPair &pair : kPairs)
        if (Value == QLatin1String(pair.Protocol)) {
            FDBMS->SetItemIndex(pair.DBMS);
            FillDrivers(pair.DBMS);
            FDriver->SetItemIndex(pair.Driver);
            return;
        }
}

// ================================================================ TfrmAdminLogin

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
    FOK->OnClick = [this](TObject *) {
        FHost = FHostEdit->Text();
        FDatabase = FDatabaseEdit->Text();
        FUsername = FUsernameEdit->Text();
        FPassword = FPasswordEdit->Text();
        SetModalResult(mrOk);
    };
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrAbort);
    SetBounds(Left(), Top(), right->Left() + left->Left() + right->Width(), 181);
    PlaceButtons(FOK, FCancel, right->Left() + right->Width(), 146, 95, 30);
    const bool oracle = IsOracleProtocol(AProtocol);
    if (oracle) {
        FDatabaseLabel->Hide();
        FDatabaseEdit->Hide();
        const int labels[] = {24, 62, 101};
        const int fields[] = {20, 58, 96};
        TLabel *rowLabels[] = {FHostLabel, FUsernameLabel, FPasswordLabel};
        TEdit *rowFields[] = {FHostEdit, FUsernameEdit, FPasswordEdit};
        for (int i = 0; i < 3; ++i) {
            rowLabels[i]->SetTop(labels[i]);
            rowFields[i]->SetTop(fields[i]);
        }
    }
    SetHost(QString());
    SetDatabase(QString());
    SetUsername(QString());
    SetPassword(QString());
    SetCaption(AdminStr(208));
    FHostLabel->SetCaption(AdminStr(oracle ? 210 : 209));
    FDatabaseLabel->SetCaption(AdminStr(210));
    FUsernameLabel->SetCaption(AdminStr(211));
    FPasswordLabel->SetCaption(AdminStr(212));
    FOK->SetCaption(AdminStr(1));
    FCancel->SetCaption(AdminStr(2));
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
