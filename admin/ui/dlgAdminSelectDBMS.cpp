#include "dlgAdminSelectDBMS.h"

#include "claButtons.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVAdminUI.h"

#include <QPainter>

#include <iterator>

namespace {

struct TDriverEntry
{
    int DBMS;
    int Text; // position in Strings
    const char *Protocol;
    bool FirebirdServer;
};

// The driver entries of each database system with their protocols, in list order. Firebird: a
// catalogue file without a server, or a Firebird server; both speak "firebird-2".
constexpr TDriverEntry kEntries[] = {
    {1, 199, "firebird-2", false},        {1, 220, "firebird-2", true},
    {2, 200, "mysql-5", false},           {2, 201, "mysql-5-2", false},
    {2, 202, "mysql-5-3", false},         {3, 203, "oracle-10g", false},
    {3, 204, "oracle-10g_client", false}, {3, 205, "oracle-11g", false},
    {3, 206, "oracle-11g_client", false}, {4, 207, "jov-web-db", false},
};

// Systems whose drivers come from the ODBC driver manager.
bool IsODBCSystem(int ADBMS)
{
    return ADBMS == 2 || ADBMS == 3;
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
    FDriver->OnSelect = [this](TObject *) { UpdateOK(); };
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

void TfrmAdminSelectDBMS::SetDriverName(std::function<QString(const QString &)> AFunction)
{
    FDriverName = std::move(AFunction);
}

void TfrmAdminSelectDBMS::FillDrivers(int ADBMS)
{
    FShown.clear();
    QStringList texts;
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const TDriverEntry &entry = kEntries[i];
        if (entry.DBMS != ADBMS)
            continue;
        QString text = AdminStr(entry.Text);
        if (FDriverName && IsODBCSystem(ADBMS)) {
            // Only drivers the ODBC driver manager has, each once, by the name it has there.
            text = FDriverName(QString::fromLatin1(entry.Protocol));
            if (text.isEmpty() || texts.contains(text, Qt::CaseInsensitive))
                continue;
        }
        FShown.push_back(i);
        texts << text;
    }
    if (FShown.empty() && FDriverName && IsODBCSystem(ADBMS))
        texts << AdminStr(226); // no driver of this system installed: nothing to choose
    FDriver->SetItems(texts);
    FDriver->SetItemIndex(-1);
    UpdateOK();
}

void TfrmAdminSelectDBMS::DBMSSelected()
{
    FillDrivers(FDBMS->ItemIndex());
    FDriver->SetItemIndex(FDriver->ItemCount() > 0 ? 0 : -1);
    UpdateOK();
}

void TfrmAdminSelectDBMS::UpdateOK()
{
    // A system without an installed driver cannot be chosen.
    FOK->SetEnabled(FDBMS->ItemIndex() <= 0 || !DBMS().isEmpty());
}

QString TfrmAdminSelectDBMS::DBMS() const
{
    const int driver = FDriver->ItemIndex();
    if (driver < 0 || driver >= int(FShown.size()))
        return QString();
    const TDriverEntry &entry = kEntries[FShown[size_t(driver)]];
    return entry.DBMS == FDBMS->ItemIndex() ? QString::fromLatin1(entry.Protocol) : QString();
}

bool TfrmAdminSelectDBMS::FirebirdServer() const
{
    const int driver = FDriver->ItemIndex();
    if (driver < 0 || driver >= int(FShown.size()))
        return FFirebirdServer;
    const TDriverEntry &entry = kEntries[FShown[size_t(driver)]];
    return entry.DBMS == 1 ? entry.FirebirdServer : FFirebirdServer;
}

void TfrmAdminSelectDBMS::SetDBMS(const QString &Value)
{
    if (Value.isEmpty()) {
        FDBMS->SetItemIndex(0);
        FillDrivers(0);
        return;
    }
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const TDriverEntry &entry = kEntries[i];
        if (Value != QLatin1String(entry.Protocol) ||
            (entry.DBMS == 1 && entry.FirebirdServer != FFirebirdServer))
            continue;
        FDBMS->SetItemIndex(entry.DBMS);
        FillDrivers(entry.DBMS);
        // The entry of the protocol; when a shared driver is shown under another protocol of the
        // same system, that one.
        int position = -1;
        for (int p = 0; p < int(FShown.size()) && position < 0; ++p)
            if (FShown[size_t(p)] == i)
                position = p;
        if (position < 0 && FDriverName && IsODBCSystem(entry.DBMS)) {
            const QString text = FDriverName(Value);
            position = text.isEmpty() ? -1 : FDriver->IndexOf(text);
        }
        FDriver->SetItemIndex(position);
        UpdateOK();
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
