#pragma once

// File names made from a user's text (a title, a typed name, a task's name) are bounded in the
// bytes the file system stores, not in characters: a name of 130 "ü" has 260 bytes. A cut falls
// between two characters as the user sees them, never inside a surrogate pair or between a letter
// and its combining marks, and leaves room for the extension and any suffix the caller adds
// (" (2)", ".jpg"), so that every name the caller may try fits.
//
// Thread contract: any thread (no shared state).

#include <QString>

// The longest name a Linux file system stores (NAME_MAX).
constexpr int kMaxFileNameBytes = 255;

// How many bytes AName takes as a file name (the bytes FileNameBytes gives).
int FileNameByteCount(const QString &AName);

// The longest name the file system of AFolder stores, at most kMaxFileNameBytes; that bound when
// the folder cannot be asked.
int FileNameMaxBytes(const QString &AFolder);

// The longest start of AText, ending between two whole characters, that takes at most AMaxBytes
// bytes as a file name. Empty when not even its first character fits.
QString CutToFileNameBytes(const QString &AText, int AMaxBytes);

// AStem cut so that AStem + ATail takes at most AMaxBytes bytes, then ATail appended. ATail (the
// suffix and extension the caller adds) is kept whole; the cut stem may be empty. A tail that
// leaves no room at all is not kept: the whole text is cut then.
QString BoundFileName(const QString &AStem, const QString &ATail,
                      int AMaxBytes = kMaxFileNameBytes);
