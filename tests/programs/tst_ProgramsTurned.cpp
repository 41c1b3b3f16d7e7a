// JOVSystem as a process: the files it makes of photos show them as the program shows them. A
// camera held upright stores its portrait lying, with the EXIF tag 6: the photo index of a folder
// shows such photos upright, and so does the export of such a catalogue photo at another size,
// which carries no EXIF tag; a photo the user turned is exported as turned.
//
// Pictures: build/screens/programs_<case>_*.png.

#include "claJPEGImage.h"
#include "programs_fixture.h"
#include "turnedphotos.h"

#include <gtest/gtest.h>

using namespace desk;
using namespace programs;

namespace {

// The photo index dialog's "Speichern" (its further options folded, as it opens) and file name
// field, from the top left of its client area.
const QPoint kIndexSave(398, 349);
const QPoint kIndexName(300, 232);
// The export dialog's folder field, "Feste Länge der langen Seite" and "Exportieren".
const QPoint kExportFolder(300, 339);
const QPoint kExportFixLong(500, 91);
const QPoint kExportOK(540, 377);

// The picture of a JPEG file the program writes (whole, under its name); empty when none came.
TBitmap32 WrittenPicture(const QString &AFile)
{
    TBitmap32 picture;
    WaitFor(
        [&] {
            try {
                if (!QFileInfo::exists(AFile))
                    return false;
                TJPEGImage jpg;
                jpg.LoadFromFile(AFile);
                picture = jpg.Bitmap();
                return !picture.Empty();
            } catch (const std::exception &) {
                return false;
            }
        },
        30000, 250);
    return picture;
}

class TurnedPhotos : public Programs
{
protected:
    // A photo stored lying (EXIF tag 6) of the account's own at AFolder/AName.
    bool PutLyingPhoto(const QString &AFolder, const QString &AName, int AShade) const
    {
        const QString made = FFolder + QLatin1Char('/') + AName;
        return turnedphotos::WriteJpeg(made, 6, 6, AShade) &&
               FHome->CopyIn(made, AFolder + QLatin1Char('/') + AName);
    }
};

// A folder of two photos stored lying and one camera photo; Bildliste › Fotoindex …: the name ".."
// is refused with its reason, the sheet under the offered name shows both photos upright.
TEST_F(TurnedPhotos, JOVSystemIndexShowsPortraitsUpright)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Hoch"));
    ASSERT_FALSE(photos.isEmpty());
    ASSERT_TRUE(PutLyingPhoto(photos, QStringLiteral("hoch1.jpg"), 0));
    ASSERT_TRUE(PutLyingPhoto(photos, QStringLiteral("hoch2.jpg"), 30));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              photos + QStringLiteral("/kamera.jpg")));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/kamera.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250))
        << "the folder's photo does not show";

    // Bildliste › Fotoindex …, its last entry.
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 dialog = WaitForBox(*program, window, 10000);
    ASSERT_NE(dialog, 0u) << "no photo index dialog";
    Screenshot(FName + QStringLiteral("_dialog"));
    const QPoint at = ClientGeometry(dialog).topLeft();

    ASSERT_TRUE(Click(at + kIndexName));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("..")));
    Screenshot(FName + QStringLiteral("_dots"));
    ASSERT_TRUE(Click(at + kIndexSave));
    quint64 box = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (quint64 w : program->Windows())
                if (w != window && w != dialog)
                    box = w;
            return box != 0;
        },
        10000))
        << "the name \"..\" was refused without a word";
    const QString told = BoxText(box);
    Screenshot(FName + QStringLiteral("_folder_name"));
    EXPECT_TRUE(told.contains(QStringLiteral("„..“ ist ein Ordner, keine Datei")))
        << told.toStdString();
    ASSERT_TRUE(Confirm(*program, box));
    ASSERT_TRUE(program->Windows().contains(dialog)) << "the dialog closed on the refusal";

    ASSERT_TRUE(Activate(dialog));
    ASSERT_TRUE(Click(at + kIndexName));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("index.jpg")));
    ASSERT_TRUE(Click(at + kIndexSave));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(dialog); }, 10000))
        << "the dialog did not close";

    const TBitmap32 sheet = WrittenPicture(photos + QStringLiteral("/index.jpg"));
    ASSERT_FALSE(sheet.Empty()) << "no photo index was written";
    QStringList seen;
    int upright = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string cell = turnedphotos::Seen(
            sheet, turnedphotos::DrawnBox(sheet, turnedphotos::IndexPictureArea(i)));
        seen << QString::fromStdString(cell);
        upright += cell == "upright";
    }
    EXPECT_EQ(upright, 2) << seen.join(QStringLiteral("; ")).toStdString();

    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the photo index"));
}

// A photo stored lying with the tag 6 goes into the own catalogue (Baum › Ordner importieren) and
// is listed under "Ohne Fotoalbum". Bild › Aktuelles Bild › Exportieren … with "Feste Länge der
// langen Seite": the file shows it upright. After Bild › Nach rechts drehen the next export shows
// it turned right, as the program then shows it.
TEST_F(TurnedPhotos, JOVSystemExportsACataloguePhotoAsShown)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Export"));
    const QString first = FHome->MakeFolder(QStringLiteral("Ausgabe/erst"));
    const QString turned = FHome->MakeFolder(QStringLiteral("Ausgabe/gedreht"));
    ASSERT_FALSE(photos.isEmpty() || first.isEmpty() || turned.isEmpty());
    ASSERT_TRUE(PutLyingPhoto(photos, QStringLiteral("hoch.jpg"), 0));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/hoch.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    const QRect client = ClientGeometry(window);
    // The tree on its pinned side panel, without its tool bar and scroll bar.
    const QRect tree(client.left() + 28, client.top() + 140, 266, client.height() - 200);
    TTreeMark shown;
    ASSERT_TRUE(
        WaitFor([&] { return (shown = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 20000, 250))
        << "the tree marks no folder";
    ASSERT_TRUE(StartFolderImport(*program, window));

    // The catalogue tree follows the folder tree's sheet (Ctrl+Tab with the focus in the side
    // panel); "Ohne Fotoalbum" stands below its first row, the date root.
    ASSERT_TRUE(Click(QPoint(shown.Left + 20, shown.Top + 8)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab")));
    TTreeMark root;
    ASSERT_TRUE(WaitFor(
        [&] {
            root = TreeMarkOf(Screenshot(), tree);
            return root.Top >= 0 && root.Top != shown.Top;
        },
        20000, 250))
        << "the catalogue tree's first row is not marked";
    const QPoint withoutAlbum(root.Left + 23, root.Top + 18 + 9);

    // Bild › Aktuelles Bild › Exportieren … (the last entry) once the imported photo is listed
    // and shown; the dialog's folder typed, "Feste Länge der langen Seite" at its preset.
    const auto exportTo = [&](const QString &ATarget, const QString &AStep) {
        quint64 dialog = 0;
        int tries = 0;
        WaitFor(
            [&] {
                // Listed afresh while the import has not yet stored the photo.
                if (tries++ > 0)
                    Click(withoutAlbum);
                if (!ChooseFromMenu(
                        *program, window, QStringLiteral("alt+i"),
                        {QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Return")}))
                    return false;
                dialog = WaitForBox(*program, window, 3000);
                return dialog != 0;
            },
            60000, 1000);
        Screenshot(FName + QStringLiteral("_dialog_") + AStep);
        EXPECT_NE(dialog, 0u) << "no export dialog";
        if (!dialog)
            return false;
        const QPoint at = ClientGeometry(dialog).topLeft();
        Click(at + kExportFolder);
        Key(QStringLiteral("ctrl+a"));
        EXPECT_TRUE(TypeText(ATarget + QLatin1Char('/')));
        Click(at + kExportFixLong);
        Screenshot(FName + QStringLiteral("_filled_") + AStep);
        Click(at + kExportOK);
        // The notice that the export is queued.
        quint64 notice = 0;
        WaitFor(
            [&] {
                for (quint64 w : program->Windows())
                    if (w != window && w != dialog)
                        notice = w;
                return notice != 0;
            },
            10000);
        EXPECT_NE(notice, 0u) << "no notice after the export";
        return notice != 0 && Confirm(*program, notice) &&
               WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, 10000);
    };

    ASSERT_TRUE(Click(withoutAlbum));
    ASSERT_TRUE(exportTo(first, QStringLiteral("first")));
    TBitmap32 picture = WrittenPicture(first + QStringLiteral("/hoch.jpg"));
    ASSERT_FALSE(picture.Empty()) << "no exported file";
    EXPECT_GT(picture.Height(), picture.Width());
    EXPECT_EQ(turnedphotos::Seen(picture), "upright");

    // Bild › Nach rechts drehen (below Aktuelles Bild and Nach links drehen).
    ASSERT_TRUE(
        ChooseFromMenu(*program, window, QStringLiteral("alt+i"),
                       {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    Screenshot(FName + QStringLiteral("_turned"));
    ASSERT_TRUE(exportTo(turned, QStringLiteral("turned")));
    picture = WrittenPicture(turned + QStringLiteral("/hoch.jpg"));
    ASSERT_FALSE(picture.Empty()) << "no exported file after the turn";
    EXPECT_EQ(turnedphotos::Seen(picture), "landscape, red top-right");

    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the exports"));
}

} // namespace
