#pragma once

// Names and paths as the program hands them to the system, the lowest part of the file layer: it
// asks the system nothing but a link's end and the working folder, and knows nothing of rights.
//
// Thread contract: any thread (no shared state).

#include <QByteArray>
#include <QString>

// Names from a folder listing are bytes; the program's texts are UTF-8. A name whose bytes are
// not UTF-8 (an old archive's Latin-1 "M\xfcnchen.jpg", "b_bad\xff\xfe.jpg") cannot be turned into
// a text that leads back to the same file. Such a name is kept apart from every real name: each
// byte that is not part of a UTF-8 sequence stands as the lone surrogate U+DC80 + (byte - 0x80),
// which no valid name ever holds. FileNameUsable tells such a name, so that nothing is done to
// the file under a name that is not its own (the bytes Qt would send name another file or none).
QString FileNameFromBytes(const QByteArray &bytes);
// The bytes a name stands for: FileNameFromBytes backwards (UTF-8 for every other name). A digest
// of a file's name is taken over these, so that two names that differ in their bytes differ.
QByteArray FileNameBytes(const QString &fileName);
// A path as every file call of the program hands it to the system: the bytes it stands for.
QByteArray Native(const QString &APath);
// AName in AFolder, with exactly one "/" between them.
QString JoinedPath(const QString &AFolder, const QString &AName);
// The path as the kernel reaches it (every link resolved); empty when it does not exist.
QString CanonicalPath(const QString &path);
// True when the file's own name (after its last "/") is a text, so that the file can be named to
// the user and stored under its name. The folders on its way may be kept under bytes that are not
// UTF-8: the program's file calls hand the system the bytes a path stands for, so the photos of
// such a folder are reached as themselves.
bool FileNameUsable(const QString &fileName);
// True when the whole path is a text: only such a path can leave the program as itself (to
// another program, a later start's hand-over, a settings file).
bool FilePathIsText(const QString &path);
// The name as the user reads it: every byte kept apart shows as "\uFFFD".
QString FileNameShown(const QString &fileName);
// Why a file with such a name cannot be shown or worked on, naming the file, in German.
QString FileNameUnusableText(const QString &fileName);

// The process's working folder under the bytes the system names it (a folder whose name is not
// UTF-8 is kept apart as in a listing); empty when unknown.
QString GetCurrentFolder();

// Path helpers ("/" is the delimiter): Include adds a trailing delimiter when there is none,
// Exclude removes every trailing one except a lone root "/".
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
QString ExtractFileName(const QString &path);
QString ExtractFilePath(const QString &path); // with trailing "/"
QString ExtractFileExt(const QString &path);  // with the dot, "" when none
QString ChangeFileExt(const QString &path, const QString &ext);
