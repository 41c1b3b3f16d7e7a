// The reason a failed task shows: one plain line, whose parts (what failed, then why) stay apart.

#include "cJOVDLWorkerTrace.h"

#include "claADOException.h"

#include <gtest/gtest.h>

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
        {"[ma-3.1.21]Duplicate entry 'x' for key 'PRIMARY'",
         "Die Datenbank hat die Änderung abgelehnt: [ma-3.1.21]Duplicate entry 'x' for key "
         "'PRIMARY'"},
    };
    // The first is the embedded engine's text of a write to a full disk, as it gives it.
    for (const Case &c : cases)
        EXPECT_EQ(WorkerFailureReason(EDatabaseError(QString::fromUtf8(c.Raised))),
                  QString::fromUtf8(c.Shown));
}

} // namespace
