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

// The arguments with every path (an argument that does not begin with "-") made absolute against
// the given working folder; switches and absolute paths stay as they are. A later start resolves
// its paths in its own working folder before it hands them to the first process, whose working
// folder may be another one.
QStringList AbsoluteArguments(const QStringList &args, const QString &workingFolder);

// The fixed instance name of JOVSystem for the single-instance guard.
QString JOVSystemInstanceName();

// A message's text followed by the names it is about, one a line; a long list shows its first
// names and the number left out.
QString TextWithNames(const QString &AText, const QStringList &ANames);

// What a later start says when arguments did not reach the running program (it did not answer,
// or an argument cannot be handed over): the paths that were not opened. Switches are not
// counted; empty when only switches are left.
QString NotHandedOverText(const QStringList &ANotHandedOver);
