// The developer test window offscreen: its scroll bars keep one position, "Init" sets 0, 100
// and 10; on its database page it connects to a real SQLite file, reads the version row, the size
// of a column as a stream and the statement's parameters, reports a failed connection, and
// switches the worker to read-only.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claJOVScrollbar.h"
#include "claStdCtrls.h"
#include "claZQGeneralDB.h"
#include "dlgTest.h"
#include "screens.h"
#include "testenv.h"
#include "uZQGeneralDBDriver.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

TEST(DeveloperTestWindow, ScrollbarsKeepOnePosition)
{
    // This page gets by without a worker, so the second argument is null here. The database test
    // below passes a real one.
    TfrmTest dlg(nullptr, nullptr);
    dlg.Show();
    EXPECT_EQ(dlg.OwnHorizontal()->Max(), 100);
    EXPECT_EQ(dlg.OwnHorizontal()->PageSize(), 10);
    // The order is minimum, maximum, page size, position. One call must reach the own and the
    // standard bars alike, so the position 50 is read back from one of each kind.
    dlg.SetScrollValues(0, 200, 20, 50);
    EXPECT_EQ(dlg.OwnVertical()->Position(), 50);
    EXPECT_EQ(dlg.StdHorizontal()->value(), 50);
    // 120 lies above the starting maximum of 100. A bar still on the old range would stop at 100,
    // so this also proves that the new range arrived.
    dlg.StdVertical()->setValue(120);
    EXPECT_EQ(dlg.OwnHorizontal()->Position(), 120);
    EXPECT_EQ(dlg.OwnVertical()->Position(), 120);
    EXPECT_EQ(dlg.StdHorizontal()->value(), 120);
    // Both the range and the position have to go back: the maximum from 200 to 100, the position
    // from 120 to 0.
    dlg.InitScrollbars();
    EXPECT_EQ(dlg.OwnHorizontal()->Max(), 100);
    EXPECT_EQ(dlg.StdVertical()->value(), 0);
    QApplication::processEvents();
    testscreens::Save(&dlg, QStringLiteral("dlgTest"));
}

TEST(DeveloperTestWindow, DatabasePage)
{
    // A real SQLite file with a version row and a picture column.
    const QString file = testenv::TempFolder() + QStringLiteral("test db.sqlite");
    {
        // An empty file is enough, as SQLite treats it as a new database without tables.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        // The setup connection lives in its own block, so it is closed and gone before the window
        // opens the same file.
        TZQGeneralDB setup;
        setup.SetDriver(gdSQLite);
        setup.Connect(file);
        ASSERT_TRUE(setup.Connected());
        setup.ExecSQL(
            QStringLiteral("CREATE TABLE JOV_VERSION (MAJORDB INTEGER, MINORDB INTEGER)"));
        setup.ExecSQL(QStringLiteral("INSERT INTO JOV_VERSION VALUES (4, 2)"));
        setup.ExecSQL(QStringLiteral("CREATE TABLE BILD (ID INTEGER, DATEN BLOB)"));
        // randomblob(1234) makes a value of exactly 1234 bytes, the size the log must name further
        // down.
        setup.ExecSQL(QStringLiteral("INSERT INTO BILD VALUES (1, randomblob(1234))"));
        setup.DisConnect();
    }
    // Options, worker and window are destroyed in reverse order, so each pointer handed on here
    // outlives its user.
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options);
    TfrmTest dlg(nullptr, &worker);
    dlg.Show();
    dlg.Pages()->SetActivePageIndex(1);

    dlg.Driver()->SetItemIndex(1);
    // No file of this name was made above. Connecting must report a failure, not quietly create an
    // empty database.
    dlg.ConnectionString()->SetText(testenv::TempFolder() + QStringLiteral("fehlt.sqlite"));
    dlg.ConnectClick();
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Datenbankverbindung konnte nicht hergestellt werden"));

    dlg.ConnectionString()->SetText(file);
    dlg.ConnectClick();
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Datenbankverbindung wurde hergestellt"));
    dlg.VersionClick();
    dlg.SQLText()->SetText(QStringLiteral("SELECT DATEN FROM BILD WHERE ID = 1"));
    dlg.FieldName()->SetText(QStringLiteral("DATEN"));
    dlg.StreamClick();
    // A parameter has a colon on both sides. The :Y: inside the quoted text must not count, which
    // leaves ID and NAME: two parameters, not three.
    dlg.SQLText()->SetText(
        QStringLiteral("SELECT * FROM BILD WHERE ID = :ID: AND 'x:Y:' <> :NAME:"));
    dlg.ParamsClick();
    // The log is read once after three clicks, so each click must add its lines and keep the
    // earlier ones.
    const QString log = dlg.Log()->Text();
    EXPECT_TRUE(log.contains(QStringLiteral("Version 4.2"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Spalte DATEN: 1234 Bytes"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Parameter: 2"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  ID = 1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  NAME = 2"))) << log.toStdString();
    QApplication::processEvents();
    testscreens::Save(&dlg, QStringLiteral("dlgTest_datenbank"));

    // Checked before the click too, so that the change can only come from ReadOnlyClick.
    EXPECT_TRUE(worker.DBWritable());
    dlg.ReadOnlyClick();
    EXPECT_FALSE(worker.DBWritable());
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Datenbank ist nun nicht mehr beschreibar"));
}

} // namespace
