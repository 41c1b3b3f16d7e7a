#pragma once

#include "claObject.h"

#include <QString>

class TStringList;

// Reads a language file: an INI file with [VERSION] VERSION=1 and the sections [STRINGS] and
// [ERRORS], whose lines "key=text" count from 0 in file order (the keys only enumerate them).
// Thread contract: one thread at a time.
class TJOVFileLanguage : public TObject
{
public:
    QString Filename() const { return FFilename; }
    void SetFilename(const QString &value) { FFilename = value; }

    // Appends the [STRINGS] texts to AStlString and the [ERRORS] texts to AStlError (the lists are
    // not emptied first). False when the file is not there, or, after an error box, when the
    // program may not read it as its own (another account could have changed it), when it cannot
    // be read, when its version is not 1 or when a section holds no texts.
    bool ReadLanguage(TStringList *AStlString, TStringList *AStlError);

private:
    QString FFilename;
};
