// The tool bars of JOVSystem as the user sees them on the screen: each button shows the picture
// of the command it runs.
//
// Pictures: build/screens/programs_<case>_strip.png and _single.png.

#include "programs_fixture.h"
#include "toolpictures.h"
#include "uMainImages.h"

#include "claImageList.h"

#include <QHash>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using namespace desk;
using namespace programs;
using namespace mainimages;

namespace {

// A picture lies at most this far from the pixels where it is drawn (the mean channel difference;
// the screen shows the pictures pixel for pixel, another picture lies some tens away).
constexpr double kSamePicture = 6;

const char *CommandName(int AIndex)
{
    static const char *const names[imCount] = {"close",
                                               "connect",
                                               "disconnect",
                                               "meta data on",
                                               "meta data off",
                                               "name ascending",
                                               "name descending",
                                               "date ascending",
                                               "date descending",
                                               "filter ascending",
                                               "filter descending",
                                               "first image",
                                               "previous image",
                                               "next image",
                                               "last image",
                                               "rotate left",
                                               "rotate right",
                                               "zoom in",
                                               "zoom out",
                                               "zoom 100 %",
                                               "fit",
                                               "colour",
                                               "grey",
                                               "full screen",
                                               "slide show",
                                               "edit"};
    return AIndex >= 0 && AIndex < imCount ? names[AIndex] : "?";
}

// The command pictures, the enabled ones and their grey twins: pictures i and imCount + i show
// command i.
std::vector<QImage> CommandPictures()
{
    std::vector<QImage> pictures;
    for (const bool disabled : {false, true}) {
        const std::unique_ptr<TImageList> list = CreateMainImages(disabled);
        for (int i = 0; i < imCount; ++i)
            pictures.push_back(list->ToImage(i));
    }
    return pictures;
}

// The buttons of each bar from left to right, by the commands they run.
const std::vector<int> kMainBar = {imClose,        imConnect,       imDisconnect,    imMetaOn,
                                   imMetaOff,      imSortNameAsc,   imSortNameDesc,  imSortDateAsc,
                                   imSortDateDesc, imSortFilterAsc, imSortFilterDesc};
const std::vector<int> kViewBar = {
    imNavFirst, imNavPrev, imNavNext, imNavLast, imRotateLeft, imRotateRight, imZoomIn, imZoomOut,
    imZoom100,  imZoomFit, imColour,  imGray,    imFullScreen, imSlideShow,   imEdit};

// The row of the view tool bar in the area: a band of rows between rows of the sheet's own colour
// (the colour most of the area shows), as high as a button's picture and clear of the area's left
// and right edges (the header's lines are lower, the photos and the film strip higher or as wide as
// the area). Empty when there is none.
QRect ViewBarBand(const QImage &AScreen, const QRect &AArea)
{
    const QImage screen = AScreen.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = AArea.top(); y <= AArea.bottom(); y += 2)
        for (int x = AArea.left(); x <= AArea.right(); x += 2)
            ++counts[screen.pixel(x, y)];
    QRgb sheet = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            sheet = it.key();
        }
    QRect band;
    int top = -1, left = 0, right = 0;
    for (int y = AArea.top(); y <= AArea.bottom() + 1; ++y) {
        int first = -1, last = -1;
        if (y <= AArea.bottom())
            for (int x = AArea.left(); x <= AArea.right(); ++x)
                if (screen.pixel(x, y) != sheet) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        if (first >= 0) {
            if (top < 0) {
                top = y;
                left = first;
                right = last;
            }
            left = std::min(left, first);
            right = std::max(right, last);
            continue;
        }
        if (top >= 0) {
            const int height = y - top, width = right - left + 1;
            if (height >= 16 && height <= 34 && left > AArea.left() && right < AArea.right())
                // with room for the pictures' clear edges around their ink
                band = QRect(left - 16, top - 8, width + 32, height + 16);
            top = -1;
        }
    }
    return band;
}

// What the bar in the band shows against what its buttons run, as a table for the failure
// message; empty when every button shows its command's picture.
std::string Mismatches(const std::vector<toolpictures::TFound> &AShown,
                       const std::vector<int> &AExpected)
{
    std::string table;
    const std::size_t n = std::max(AShown.size(), AExpected.size());
    bool wrong = AShown.size() != AExpected.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int shown = i < AShown.size() ? AShown[i].Picture % imCount : -1;
        const int own = i < AExpected.size() ? AExpected[i] : -1;
        wrong = wrong || shown != own;
        table += std::to_string(i + 1) + " | runs \"" + CommandName(own) + "\" | shows \"" +
                 CommandName(shown) + "\"";
        if (i < AShown.size())
            table += " at " + std::to_string(AShown[i].TopLeft.x()) + "," +
                     std::to_string(AShown[i].TopLeft.y()) + ", distance " +
                     std::to_string(AShown[i].Distance);
        table += "\n";
    }
    return wrong ? table : std::string();
}

// JOVSystem shows a folder of photos, the film strip with its preview and then the single image:
// on the screen, the main tool bar and the view tool bar under the picture show, button by
// button from left to right, the picture of the command that the button runs (enabled or its
// grey twin).
TEST_F(Programs, JOVSystemToolBarsShowThePicturesOfTheirCommands)
{
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    const std::vector<QImage> pictures = CommandPictures();
    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/berg.jpg")});
    ASSERT_NE(window, 0u);
    const QRect client = ClientGeometry(window);
    // The photo fills the preview.
    EXPECT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250))
        << "the photo did not show";
    // The middle of the sheets in the middle, right of the navigation and left of the side
    // panels' tabs, below their own tabs and the picture's header.
    const QRect sheets(client.x() + client.width() * 5 / 16, client.y() + 120,
                       client.width() * 10 / 16, client.height() - 140);
    const QRect mainBar(client.x(), client.y() + kToolBarY - kToolButton / 2 - 2,
                        kSortButtonX + 5 * kToolButton + kToolButton / 2 + 4, kToolButton + 4);

    struct TView
    {
        const char *Name;
        bool Switch; // the tab "Einzelbild" is clicked first
    };
    QRect stripBar;
    for (const TView &view : {TView{"strip", false}, TView{"single", true}}) {
        SCOPED_TRACE(view.Name);
        if (view.Switch) {
            ASSERT_TRUE(Activate(window));
            ASSERT_TRUE(Click(client.topLeft() + QPoint(kSingleImageTabX, kCentreTabsY)));
        }
        // The bar is drawn where its sheet puts it (the single image's bar lies lower than the
        // film strip's).
        QImage screen;
        QRect viewBar;
        WaitFor(
            [&] {
                screen = Screenshot();
                viewBar = ViewBarBand(screen, sheets);
                return viewBar.isValid() && viewBar.top() != stripBar.top();
            },
            20000, 250);
        Screenshot(FName + QLatin1Char('_') + QLatin1String(view.Name));
        ASSERT_TRUE(viewBar.isValid()) << "no view tool bar under the picture";
        if (view.Switch) {
            ASSERT_NE(viewBar.top(), stripBar.top())
                << "the single image did not show: its tab did not take the click";
        }
        if (!view.Switch)
            stripBar = viewBar;
        for (const auto &[bar, band, expected] : {std::tuple{"main tool bar", mainBar, kMainBar},
                                                  std::tuple{"view tool bar", viewBar, kViewBar}}) {
            const std::vector<toolpictures::TFound> shown =
                toolpictures::PicturesAlong(screen, band, pictures, kSamePicture);
            double farthest = 0;
            for (const toolpictures::TFound &f : shown)
                farthest = std::max(farthest, f.Distance);
            std::cout << "[          ] " << view.Name << ", " << bar << ": " << shown.size()
                      << " pictures recognised, the farthest " << farthest << " away" << std::endl;
            const std::string table = Mismatches(shown, expected);
            EXPECT_TRUE(table.empty())
                << bar << " (" << band.x() << "," << band.y() << " " << band.width() << "x"
                << band.height() << ") shows other pictures than its commands':\n"
                << table;
        }
    }
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem"));
}

} // namespace
