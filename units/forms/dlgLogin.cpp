/*
 * Builds a small login form entirely in code and moves four connection values between its edit
 * fields and its properties. The constructor creates the controls, then FormCreate lays out the
 * rows for the protocol, empties the values through the setters and sets the captions. Typing
 * changes only the edit fields. The OK handler copies their text into the properties before it
 * sets the modal result, while aborting leaves the properties as they were.
 */
#include "dlgLogin.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uControlTypes.h"

#include <QPainter>
#include <QPainterPath>

static const char *const kModul = "JOVSystem.exe";

// The fixed picture of the dialog: a database drum with a key, drawn to the control's size.
class TLoginPicture : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height();
        // Stands on the framed panel: its colour shows around the drawing.
        p.fillRect(rect(), QColorOf(TJOVShapePanel::kDefaultColor));
        // All measures are fractions of the control. At 80 x 80 the drum starts at (12, 9.6) and
        // is 44 wide and 57.6 high, with a lid about 12.7 high.
        const QRectF body(w * 0.15, h * 0.12, w * 0.55, h * 0.72);
        const qreal lid = body.height() * 0.22;
        const QColor fill(118, 146, 178), edge(61, 83, 110);
        p.setPen(QPen(edge, 1.5));
        // Three stacked bands, drawn from the bottom up. Each is a third of the height left after
        // the lid, about 15 at 80 x 80. A band's lower arc uses the same rectangle as the upper
        // edge of the band below, so they meet without a gap.
        for (int ring = 2; ring >= 0; --ring) {
            const qreal top = body.top() + ring * (body.height() - lid) / 3.0;
            QPainterPath drum;
            drum.moveTo(body.left(), top + lid / 2);
            drum.lineTo(body.left(), top + (body.height() - lid) / 3.0 + lid / 2);
            drum.arcTo(QRectF(body.left(), top + (body.height() - lid) / 3.0, body.width(), lid),
                       180, 180);
            drum.lineTo(body.right(), top + lid / 2);
            // The negative sweep runs back from right to left along the lower half of the ellipse,
            // so the band's upper edge is hollow.
            drum.arcTo(QRectF(body.left(), top, body.width(), lid), 0, -180);
            p.setBrush(fill.lighter(100 + ring * 8));
            p.drawPath(drum);
        }
        p.setBrush(fill.lighter(130));
        // Fills the hollow that the top band leaves open.
        p.drawEllipse(QRectF(body.left(), body.top(), body.width(), lid));
        // The key in front.
        const QColor gold(214, 170, 48);
        p.setPen(QPen(gold.darker(150), 1.5));
        p.setBrush(gold);
        const QPointF ring(w * 0.72, h * 0.66);
        p.drawEllipse(ring, w * 0.12, w * 0.12);
        p.drawRect(QRectF(ring.x() - w * 0.05, ring.y(), w * 0.08, h * 0.3));
        p.drawRect(QRectF(ring.x() - w * 0.12, ring.y() + h * 0.2, w * 0.08, h * 0.05));
        // The hole is a painted disc, not an opening. It overlaps the top of the shaft and
        // therefore has to be drawn last.
        p.setBrush(QColor(248, 243, 236));
        p.drawEllipse(ring + QPointF(0, -w * 0.03), w * 0.04, w * 0.04);
    }
};

TfrmLogin::TfrmLogin(QWidget *AOwner, const QString &AProtocol, TJOVLanguage *ALanguage)
    : TForm(AOwner), FLanguage(ALanguage), FOracle(IsOracleProtocol(AProtocol))
{
    SetFormClassName(QStringLiteral("TfrmLogin"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    FPanPicture = new TJOVShapePanel(this);
    FPanPicture->SetBorder(1);
    FPanPicture->SetBounds(3, 4, 116, 136);
    FImgPicture = new TLoginPicture(FPanPicture);
    FImgPicture->SetBounds(16, 24, 80, 80);
    FPanFields = new TJOVShapePanel(this);
    FPanFields->SetBorder(1);
    FPanFields->SetBounds(123, 4, 254, 136);
    auto label = [this] {
        auto *l = new TLabel(FPanFields);
        l->SetAutoSize(false);
        l->SetTransparent(true);
        return l;
    };
    lblHost = label();
    lblDatabase = label();
    lblUsername = label();
    lblPassword = label();
    auto edit = [this] { return new TEdit(FPanFields); };
    edtHost = edit();
    edtDatabase = edit();
    edtUsername = edit();
    edtPassword = edit();
    edtPassword->SetPasswordChar(QLatin1Char('*'));
    btnOK = new TButton(this);
    // Both buttons start 4 below the panels, and the abort button ends at 377, flush with the
    // field panel (123 + 254).
    btnOK->SetBounds(180, 144, 95, 30);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject *) { btnOKClick(); };
    btnAbort = new TButton(this);
    btnAbort->SetBounds(282, 144, 95, 30);
    btnAbort->SetCancel(true);
    btnAbort->OnClick = [this](TObject *) { btnAbortClick(); };
    OnShow = [this](TObject *) { FormShow(); };
    // Has to stay last: it positions, clears and captions the controls made above.
    FormCreate();
}

// The match is exact and case-sensitive. Any other name, an empty one included, gives the layout
// with four rows.
bool TfrmLogin::IsOracleProtocol(const QString &AProtocol)
{
    static const QStringList oracle = {
        QStringLiteral("oracle-10g"), QStringLiteral("oracle-10g_client"),
        QStringLiteral("oracle-11g"), QStringLiteral("oracle-11g_client")};
    return oracle.contains(AProtocol);
}

void TfrmLogin::FormCreate()
{
    TTraceScope trace(kModul, "TfrmLogin.FormCreate");
    trace.Guard([&] {
        // The width is 123 + 3 + 254 = 380, which repeats the left margin of 3 on the right.
        SetBounds(0, 0, FPanFields->Left() + FPanPicture->Left() + FPanFields->Width(), 181);
        auto row = [](TLabel *l, TEdit *e, int labelTop, int editTop) {
            l->SetBounds(8, labelTop, 75, 17);
            e->SetBounds(88, editTop, 160, 21);
        };
        if (!FOracle) {
            row(lblHost, edtHost, 16, 12);
            row(lblDatabase, edtDatabase, 47, 42);
            row(lblUsername, edtUsername, 78, 73);
            row(lblPassword, edtPassword, 109, 104);
        } else {
            // The hidden pair still exists, so SetDatabase and the OK handler work without asking
            // for the protocol.
            lblDatabase->SetVisible(false);
            edtDatabase->SetVisible(false);
            row(lblHost, edtHost, 24, 20);
            row(lblUsername, edtUsername, 62, 58);
            row(lblPassword, edtPassword, 101, 96);
        }
        // Going through the setters makes properties and fields start out equal. Values a caller
        // wants to preset must be set after construction.
        SetHost(QString());
        SetDatabase(QString());
        SetUsername(QString());
        SetPassword(QString());
        InitLanguage();
    });
}

void TfrmLogin::InitLanguage()
{
    TTraceScope trace(kModul, "TfrmLogin.InitLanguage");
    trace.Guard([&] {
        if (!FLanguage || !FLanguage->Strings())
            return;
        // Texts are taken by position, so an entry inserted ahead of these in the language list
        // would shift the captions.
        const TStringList &s = *FLanguage->Strings();
        SetCaption(s[205]);
        lblHost->SetCaption(FOracle ? s[207] : s[206]);
        lblDatabase->SetCaption(s[207]);
        lblUsername->SetCaption(s[208]);
        lblPassword->SetCaption(s[209]);
        btnOK->SetCaption(s[1]);
        btnAbort->SetCaption(s[2]);
    });
}

void TfrmLogin::FormShow()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmLogin.FormShow"),
               [&] { btnOK->setFocus(); });
}

static QString Quoted(const QString &v)
{
    // The quotes make an empty value or stray blanks visible in the trace.
    return QLatin1Char('"') + v + QLatin1Char('"');
}

void TfrmLogin::SetHost(const QString &Value)
{
    TTraceScope trace(kModul, "TfrmLogin.SetHost", Quoted(Value));
    FHost = Value;
    edtHost->SetText(Value);
}

void TfrmLogin::SetDatabase(const QString &Value)
{
    TTraceScope trace(kModul, "TfrmLogin.SetDatabase", Quoted(Value));
    FDatabase = Value;
    edtDatabase->SetText(Value);
}

void TfrmLogin::SetUsername(const QString &Value)
{
    TTraceScope trace(kModul, "TfrmLogin.SetUsername", Quoted(Value));
    FUsername = Value;
    edtUsername->SetText(Value);
}

void TfrmLogin::SetPassword(const QString &Value)
{
    // The password never reaches the trace.
    TTraceScope trace(kModul, "TfrmLogin.SetPassword", QStringLiteral("-"));
    FPassword = Value;
    edtPassword->SetText(Value);
}

void TfrmLogin::btnOKClick()
{
    TTraceScope trace(kModul, "TfrmLogin.btnOKClick");
    trace.Guard([&] {
        SetHost(edtHost->Text());
        SetDatabase(edtDatabase->Text());
        SetUsername(edtUsername->Text());
        SetPassword(edtPassword->Text());
        // Set after the four values, so that whoever acts on mrOk reads the confirmed entries.
        SetModalResult(mrOk);
    });
}

void TfrmLogin::btnAbortClick()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmLogin.btnAbortClick"),
               [&] { SetModalResult(mrAbort); });
}
