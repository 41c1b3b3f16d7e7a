// JOVSystem's slide show as the user meets it after the full screen: a menu opened during the
// show stops it, and the photo menu's delete takes the photo the menu was opened on, which the
// question shows.
//
// Pictures: build/screens/programs_<case>_<step>.png.

#include "programs_fixture.h"
#include "toolpictures.h"
#include "uMainImages.h"

#include "claImageList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

using namespace desk;
using namespace programs;

namespace {

// The six photos of the folder, A.jpg to F.jpg, each a camera photo of its own.
const std::pair<const char *, const char *> kPhotos[] = {
    {"A.jpg", "camera/mei__Traveler_SX330Z.jpg"},
    {"B.jpg", "camera/mei__JVC_GR-DC2000.jpg"},
    {"C.jpg", "camera/mei__Minolta_DiMAGE_X.jpg"},
    {"D.jpg", "camera/mei__Casio_EX-S1.jpg"},
    {"E.jpg", "camera/mei__HP_PhotoSmart_735.jpg"},
    {"F.jpg", "camera/npm-exif-js__DSCN0614_small.jpg"},
};
constexpr int kPhotoCount = int(std::size(kPhotos));

// The mean channel difference of two pictures of the same size (every second pixel).
double Distance(const QImage &A, const QImage &B)
{
    if (A.size() != B.size() || A.isNull())
        return 255;
    const QImage a = A.convertToFormat(QImage::Format_RGB32);
    const QImage b = B.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
            n += 3;
        }
    return n ? sum / n : 255;
}

// The middle of the slide show button in the band of the screen (null when it is not there).
QPoint SlideShowButton(const QImage &AScreen, const QRect &ABand)
{
    const std::unique_ptr<TImageList> images = mainimages::CreateMainImages(false);
    const QImage picture = images->ToImage(mainimages::imSlideShow);
    const std::vector<toolpictures::TFound> found =
        toolpictures::PicturesAlong(AScreen, ABand, {picture}, 6);
    if (found.empty())
        return {};
    return found.front().TopLeft + QPoint(picture.width() / 2, picture.height() / 2);
}

class SlideShow : public Programs
{
protected:
    // The photo of the references the picture shows (-1 when none is clearly it).
    int Shown(const QImage &APicture) const
    {
        int best = -1;
        double nearest = 255, second = 255;
        for (int i = 0; i < int(FReferences.size()); ++i) {
            const double d = Distance(APicture, FReferences[std::size_t(i)]);
            if (d < nearest) {
                second = nearest;
                nearest = d;
                best = i;
            } else if (d < second) {
                second = d;
            }
        }
        return nearest < 3 && second > 3 * nearest + 3 ? best : -1;
    }
    QImage Preview() const { return ScreenPixels(FPreview); }
    // Waits until the preview shows a picture that stays (two looks alike) other than ABefore.
    QImage SettledPreview(const QImage &ABefore, int ATimeoutMs) const
    {
        QImage last, settled;
        WaitFor(
            [&] {
                const QImage now = Preview();
                if (!last.isNull() && Distance(now, last) < 0.5 &&
                    (ABefore.isNull() || Distance(now, ABefore) > 5))
                    settled = now;
                last = now;
                return !settled.isNull();
            },
            ATimeoutMs, 100);
        return settled;
    }

    // The photo the preview shows once it has stood still for half a second (-1: none did).
    int SettledIndex() const
    {
        int last = -2, settled = -1;
        QElapsedTimer since;
        WaitFor(
            [&] {
                const int now = Shown(Preview());
                if (now != last) {
                    last = now;
                    since.start();
                } else if (now >= 0 && since.elapsed() >= 500) {
                    settled = now;
                }
                return settled >= 0;
            },
            10000, 50);
        return settled;
    }

    QRect FPreview;
    std::vector<QImage> FReferences;
};

// The steps of the report: the film strip with photos A to F; Vollbild; a right click on the
// picture, Esc, Esc again; Diashow; a right click on the viewer while B shows; Aktuelles Bild ›
// Löschen; "Ja". The full screen's menu goes with the full screen; the show stops as the menu
// opens and stays on its photo; the question comes with that photo on the screen; that photo is
// deleted and every other one stays. Started again, the show stops at a left click.
TEST_F(SlideShow, AMenuOpenedDuringTheShowStopsItAndDeletesItsPhoto)
{
    const QString folder = FHome->MakeFolder(QStringLiteral("Bilder/Reise"));
    ASSERT_FALSE(folder.isEmpty());
    for (const auto &[name, source] : kPhotos)
        ASSERT_TRUE(FHome->CopyIn(TestData(QLatin1String(source)),
                                  folder + QLatin1Char('/') + QLatin1String(name)))
            << name;

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {folder + QStringLiteral("/A.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    const QRect client = ClientGeometry(window);
    // A part of the preview that neither the menu nor the question covers.
    FPreview = QRect(client.x() + 450, client.y() + 140, 250, 220);
    const QPoint picture = client.topLeft() + QPoint(760, 400);
    // Each photo as the preview shows it, stepped with the right arrow, then back to A.
    ASSERT_TRUE(Click(picture));
    QImage shown = SettledPreview(QImage(), 10000);
    FReferences.push_back(shown);
    for (int i = 1; i < kPhotoCount; ++i) {
        ASSERT_TRUE(Key(QStringLiteral("Right")));
        shown = SettledPreview(shown, 10000);
        ASSERT_FALSE(shown.isNull()) << kPhotos[i].first << " did not show";
        FReferences.push_back(shown);
    }
    ASSERT_TRUE(Key(QStringLiteral("Home")));
    ASSERT_TRUE(WaitFor([&] { return Shown(Preview()) == 0; }, 10000, 150))
        << "the photos are not told apart";

    // Vollbild by a double click on the picture; its menu by a right click; Esc, Esc again.
    ASSERT_EQ(desk::Run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(picture.x()),
                         QString::number(picture.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                         QStringLiteral("80"), QStringLiteral("1")},
                        Screen()->ToolEnv()),
              0);
    const quint64 full = WaitForBox(*program, window, 10000);
    ASSERT_NE(full, 0u) << "no full screen";
    ASSERT_TRUE(Click(FrameGeometry(full).center(), 3));
    quint64 fullMenu = 0;
    WaitFor(
        [&] {
            for (quint64 w : program->Windows())
                if (w != window && w != full)
                    fullMenu = w;
            return fullMenu != 0;
        },
        10000);
    ASSERT_NE(fullMenu, 0u) << "no menu over the full screen";
    Screenshot(FName + QStringLiteral("_full_menu"));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, 10000))
        << "the full screen's menu outlived it";
    Screenshot(FName + QStringLiteral("_escape"));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, 10000));

    // Diashow, by the button of the view tool bar under the preview; a right click on the viewer
    // as soon as B shows. (On a busy machine the click may still come after the show's next step.)
    const QPoint button =
        SlideShowButton(Screenshot(), QRect(client.x() + 300, client.y() + 640, 900, 100));
    ASSERT_FALSE(button.isNull()) << "no slide show button under the preview";
    ASSERT_TRUE(Click(button));
    ASSERT_TRUE(WaitFor([&] { return Shown(Preview()) > 0; }, 10000, 20))
        << "the show did not start";
    ASSERT_TRUE(Click(client.topLeft() + QPoint(900, 200), 3));
    const quint64 menu = WaitForBox(*program, window, 10000);
    ASSERT_NE(menu, 0u) << "no menu on the viewer";
    // The photo the menu was opened on: the show stops there and stands still under the menu.
    const int opened = SettledIndex();
    Screenshot(FName + QStringLiteral("_menu"));
    std::cout << "[          ] the menu opened over "
              << (opened >= 0 ? kPhotos[opened].first : "no photo told") << std::endl;
    ASSERT_TRUE(opened > 0 && opened < kPhotoCount - 1)
        << "the menu did not open over a photo the show would have left: " << opened;
    int later = opened;
    EXPECT_FALSE(WaitFor(
        [&] {
            later = Shown(Preview());
            return later != opened;
        },
        3000, 250))
        << "the show went on under the menu from " << opened << " to " << later;

    // Aktuelles Bild › Löschen (in folder mode: Ausschneiden, Kopieren, Löschen), then "Ja".
    for (const char *key : {"Down", "Right", "Down", "Down"})
        ASSERT_TRUE(Key(QLatin1String(key)));
    Screenshot(FName + QStringLiteral("_entry"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question before the delete";
    const QString text = BoxText(question);
    EXPECT_TRUE(text.contains(QStringLiteral("Soll das gezeigte Bild gelöscht werden?")))
        << text.toStdString();
    int asked = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            asked = Shown(Preview());
            return asked == opened;
        },
        5000, 250))
        << "the question came with " << asked << " on the screen";
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(Activate(question));
    ASSERT_TRUE(Key(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(question); }, 10000));
    QStringList others;
    for (int i = 0; i < kPhotoCount; ++i)
        if (i != opened)
            others << QLatin1String(kPhotos[i].first);
    EXPECT_TRUE(WaitFor(
        [&] { return QDir(folder).entryList(QDir::Files, QDir::Name).size() < kPhotoCount; },
        20000))
        << "nothing was deleted";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), others);

    // From A again, the show started once more stops at a left click on the picture.
    ASSERT_TRUE(Click(picture));
    ASSERT_TRUE(Key(QStringLiteral("Home")));
    ASSERT_TRUE(WaitFor([&] { return Shown(Preview()) == 0; }, 10000, 150));
    ASSERT_TRUE(Click(button));
    ASSERT_TRUE(WaitFor([&] { return Shown(Preview()) > 0; }, 10000, 20))
        << "the show did not start again";
    ASSERT_TRUE(Click(picture));
    const int clicked = SettledIndex();
    EXPECT_TRUE(clicked >= 0 && clicked < kPhotoCount - 1)
        << "the click came after the show's end: " << clicked;
    EXPECT_FALSE(WaitFor([&] { return Shown(Preview()) != clicked; }, 3000, 250))
        << "a left click did not stop the show";
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem"));
}

} // namespace
