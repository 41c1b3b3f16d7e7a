// The reason a failed task shows: one plain line, whose parts (what failed, then why) stay apart,
// in the server's own words without the driver's tags.

#include "cJOVDLWorkerTrace.h"

#include "claADOException.h"
#include "claJPEGImage.h"
#include "testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(WorkerFailureReason, EnginesTextOfSeveralLinesStaysApartOnOneLine)
{
    struct Case
    {
        const char *Raised;
        const char *Shown;
    };
    const Case cases[] = {
        {"I/O error during \"write\" operation for file \"/daten/jov.fdb\"\n"
         "Error while writing to file\nNo space left on device",
         "Die Datenbank kann nicht schreiben: Auf dem Datenträger ist kein Platz mehr frei (I/O "
         "error during \"write\" operation for file \"/daten/jov.fdb\": Error while writing to "
         "file: No space left on device)"},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_IMAGE\"\r\n"
         "Problematic key value is (\"IDENTIFIER\" = 'x')",
         "Die Datenbank hat die Änderung abgelehnt: violation of PRIMARY or UNIQUE KEY constraint "
         "\"PK_IMAGE\": Problematic key value is (\"IDENTIFIER\" = 'x')"},
        // The driver's tags before the server's words (the driver alone, then with the server's
        // version, then the driver manager's) are left out; brackets of the server's own stay.
        {"[ma-3.1.21]Duplicate entry 'x' for key 'PRIMARY'",
         "Die Datenbank hat die Änderung abgelehnt: Duplicate entry 'x' for key 'PRIMARY'"},
        {"[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Bewertungen sind gesperrt: [Regel 7] seit Mai",
         "Die Datenbank hat die Änderung abgelehnt: Bewertungen sind gesperrt: [Regel 7] seit "
         "Mai"},
        {"[unixODBC][Driver Manager]Function sequence error",
         "Die Datenbank hat die Änderung abgelehnt: Function sequence error"},
        {"[ma-3.1.15][10.11.19-MariaDB]Got error 28 \"No space left on device\" from storage "
         "engine",
         "Die Datenbank kann nicht schreiben: Auf dem Datenträger ist kein Platz mehr frei (Got "
         "error 28 \"No space left on device\" from storage engine)"},
        {"[Regel 7] Bilder sind gesperrt",
         "Die Datenbank hat die Änderung abgelehnt: [Regel 7] Bilder sind gesperrt"},
    };
    // The first is the embedded engine's text of a write to a full disk, as it gives it.
    for (const Case &c : cases)
        EXPECT_EQ(WorkerFailureReason(EDatabaseError(QString::fromUtf8(c.Raised))),
                  QString::fromUtf8(c.Shown));
}

// A photo the import or export reads that another account swapped for something else than a file
// (a link to a device, a named pipe): the task tells what stands in the photo's place.
TEST(WorkerFailureReason, APhotoThatIsNoLongerAFileIsToldWithWhatStandsThere)
{
    struct Case
    {
        const char *Name;
        const char *Target; // empty: a named pipe
        const char *Shown;
    };
    const Case cases[] = {
        {"device.jpg", "/dev/zero",
         "Die Datei lässt sich nicht lesen: An Stelle der Datei steht ein Gerät; sie wird weder "
         "gelesen noch beschrieben."},
        {"pipe.jpg", "",
         "Die Datei lässt sich nicht lesen: An Stelle der Datei steht eine benannte Pipe (FIFO); "
         "sie wird weder gelesen noch beschrieben."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray name = QFile::encodeName(testenv::TempFolder() + QLatin1String(c.Name));
        ASSERT_EQ(*c.Target ? ::symlink(c.Target, name.constData())
                            : ::mkfifo(name.constData(), 0600),
                  0);
        TJPEGImage photo;
        try {
            photo.LoadFromFile(QFile::decodeName(name));
            ADD_FAILURE() << "read";
        } catch (const std::exception &e) {
            EXPECT_EQ(WorkerFailureReason(e).toStdString(), c.Shown);
        }
    }
}

} // namespace
