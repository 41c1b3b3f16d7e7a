/*
 * Renders the panel to an image and reads single pixels, besides asking its getters. The cases go
 * from an untouched panel over border rings and changed colours to two panels docked inside a
 * third. Expected colours are TColor values that go through Color32 first, because the pixels read
 * back are TColor32.
 */
#include "claJOVShapePanel.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TColor32 At(const QImage &img, int x, int y)
{
    return TColor32(img.pixel(x, y));
}

} // namespace

TEST(ShapePanel, DefaultsAndFlatFill)
{
    TJOVShapePanel panel;
    EXPECT_EQ(panel.Width(), 185);
    EXPECT_EQ(panel.Height(), 41);
    EXPECT_EQ(panel.Color(), 15528952);
    EXPECT_EQ(panel.Border(), 0);
    EXPECT_EQ(panel.BorderColor(), 10132122);
    const QImage img = testscreens::Grab(&panel);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{184, 40}, std::pair{90, 20}, std::pair{1, 1}})
        EXPECT_EQ(At(img, x, y), Color32(TColor(15528952))) << x << "," << y;
}

TEST(ShapePanel, BorderDrawsNestedRingsAndNegativeWidthsAreIgnored)
{
    TJOVShapePanel panel;
    panel.SetBounds(0, 0, 40, 30);
    panel.SetBorder(3);
    // The negative width must leave the 3 in place rather than reset it to 0.
    panel.SetBorder(-1);
    EXPECT_EQ(panel.Border(), 3);
    const QImage img = testscreens::Grab(&panel);
    const TColor32 ring = Color32(TColor(10132122));
    const TColor32 fill = Color32(TColor(15528952));
    struct Case
    {
        int x, y;
        TColor32 c;
    };
    // A width of 3 on 40 x 30 covers x 0..2 and 37..39, y 0..2 and 27..29. So (2, 2) is still
    // ring, while (3, 3) and (36, 26) are the outermost fill pixels.
    const Case cases[] = {{0, 0, ring},  {2, 2, ring},   {39, 29, ring}, {37, 27, ring},
                          {20, 0, ring}, {20, 2, ring},  {0, 15, ring},  {39, 15, ring},
                          {3, 3, fill},  {36, 26, fill}, {20, 3, fill},  {20, 15, fill}};
    for (const Case &c : cases)
        EXPECT_EQ(At(img, c.x, c.y), c.c) << c.x << "," << c.y;
}

TEST(ShapePanel, ColourAndFrameColourChangeThePicture)
{
    TJOVShapePanel panel;
    panel.SetColor(clRed); // before the panel was ever shown: the first paint uses it
    panel.SetBorder(1);
    panel.SetBorderColor(clBlue);
    const QImage img = testscreens::Grab(&panel);
    EXPECT_EQ(At(img, 0, 0), Color32(clBlue));
    EXPECT_EQ(At(img, 5, 5), Color32(clRed));
}

TEST(ShapePanel, StripConstructorSetsWidthAlignAndBorder)
{
    TJOVShapePanel host;
    host.SetBounds(0, 0, 300, 120);
    auto *strip = new TJOVShapePanel(&host, 40, alLeft, 1);
    auto *client = new TJOVShapePanel(&host);
    client->SetAlign(alClient);
    client->SetColor(14740468);
    EXPECT_EQ(strip->Width(), 40);
    EXPECT_EQ(strip->Align(), alLeft);
    EXPECT_EQ(strip->Border(), 1);
    // Docking left stretches the strip to the host's height; the client panel takes the rest, 300
    // - 40 = 260 from x = 40.
    EXPECT_EQ(strip->Height(), 120);
    EXPECT_EQ(client->Left(), 40);
    EXPECT_EQ(client->Width(), 260);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage img = testscreens::Grab(&host);
    EXPECT_EQ(At(img, 0, 60), Color32(TColor(10132122)));
    EXPECT_EQ(At(img, 39, 60), Color32(TColor(10132122)));
    EXPECT_EQ(At(img, 20, 60), Color32(TColor(15528952)));
    // The first client column shows its fill at once, as the default border is 0.
    EXPECT_EQ(At(img, 40, 60), Color32(TColor(14740468)));
    testscreens::Save(img, QStringLiteral("shape_panel"));
}
