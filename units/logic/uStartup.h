#pragma once

// What the main routine reads from its own command line before any window exists.
//
// Thread contract: main thread only.

#include <QString>
#include <QStringList>

struct TCommandLineSwitches
{
    bool Trace = false; // "-TRACE": the debug trace channel opens
    bool DBLog = false; // "-DBLOG": the SQL log opens
    QString Image;      // the last argument that is not a switch
};

// Walks the arguments (without the program) once, in order: an argument that does not begin with
// "-" becomes the image (the last one wins); switches are compared without regard to case; any
// other argument beginning with "-" is ignored.
TCommandLineSwitches ScanCommandLine(const QStringList &args);

// The fixed instance name of JOVSystem for the single-instance guard.
QString JOVSystemInstanceName();
