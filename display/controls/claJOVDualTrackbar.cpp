/*
 * Lets the user pick a range from a sorted list of permitted values with two thumbs on one track.
 * The track has three equally wide sections, split at two cut values and linear within themselves,
 * plus a 10-pixel field at either end for an open range. Values and cuts must be in place before
 * the thumbs are set, because Snap and ValueToPixel work from them. A change is snapped, converted
 * to a pixel edge and reported, then the track, thumbs and caption are redrawn. The two subclasses
 * supply the lists, cuts, units and number formats.
 */
#include "claJOVDualTrackbar.h"

#include "claImage32.h"
#include "claJOVLanguage.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uJOVGR32Tools.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
const QString kModul = QStringLiteral("Mureth.bpl");
constexpr TColor kFaceColor = 15528952;
constexpr TColor kThumbColor = 11253181;
constexpr TColor32 kThumbOutline = 0x006F5F42u;
constexpr TColor32 kTrackFrame = 0xFF7F7F7Fu;
// These are indexes into the language's text list.
constexpr int kTextBelow = 469;
constexpr int kTextAbove = 470;
constexpr int kTextMillimetre = 471;
constexpr int kTextMegapixel = 460;

TFloatRect FRect(double l, double t, double r, double b)
{
    TFloatRect f;
    f.Left = l;
    f.Top = t;
    f.Right = r;
    f.Bottom = b;
    return f;
}

int RoundEven(double v)
{
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

QString LanguageText(TJOVLanguage *ALanguage, int AIndex)
{
    // A missing language or a list that is too short gives an empty text. A negative index is not
    // checked, so callers must not pass one.
    if (!ALanguage || !ALanguage->Strings() || AIndex >= ALanguage->Strings()->Count())
        return QString();
    return ALanguage->Strings()->Strings(AIndex);
}

void DrawThumb(TBitmap32 &B, TJOVDualTrackbarSliderKind AKind)
{
    B.SetSize(TJOVDualTrackbarHelper::kSliderWidth, TJOVDualTrackbarHelper::kSliderHeight);
    B.Clear(Color32(kFaceColor));
    if (AKind == dtskNone)
        return;
    const bool left = AKind == dtskLeft;
    // the half beside the selected range reaches one row lower
    B.FillRectS(0, 0, 3, left ? 32 : 33, Color32(kThumbColor));
    B.FillRectS(3, 0, 6, left ? 33 : 32, Color32(kThumbColor));
    // The lower edge slants down towards the selected range: on the left thumb its right side is
    // longer, on the right thumb its left side.
    if (left) {
        B.LineS(0, 0, 5, 0, kThumbOutline);
        B.LineS(5, 0, 5, 34, kThumbOutline);
        B.LineS(5, 34, 0, 31, kThumbOutline);
        B.LineS(0, 31, 0, 0, kThumbOutline);
    } else {
        B.LineS(0, 0, 5, 0, kThumbOutline);
        B.LineS(5, 0, 5, 31, kThumbOutline);
        B.LineS(5, 31, 0, 34, kThumbOutline);
        B.LineS(0, 34, 0, 0, kThumbOutline);
    }
}

bool InLocation(const TFloatRect &R, int X, int Y)
{
    // Both borders count as inside, so thumbs that touch share a column.
    return R.Left <= X && X <= R.Right && R.Top <= Y && Y <= R.Bottom;
}

} // namespace

// ---- helper

void TJOVDualTrackbarHelper::BuildSlider(TBitmapLayer *ALayer,
                                         TJOVDualTrackbarSliderKind AKind) const
{
    if (!ALayer)
        return;
    // A failure while drawing is traced and goes no further, so it does not reach the setter or
    // resize that asked for the thumb.
    try {
        TBitmap32 picture;
        DrawThumb(picture, AKind);
        // Parks the thumb just outside the left border of the image. PaintShowImage must follow to
        // move it to its place on the track.
        ALayer->SetLocation(FRect(-picture.Width(), 0, 0, picture.Height()));
        ALayer->Bitmap().Assign(picture);
        ALayer->Changed();
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVDualTrackbarHelper.BuildSlider"), e);
    }
}

TJOVDualTrackbarSliderKind TJOVDualTrackbarHelper::CheckMouse(int AX, int AY, TBitmapLayer *ALeft,
                                                              TBitmapLayer *ARight) const
{
    // The right thumb is tested first and wins where the two share a column.
    if (ARight && InLocation(ARight->Location(), AX, AY))
        return dtskRight;
    if (ALeft && InLocation(ALeft->Location(), AX, AY))
        return dtskLeft;
    return dtskNone;
}

TJOVDualTrackbarHelper *JOVDualTrackbarHelper()
{
    // Created at the first call and shared by every selector; callers must not delete the pointer.
    static TJOVDualTrackbarHelper helper;
    return &helper;
}

// ---- selector

TJOVDualTrackbarLog::TJOVDualTrackbarLog(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    FImage = new TImage32(this);
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y,
                                 TCustomLayer *) { ImageMouseDown(X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int, TCustomLayer *) {
        ImageMouseMove(X);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        ImageMouseUp();
    };
    FLayerTrackLeft = new TBitmapLayer(&FImage->Layers());
    FLayerTrackRight = new TBitmapLayer(&FImage->Layers());
    FLayerCaption = new TBitmapLayer(&FImage->Layers());
    // The height comes last, as a resize needs the image and the three layers to exist.
    SetHeight(54);
}

TJOVDualTrackbarLog::~TJOVDualTrackbarLog() = default;

void TJOVDualTrackbarLog::AddValue(int AValue)
{
    // Finds the sorted place and skips a value already there, so FValues stays ascending and free
    // of duplicates.
    const auto it = std::lower_bound(FValues.begin(), FValues.end(), AValue);
    if (it == FValues.end() || *it != AValue)
        FValues.insert(it, AValue);
    // The limits lie one step outside the list: 10 to 500 gives 9 and 501. Only values beyond
    // these limits stand for an open end.
    FMinValue = FValues.front() - 1;
    FMaxValue = FValues.back() + 1;
}

void TJOVDualTrackbarLog::SetCuts(int ACut1st, int ACut2nd)
{
    // The cuts must rise strictly between the two limits, since the pixel conversions divide by
    // the span of each section. Nothing is moved or redrawn here, so set them before the thumb
    // values.
    FCut1st = ACut1st;
    FCut2nd = ACut2nd;
}

void TJOVDualTrackbarLog::SetLanguage(TJOVLanguage *ALanguage)
{
    FLanguage = ALanguage;
    // The caption was drawn without the texts (the open ends, the units): draw it again.
    PaintShowImage();
}

void TJOVDualTrackbarLog::SetValueFormat(const QString &AFormat)
{
    FFormatString = AFormat;
    PaintShowImage();
}

QString TJOVDualTrackbarLog::GetValueText(int AValue) const
{
    // Without a language even a plain number has no text, and the caption stays blank.
    if (!FLanguage)
        return QString();
    if (AValue < FMinValue)
        return LanguageText(FLanguage, kTextBelow);
    if (AValue > FMaxValue)
        return LanguageText(FLanguage, kTextAbove);
    // the format holds one whole-number place; the rest is the unit as it stands
    QString text = FFormatString;
    // This is a plain text replacement, not printf: a format without the placeholder comes back
    // unchanged.
    return text.replace(QStringLiteral("%d"), QString::number(AValue));
}

int TJOVDualTrackbarLog::Snap(int AValue) const
{
    // For focal lengths, 8 is below the limit 9 and gives -1, while 9 itself falls through to the
    // nearest value, 10. At the top, 501 gives 500 and 502 stays 502.
    if (FValues.empty() || AValue < FMinValue)
        return -1;
    if (AValue > FMaxValue)
        return FMaxValue + 1;
    int best = FValues.front();
    // The comparison is strict and the list ascending, so a tie goes to the smaller value: 155
    // between 150 and 160 gives 150.
    for (const int v : FValues)
        if (std::abs(v - AValue) < std::abs(best - AValue))
            best = v;
    return best;
}

double TJOVDualTrackbarLog::Third() const
{
    // Leaves out the two 10-pixel end fields: a bitmap 320 wide gives sections of 100.
    return (FShowBitmap.Width() - 20) / 3.0;
}

int TJOVDualTrackbarLog::ValueToPixel(int V) const
{
    // With sections of 100 and the focal lengths (limits 9 and 501, cuts 30 and 150), 18 becomes
    // 10 + 100 / 21 * 9, rounded to 53, and 70 becomes 110 + 100 / 120 * 40, rounded to 143.
    const double t = Third();
    if (V < FMinValue)
        return 10;
    if (V <= FCut1st)
        return RoundEven(10 + t / (FCut1st - FMinValue) * (V - FMinValue));
    if (V <= FCut2nd)
        return RoundEven(10 + t + t / (FCut2nd - FCut1st) * (V - FCut1st));
    if (V <= FMaxValue)
        return RoundEven(10 + 2 * t + t / (FMaxValue - FCut2nd) * (V - FCut2nd));
    return FShowBitmap.Width() - 10 + TJOVDualTrackbarHelper::kSliderWidth;
}

int TJOVDualTrackbarLog::PixelToValue(int X) const
{
    // The inverse of ValueToPixel, with the same section borders. In its example, pixel 53 gives
    // 18 and pixel 143 gives 70. The result need not be a permitted value; Snap settles that
    // later.
    const double t = Third();
    if (X <= 10)
        return 0;
    if (X <= RoundEven(10 + t))
        return RoundEven(FMinValue + (X - 10) / (t / (FCut1st - FMinValue)));
    if (X <= RoundEven(10 + 2 * t))
        return RoundEven(FCut1st + (X - 10 - t) / (t / (FCut2nd - FCut1st)));
    if (X < RoundEven(10 + 3 * t))
        return RoundEven(FCut2nd + (X - 10 - 2 * t) / (t / (FMaxValue - FCut2nd)));
    // One past the upper limit, the same number Snap uses for the open upper end.
    return FMaxValue + 1;
}

void TJOVDualTrackbarLog::Changed()
{
    // The handler runs before the redraw but already reads the new value. It is called for changes
    // made by code too, so a handler that sets a value here comes straight back to this point.
    if (OnChange)
        OnChange(this);
    BuildShowImage();
    JOVDualTrackbarHelper()->BuildSlider(FLayerTrackLeft, dtskLeft);
    JOVDualTrackbarHelper()->BuildSlider(FLayerTrackRight, dtskRight);
    PaintShowImage();
}

void TJOVDualTrackbarLog::SetLeftValue(int Value)
{
    // Until the selector is ready, the value is dropped and not kept for later.
    if (!Ready())
        return;
    // The pixel edge follows from the snapped value, so the thumb lands exactly on a permitted
    // value. The other thumb is not consulted; callers keep left at or below right.
    FLeftValue = Snap(Value);
    FLeftRawValue = ValueToPixel(FLeftValue);
    Changed();
}

void TJOVDualTrackbarLog::SetRightValue(int Value)
{
    if (!Ready())
        return;
    FRightValue = Snap(Value);
    FRightRawValue = ValueToPixel(FRightValue);
    Changed();
}

void TJOVDualTrackbarLog::SetBackgroudColor1(TColor Value)
{
    FBackGroundColor1 = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbarLog::SetBackgroudColor2(TColor Value)
{
    FBackGroundColor2 = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbarLog::BuildShowImage()
{
    if (FShowBitmap.Empty())
        return;
    try {
        const double t = Third();
        // For a bitmap 320 wide the borders are 110, 210, 310 and 320. The first colour fills the
        // end fields and the middle section, the second the two sections between them.
        const int b1 = RoundEven(10 + t);
        const int b2 = RoundEven(10 + 2 * t);
        const int b3 = RoundEven(10 + 3 * t);
        const int b4 = RoundEven(20 + 3 * t);
        const TColor32 c1 = Color32(FBackGroundColor1);
        const TColor32 c2 = Color32(FBackGroundColor2);
        FShowBitmap.ResetClipRect();
        FShowBitmap.Clear(Color32(kFaceColor));
        FShowBitmap.FillRectS(0, 3, 10, 25, c1);
        FShowBitmap.FillRectS(10, 3, b1, 25, c2);
        FShowBitmap.FillRectS(b1, 3, b2, 25, c1);
        FShowBitmap.FillRectS(b2, 3, b3, 25, c2);
        FShowBitmap.FillRectS(b3, 3, b4, 25, c1);
        DrawFrame(&FShowBitmap, Rect(0, 3, 10, 25), kTrackFrame);
        // Frames after the first start one pixel early, so neighbouring fields share a single
        // border column instead of showing a double line.
        DrawFrame(&FShowBitmap, Rect(9, 3, b1, 25), kTrackFrame);
        DrawFrame(&FShowBitmap, Rect(b1 - 1, 3, b2, 25), kTrackFrame);
        DrawFrame(&FShowBitmap, Rect(b2 - 1, 3, b3, 25), kTrackFrame);
        DrawFrame(&FShowBitmap, Rect(b3 - 1, 3, b4, 25), kTrackFrame);
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVDualTrackbarLog.BuildShowImage"), e);
    }
}

void TJOVDualTrackbarLog::BuildCaptionLayer()
{
    FLayerCaption->Bitmap().SetSize(std::max(0, Width()), 13);
    FLayerCaption->SetLocation(FRect(0, 36, Width(), 49));
}

QString TJOVDualTrackbarLog::CaptionText() const
{
    // During a drag the stored values are not yet snapped. Snapping them here lets the caption
    // show the value that the thumb will take on release.
    const int left = Snap(FLeftValue);
    const int right = Snap(FRightValue);
    if (left == right)
        return GetValueText(left);
    return GetValueText(left) + QStringLiteral(" - ") + GetValueText(right);
}

void TJOVDualTrackbarLog::PaintShowImage()
{
    try {
        // The update bracket holds back repaints until the track, thumbs and caption are all in
        // place.
        FImage->BeginUpdate();
        FImage->Bitmap().Assign(FShowBitmap);
        const int w = TJOVDualTrackbarHelper::kSliderWidth;
        const int h = TJOVDualTrackbarHelper::kSliderHeight;
        // The left thumb ends at its edge and the right one begins at its edge, so the selected
        // range is the gap between them.
        FLayerTrackLeft->SetLocation(FRect(FLeftRawValue - w, 0, FLeftRawValue, h));
        FLayerTrackRight->SetLocation(FRect(FRightRawValue, 0, FRightRawValue + w, h));
        TBitmap32 &caption = FLayerCaption->Bitmap();
        // The caption bitmap has no size until BuildCaptionLayer has run in the first full resize.
        if (!caption.Empty() && caption.Height() > 0) {
            caption.ResetClipRect();
            caption.Clear(Color32(kFaceColor));
            const QString text = CaptionText();
            caption.Textout((caption.Width() - caption.TextWidth(text)) / 2, 0, text);
            FLayerCaption->Changed();
        }
        FImage->Changed();
        FImage->EndUpdate();
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVDualTrackbarLog.PaintShowImage"), e);
    }
}

void TJOVDualTrackbarLog::Resize()
{
    try {
        TJOVShapePanel::Resize();
        if (!FImage)
            return;
        FImage->SetBounds(0, 2, ClientWidth(), std::max(0, ClientHeight() - 4));
        // The bitmap must have its new width before the values are set again, because the section
        // width comes from it.
        FShowBitmap.SetSize(FImage->Width(), FImage->Height());
        // Setting the stored values again recomputes their pixel edges for the new width. It also
        // raises OnChange, although the range is the same.
        SetLeftValue(FLeftValue);
        SetRightValue(FRightValue);
        // Repeated here because the setters return without drawing while the selector is not
        // ready.
        BuildShowImage();
        BuildCaptionLayer();
        JOVDualTrackbarHelper()->BuildSlider(FLayerTrackLeft, dtskLeft);
        JOVDualTrackbarHelper()->BuildSlider(FLayerTrackRight, dtskRight);
        PaintShowImage();
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVDualTrackbarLog.Resize"), e);
    }
}

void TJOVDualTrackbarLog::ImageMouseDown(int X, int Y)
{
    FMouseDown = JOVDualTrackbarHelper()->CheckMouse(X, Y, FLayerTrackLeft, FLayerTrackRight);
    // A press beside both thumbs starts no drag; the thumbs do not jump to the mouse.
    if (FMouseDown == dtskNone) {
        FMouseX = -1;
        FMouseXLayerLocation = TFloatRect{};
        return;
    }
    FMouseX = X;
    TBitmapLayer *layer = FMouseDown == dtskLeft ? FLayerTrackLeft : FLayerTrackRight;
    FMouseXLayerLocation = layer->Location();
    // The move handler adds the mouse's travel to this edge, so the thumb keeps its distance to
    // the pointer: pressed at 50 with the edge at 53, a move to 60 puts the edge at 63.
    FMouseStartEdge = FMouseDown == dtskLeft ? FLeftRawValue : FRightRawValue;
}

void TJOVDualTrackbarLog::ImageMouseMove(int X)
{
    if (FMouseDown == dtskNone || FMouseX < 0)
        return;
    // The thumb stays on the track and never passes the other thumb.
    int edge = FMouseStartEdge + (X - FMouseX);
    if (FMouseDown == dtskLeft) {
        // The left edge may pass the right one by a single pixel at most. The inner max keeps the
        // upper bound from falling below 10, which std::clamp requires.
        edge = std::clamp(edge, 10, std::max(10, FRightRawValue + 1));
        FLeftRawValue = edge;
        // The value follows the mouse unsnapped and without OnChange; both wait for the release.
        FLeftValue = PixelToValue(edge);
        FLayerTrackLeft->SetLocation(FRect(edge - TJOVDualTrackbarHelper::kSliderWidth, 0, edge,
                                           TJOVDualTrackbarHelper::kSliderHeight));
    } else {
        const int end = FShowBitmap.Width() - 10;
        // The end is where the upper open field begins, so a thumb dragged there selects the open
        // range. The min keeps the bounds in order when the left edge lies beyond it.
        edge = std::clamp(edge, std::min(FLeftRawValue, end), end);
        FRightRawValue = edge;
        FRightValue = PixelToValue(edge);
        FLayerTrackRight->SetLocation(FRect(edge, 0, edge + TJOVDualTrackbarHelper::kSliderWidth,
                                            TJOVDualTrackbarHelper::kSliderHeight));
    }
    PaintShowImage();
}

void TJOVDualTrackbarLog::ImageMouseUp()
{
    // The release goes through the setter, which snaps the value, moves the thumb onto it and
    // raises OnChange. FMouseDown must still name the thumb here, so it is cleared afterwards.
    if (FMouseDown == dtskLeft)
        SetLeftValue(FLeftValue);
    else if (FMouseDown == dtskRight)
        SetRightValue(FRightValue);
    FMouseDown = dtskNone;
    FMouseX = -1;
    FMouseXLayerLocation = TFloatRect{};
    PaintShowImage();
}

// ---- focal lengths

TJOVDualTrackbarFocalLength::TJOVDualTrackbarFocalLength(QWidget *AOwner)
    : TJOVDualTrackbarLog(AOwner)
{
    // Steps of 1 up to 30, of 5 up to 150 and of 10 up to 500. The cuts fall where the step
    // changes, so within a section the permitted values are almost evenly spaced on the track.
    for (int v = 10; v <= 30; ++v)
        AddValue(v);
    for (int v = 35; v <= 150; v += 5)
        AddValue(v);
    for (int v = 160; v <= 500; v += 10)
        AddValue(v);
    SetCuts(30, 150);
    SetLeftValue(18);
    SetRightValue(70);
}

void TJOVDualTrackbarFocalLength::SetLanguage(TJOVLanguage *ALanguage)
{
    TJOVDualTrackbarLog::SetLanguage(ALanguage);
    // The unit's text is copied into the format, so this must follow a change of language; it also
    // redraws the caption with the new unit.
    SetValueFormat(QStringLiteral("%d ") + LanguageText(ALanguage, kTextMillimetre));
}

// ---- image sizes

TJOVDualTrackbarImageSize::TJOVDualTrackbarImageSize(QWidget *AOwner) : TJOVDualTrackbarLog(AOwner)
{
    // Values count tenths: 7 is shown as 0.7 and 150 as 15.0. Steps are 1 up to 20, 10 up to 200
    // and 100 up to 1000, with the first cut at 10, inside the finest range.
    for (int v = 0; v <= 20; ++v)
        AddValue(v);
    for (int v = 30; v <= 200; v += 10)
        AddValue(v);
    for (int v = 300; v <= 1000; v += 100)
        AddValue(v);
    SetCuts(10, 200);
    SetLeftValue(7);
    SetRightValue(150);
}

void TJOVDualTrackbarImageSize::SetLanguage(TJOVLanguage *ALanguage)
{
    TJOVDualTrackbarLog::SetLanguage(ALanguage);
    // The base class replaces only %d, so this placeholder needs the GetValueText below.
    SetValueFormat(QStringLiteral("%.1f ") + LanguageText(ALanguage, kTextMegapixel));
}

QString TJOVDualTrackbarImageSize::GetValueText(int AValue) const
{
    // The base class answers for a missing language and for the open ends; neither of these cases
    // uses the format.
    if (!Language() || AValue < MinValue() || AValue > MaxValue())
        return TJOVDualTrackbarLog::GetValueText(AValue);
    QString text = FFormatString;
    // The decimal sign comes from the application's default locale, so 7 reads 0.7 or 0,7.
    return text.replace(QStringLiteral("%.1f"), QLocale().toString(AValue / 10.0, 'f', 1));
}
