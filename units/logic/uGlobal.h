#pragma once

// Small checks shared by the program's dialogs and commands.
//
// Thread contract: any thread (no shared state).

#include <QString>

// True for a non-empty name that holds none of the characters " * / : < > ? \ | (so it can be
// used as one file-name component on every system the catalogue's users work with).
bool CheckFileName(const QString &AName);

// The last component of a typed name: whatever folders the text names are dropped, so that a
// name never leads the file out of the folder the user chose. Empty for ".", ".." and empty text.
QString OneFileNameComponent(const QString &AName);

// A language text filled with its values; a text whose directives do not fit the values (a
// translator's slip) is shown as it stands rather than failing the command.
#include <QVariantList>
QString FormatText(const QString &AText, const QVariantList &AArgs);

// Where a catalogue lies, as the status bar names it: "host/database" for a catalogue on a server.
// A catalogue file opened without a server (its database a full path, its host empty or this
// machine) is named by its path alone; a file on another machine's server reads "host:path".
QString CatalogueLocation(const QString &AHost, const QString &ADatabase);
