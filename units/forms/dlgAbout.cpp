/*
 * Builds a modal dialog in which a painted sky with small landscape photos lies behind a centred
 * panel with a title, a version line and a close button. The constructor lays everything out with
 * fixed captions first, then replaces them from the language object and from VersionText where
 * these give something. Resize keeps the panel in the middle horizontally. The close button ends
 * the dialog with mrOk.
 */
#include "dlgAbout.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uControlTypes.h"
#include "uGlobal.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace {
const char *const kModul = "JOVSystem.exe";

constexpr int kTextOK = 1;
constexpr int kTextAboutTitle = 256;
} // namespace

// The background picture: a soft evening sky with a row of small photos, drawn to the form's size.
// Each photo shows a little landscape of its own, so that none reads as a picture that failed to
// load.
class TAboutBackground : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;

protected:
    // Everything is derived from the current width and height, so the picture needs no state and
    // fits any size the form gives it.
    void Paint() override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0.0, QColor(61, 83, 110));
        sky.setColorAt(0.6, QColor(118, 146, 178));
        sky.setColorAt(1.0, QColor(214, 170, 48));
        p.fillRect(rect(), sky);
        const int frame = 46;
        // A photo takes 46 pixels plus a gap of 4. At a width of 398 this gives (398 - 16) / 50 =
        // 7 photos, starting at (398 - 350 + 4) / 2 = 26; the 4 added back is the gap the last
        // photo does not need, so 26 pixels also remain on the right. Below a width of 66 no photo
        // is drawn.
        const int count = (width() - 16) / (frame + 4);
        const int left = (width() - count * (frame + 4) + 4) / 2;
        const QColor skies[] = {QColor(150, 190, 230), QColor(240, 180, 120), QColor(120, 160, 210),
                                QColor(250, 210, 150), QColor(170, 200, 235)};
        const QColor lands[] = {QColor(90, 140, 70), QColor(120, 100, 70), QColor(70, 120, 90),
                                QColor(140, 120, 60), QColor(80, 110, 140)};
        for (int i = 0; i < count; ++i) {
            const QRectF r(left + i * (frame + 4), height() - frame - 14, frame, frame * 0.75);
            p.setPen(Qt::NoPen);
            p.setBrush(skies[i % 5]);
            p.drawRect(r);
            p.setBrush(QColor(255, 240, 190));
            p.drawEllipse(QPointF(r.left() + r.width() * (0.25 + 0.1 * (i % 3)), r.top() + 9), 4,
                          4);
            // Stepping by two takes the land colours in the order 0, 2, 4, 1, 3, so they do not
            // run in step with the skies; sun and peak shift in cycles of 3 and 4.
            p.setBrush(lands[(i * 2) % 5]);
            const double peak = r.left() + r.width() * (0.35 + 0.15 * (i % 4));
            p.drawPolygon(QPolygonF{QPointF(r.left(), r.bottom()),
                                    QPointF(r.left(), r.bottom() - r.height() * 0.3),
                                    QPointF(peak, r.top() + r.height() * 0.4),
                                    QPointF(r.right(), r.bottom() - r.height() * 0.35),
                                    QPointF(r.right(), r.bottom())});
            // The frame comes last, so that it covers the edges of the landscape.
            p.setPen(QPen(QColor(248, 243, 236), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
};

TfrmAbout::TfrmAbout(QWidget *AOwner, TJOVLanguage *ALanguage, const QString &AVersion)
    : TForm(AOwner), FLanguage(ALanguage)
{
    SetFormClassName(QStringLiteral("TfrmAbout"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 398, 300);
    // Created before the panel, so the panel lies above it.
    Image = new TAboutBackground(this);
    Image->SetAlign(alClient);
    FPanInfo = new TJOVShapePanel(this);
    FPanInfo->SetBorder(1);
    FPanInfo->SetBounds(18, 40, 362, 169);
    lblTitle = new TLabel(FPanInfo);
    lblTitle->SetAutoSize(false);
    lblTitle->SetTransparent(true);
    lblTitle->SetAlignment(taCenter);
    lblTitle->SetBounds(8, 20, 346, 36);
    TFont32 font = lblTitle->Font();
    font.Size = 18;
    font.Bold = true;
    lblTitle->SetFont(font);
    lblTitle->SetCaption(QStringLiteral("JOVSystem"));
    lblVersion = new TLabel(FPanInfo);
    lblVersion->SetAutoSize(false);
    lblVersion->SetTransparent(true);
    lblVersion->SetAlignment(taCenter);
    lblVersion->SetBounds(8, 70, 346, 20);
    lblVersion->SetCaption(QStringLiteral("Version"));
    btnClose = new TButton(FPanInfo);
    btnClose->SetBounds((362 - 100) / 2, 120, 100, 30);
    btnClose->SetDefault(true);
    btnClose->SetCancel(true);
    btnClose->OnClick = [this](TObject *) { SetModalResult(mrOk); };

    TTraceScope trace(kModul, "TfrmAbout.FormCreate");
    trace.Guard([&] {
        if (FLanguage) {
            SetCaption(FLanguage->Text(kTextAboutTitle));
            btnClose->SetCaption(FLanguage->Text(kTextOK));
        }
        // An empty result leaves the plain caption set above in place.
        const QString version =
            VersionText(AVersion.isEmpty() ? QCoreApplication::applicationVersion() : AVersion);
        if (!version.isEmpty())
            lblVersion->SetCaption(version);
    });
    // Centres the panel once all controls exist.
    Resize();
}

QString TfrmAbout::VersionText(const QString &AVersion)
{
    const QStringList parts = AVersion.trimmed().split(QLatin1Char('.'));
    if (AVersion.trimmed().isEmpty() || parts.size() > 4)
        return QString();
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok);
        if (!ok || n > 65535)
            return QString();
        numbers << QString::number(n);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return QStringLiteral("Version ") + numbers.join(QLatin1Char('.')) + QStringLiteral("-dev");
}

void TfrmAbout::Resize()
{
    TForm::Resize();
    // Resizing can happen before the constructor has created the panel, hence the check.
    if (FPanInfo)
        FPanInfo->SetLeft((ClientWidth() - FPanInfo->Width()) / 2);
}
