// JOVSystem as a process: a number typed into the export dialog's size field by real keys is the
// size the exported photo gets.
//
// Pictures: build/screens/programs_<case>_*.png.

#include "programs_fixture.h"

#include <QColor>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <iostream>

using namespace desk;
using namespace programs;

namespace {

// The export dialog, from the top left of its client area: the choice "Feste Länge der langen
// Seite", its length field (the digits, left of the unit) and "Exportieren".
const QPoint kFixLongChoice(501, 90);
const QPoint kFixLongField(577, 113);
const QPoint kExportButton(540, 377);

// A photo of 1200 x 800 pixels in many colours (a camera photo's size, seen on the screen as a
// photo), written as JPEG; false when it could not be written.
bool WritePhoto(const QString &AFile)
{
    QImage picture(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 1199, y * 255 / 799, (x / 7 + y / 5) % 256));
    return picture.save(AFile, "JPEG", 90);
}

// The user chooses "Feste Länge der langen Seite" in the export dialog, clicks into the length
// field, deletes its digits (Ctrl+A, Backspace), types 6, 0, 0 and exports into the pictures
// folder the dialog offers: the exported photo's long side is 600 pixels, as typed (not the 10000
// of the largest size the field once jumped to while the digits were typed).
TEST_F(Programs, JOVSystemExportsAResizedPhotoWithTheLengthTyped)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Urlaub"));
    // The dialog offers the user's pictures folder at first: the export goes there.
    const QString target = FHome->MakeFolder(QStringLiteral("Pictures"));
    ASSERT_FALSE(photos.isEmpty());
    ASSERT_FALSE(target.isEmpty());
    const QString made = FFolder + QStringLiteral("/strand.jpg");
    ASSERT_TRUE(WritePhoto(made));
    ASSERT_TRUE(FHome->CopyIn(made, photos + QStringLiteral("/strand.jpg")));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/strand.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    ASSERT_TRUE(StartFolderImport(*program, window));

    // The catalogue tree (Ctrl+Tab in the side panel), its first row marked; then "Ohne
    // Fotoalbum", the row below it, lists the imported photo, shown in the middle. The import
    // runs behind: the row is clicked again until the photo is there.
    const QRect tree = FolderTreeOf(window);
    ASSERT_TRUE(Activate(window));
    TTreeMark folder;
    ASSERT_TRUE(
        WaitFor([&] { return (folder = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 20000, 250))
        << "the tree marks no folder";
    // A click on the marked folder puts the focus into the side panel.
    ASSERT_TRUE(Click(QPoint(folder.Left + 20, folder.Top + 8)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab")));
    TTreeMark first;
    ASSERT_TRUE(WaitFor(
        [&] {
            first = TreeMarkOf(Screenshot(), tree);
            return first.Top >= 0 && first.Top != folder.Top;
        },
        20000, 250))
        << "the catalogue tree's first row is not marked";
    const QPoint withoutAlbum(first.Left + 23, first.Top + kTreeRow + 9);
    const QRect middle = CentreOf(window);
    const int empty = ColourCount(Screenshot(), middle);
    ASSERT_TRUE(WaitFor(
        [&] {
            Click(withoutAlbum);
            return WaitFor(
                [&] {
                    const int colours = ColourCount(Screenshot(), middle);
                    return colours > kPhotoColours && colours > 4 * empty;
                },
                3000, 250);
        },
        60000, 0))
        << "the imported photo does not show under \"Ohne Fotoalbum\"";
    Screenshot(FName + QStringLiteral("_catalogue"));

    // Bildliste › Aktuelles Bild › Exportieren … (the last entry of the submenu).
    ASSERT_TRUE(
        ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                       {QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 dialog = WaitForBox(*program, window, 10000);
    ASSERT_NE(dialog, 0u) << "no export dialog";
    ASSERT_TRUE(WindowName(dialog).contains(QStringLiteral("exportieren")))
        << WindowName(dialog).toStdString();
    ASSERT_TRUE(Activate(dialog));
    const QPoint at = ClientGeometry(dialog).topLeft();
    ASSERT_TRUE(Click(at + kFixLongChoice));
    ASSERT_TRUE(Click(at + kFixLongField));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Key(QStringLiteral("BackSpace")));
    for (const char *digit : {"6", "0", "0"})
        ASSERT_TRUE(Key(QLatin1String(digit)));
    Screenshot(FName + QStringLiteral("_typed"));
    ASSERT_TRUE(Click(at + kExportButton));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(dialog); }, 10000))
        << "the export dialog stayed open";
    // The box that tells the export is on its way.
    const quint64 told = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_queued"));
    ASSERT_NE(told, 0u) << "no box after the export dialog";
    ASSERT_TRUE(Confirm(*program, told));

    // The exported photo, read as soon as it decodes whole.
    QImage exported;
    QString name;
    const bool written = WaitFor(
        [&] {
            const QStringList files = QDir(target).entryList(QDir::Files);
            if (files.size() != 1)
                return false;
            name = files.front();
            QImageReader reader(target + QLatin1Char('/') + name);
            exported = reader.read();
            return !exported.isNull();
        },
        60000, 250);
    ASSERT_TRUE(written)
        << "no exported photo in " << target.toStdString() << ": "
        << QDir(target).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    std::cout << "[          ] exported " << name.toStdString() << ": " << exported.width() << " x "
              << exported.height() << std::endl;
    EXPECT_EQ(std::max(exported.width(), exported.height()), 600);
    EXPECT_EQ(std::min(exported.width(), exported.height()), 400);

    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the export"));
}

} // namespace
