// The range selectors in a window: snapping, the pixel scale of the three thirds, captions with
// open ends, and thumbs dragged with the mouse to both ends and to the cut points.

#include "claImage32.h"
#include "claJOVDualTrackbar.h"
#include "languagefile.h"
#include "screens.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class Selector> class Window
{
public:
    Window()
    {
        LoadTexts(language);
        host = std::make_unique<QWidget>();
        host->resize(340, 70);
        selector = new Selector(host.get());
        selector->SetLanguage(&language);
        selector->OnChange = [this](TObject *) { ++changes; };
        selector->SetBounds(10, 8, 320, 54); // the track picture 320 wide: thirds of 100 pixels
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Drags a thumb by its middle so that its inner edge ends at x (control coordinates).
    void Drag(TJOVDualTrackbarSliderKind kind, int x)
    {
        QWidget *surface = selector->Surface();
        const int edge = kind == dtskLeft ? selector->LeftRawValue() : selector->RightRawValue();
        const int grip = kind == dtskLeft ? edge - 3 : edge + 3;
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(grip, 15));
        QTest::mouseMove(surface, QPoint(grip + (x - edge) / 2, 15));
        QTest::mouseMove(surface, QPoint(grip + (x - edge), 15));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(grip + (x - edge), 15));
    }

    TJOVLanguage language;
    std::unique_ptr<QWidget> host;
    Selector *selector = nullptr;
    int changes = 0;
};

} // namespace

TEST(DualTrackbar, FocalLengthsSnapAndSitOnTheirThirds)
{
    Window<TJOVDualTrackbarFocalLength> w;
    TJOVDualTrackbarFocalLength *s = w.selector;
    EXPECT_EQ(s->MinValue(), 9);
    EXPECT_EQ(s->MaxValue(), 501);
    EXPECT_EQ(s->LeftValue(), 18);
    EXPECT_EQ(s->RightValue(), 70);
    EXPECT_DOUBLE_EQ(s->Third(), 100.0);
    EXPECT_EQ(s->ValueToPixel(30), 110);
    EXPECT_EQ(s->ValueToPixel(150), 210);
    EXPECT_EQ(s->ValueToPixel(500), 310);
    EXPECT_EQ(s->ValueToPixel(501), 310);
    EXPECT_EQ(s->ValueToPixel(502), 316);

    struct Case
    {
        int written, stored;
    };
    for (const Case c : {Case{33, 35}, Case{32, 30}, Case{155, 150}, Case{5, -1}, Case{600, 502},
                         Case{10, 10}, Case{501, 500}}) {
        s->SetLeftValue(c.written);
        EXPECT_EQ(s->LeftValue(), c.stored) << c.written;
    }
    s->SetLeftValue(5);
    s->SetRightValue(600);
    EXPECT_EQ(s->CaptionText(), QStringLiteral("offen - offen"));
    s->SetLeftValue(70);
    s->SetRightValue(70);
    EXPECT_EQ(s->CaptionText(), QStringLiteral("70 mm"));
}

TEST(DualTrackbar, FocalLengthThumbsDraggedToTheEndsAndCuts)
{
    Window<TJOVDualTrackbarFocalLength> w;
    TJOVDualTrackbarFocalLength *s = w.selector;
    w.changes = 0;
    w.Drag(dtskLeft, 110); // the first cut
    EXPECT_EQ(s->LeftValue(), 30);
    EXPECT_EQ(w.changes, 1); // once, on the release
    w.Drag(dtskRight, 210);  // the second cut
    EXPECT_EQ(s->RightValue(), 150);
    w.Drag(dtskRight, 400); // beyond the track end: held at W - 10, above every value
    EXPECT_EQ(s->RightRawValue(), 316);
    EXPECT_EQ(s->RightValue(), 502);
    w.Drag(dtskLeft, -50); // before the track start: below every value
    EXPECT_EQ(s->LeftValue(), -1);
    EXPECT_EQ(s->LeftRawValue(), 10);
    EXPECT_EQ(s->CaptionText(), QStringLiteral("offen - offen"));
    EXPECT_EQ(w.changes, 4);
    testscreens::Save(w.host.get(), QStringLiteral("TJOVDualTrackbarFocalLength"));

    // the left thumb cannot pass the right one
    w.Drag(dtskRight, 160);
    const int right = s->RightRawValue();
    w.Drag(dtskLeft, 300);
    EXPECT_LE(s->LeftRawValue(), right + 1);
    EXPECT_LE(s->LeftValue(), s->RightValue());
}

TEST(DualTrackbar, ImageSizesInTenthsNeverBelowAtTheStart)
{
    Window<TJOVDualTrackbarImageSize> w;
    TJOVDualTrackbarImageSize *s = w.selector;
    EXPECT_EQ(s->MinValue(), -1);
    EXPECT_EQ(s->MaxValue(), 1001);
    EXPECT_EQ(s->LeftValue(), 7);
    EXPECT_EQ(s->RightValue(), 150);
    const QString unit = QStringLiteral(" MP");
    EXPECT_EQ(s->GetValueText(7), QLocale().toString(0.7, 'f', 1) + unit);
    EXPECT_EQ(s->GetValueText(150), QLocale().toString(15.0, 'f', 1) + unit);

    w.Drag(dtskLeft, 110);
    EXPECT_EQ(s->LeftValue(), 10);
    w.Drag(dtskRight, 210);
    EXPECT_EQ(s->RightValue(), 200);
    w.Drag(dtskLeft, -20);
    EXPECT_EQ(s->LeftValue(), 0); // 0 is a listed value
    w.Drag(dtskRight, 500);
    EXPECT_EQ(s->RightValue(), 1002);
    testscreens::Save(w.host.get(), QStringLiteral("TJOVDualTrackbarImageSize"));
}

TEST(DualTrackbar, WritesBeforeTheListIsReadyAreIgnored)
{
    TJOVDualTrackbarLog bare;
    int changes = 0;
    bare.OnChange = [&](TObject *) { ++changes; };
    bare.SetLeftValue(5);
    bare.SetBounds(0, 0, 200, 54);
    EXPECT_EQ(bare.LeftValue(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bare.GetValueText(3), QString()); // no language
}

TEST(DualTrackbarHelper, ThumbsAndTheirHitTest)
{
    TImage32 image;
    TBitmapLayer left(&image.Layers());
    TBitmapLayer right(&image.Layers());
    JOVDualTrackbarHelper()->BuildSlider(&left, dtskLeft);
    JOVDualTrackbarHelper()->BuildSlider(&right, dtskRight);
    EXPECT_EQ(left.Bitmap().Width(), 6);
    EXPECT_EQ(left.Bitmap().Height(), 35);
    EXPECT_EQ(left.Location().Left, -6.0);
    // the half next to the selected range is one row longer
    EXPECT_EQ(WinColor(left.Bitmap().Pixel(4, 32)), 11253181);
    EXPECT_NE(WinColor(left.Bitmap().Pixel(1, 32)), 11253181);
    EXPECT_EQ(WinColor(right.Bitmap().Pixel(1, 32)), 11253181);
    JOVDualTrackbarHelper()->BuildSlider(nullptr, dtskLeft); // nothing
    left.SetLocation(TFloatRect{10, 0, 16, 35});
    right.SetLocation(TFloatRect{16, 0, 22, 35});
    EXPECT_EQ(JOVDualTrackbarHelper()->CheckMouse(12, 5, &left, &right), dtskLeft);
    EXPECT_EQ(JOVDualTrackbarHelper()->CheckMouse(16, 5, &left, &right), dtskRight); // shared edge
    EXPECT_EQ(JOVDualTrackbarHelper()->CheckMouse(30, 5, &left, &right), dtskNone);
}

// The filter rows size their selectors first and give them the language afterwards: the caption
// shows the range with its units at once, as a selector that had the language from the start
// shows it, not a bare "-" until a thumb moves.
template <class Selector> void ExpectTheLanguageRedrawsTheCaption(const char *AName)
{
    SCOPED_TRACE(AName);
    TJOVLanguage language;
    LoadTexts(language);
    QWidget host;
    host.resize(340, 140);
    auto *early = new Selector(&host);
    early->SetLanguage(&language);
    early->SetBounds(10, 8, 320, 54);
    auto *late = new Selector(&host);
    late->SetBounds(10, 70, 320, 54);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage before = testscreens::Grab(late);
    late->SetLanguage(&language);
    EXPECT_EQ(late->CaptionText(), early->CaptionText());
    EXPECT_NE(late->CaptionText(), QStringLiteral(" - "));
    EXPECT_EQ(testscreens::Grab(late), testscreens::Grab(early));
    EXPECT_NE(testscreens::Grab(late), before) << "the caption was drawn again";
    testscreens::Save(&host, QStringLiteral("TJOVDualTrackbar_language_") + QLatin1String(AName));
}

TEST(DualTrackbar, ALanguageGivenAfterTheSizeShowsTheRangeAtOnce)
{
    ExpectTheLanguageRedrawsTheCaption<TJOVDualTrackbarFocalLength>("focal");
    ExpectTheLanguageRedrawsTheCaption<TJOVDualTrackbarImageSize>("size");
}
