#pragma once

#include "claObject.h"

#include <QString>

class TJOVOptionenData;
class TJOVOptionenDataJOV;
class TJOVOptionenDataODBC;
class TJOVOptionenDataFavoritList;

// Reads and writes the option files. Each operation opens and closes its own INI file object.
// Every reader and writer except the favourites' returns false after an exception, which goes to
// the logger and is not raised again; the sets keep what was read before the failure.
// Thread contract: main thread.
class TJOVFileOptionen : public TObject
{
public:
    // The GEN, JOV or ADM keys, chosen by the class of AData.
    bool ReadOptionen(const QString &AFileName, TJOVOptionenData *AData);
    // The connection-string templates of "odbc.ini".
    bool ReadODBC(const QString &AFileName, TJOVOptionenDataODBC *AData);
    // The value lists of "listen.ini"; a section with entries replaces the built-in list.
    bool ReadLists(const QString &AFileName, TJOVOptionenDataJOV *AData);
    // The GEN set writes [DATENBANK] PROTOKOLL; the JOV and ADM sets write nothing here.
    bool WriteOptionen(const QString &AFileName, TJOVOptionenData *AData);
    // The main program's start and pin settings, into AData's own settings file.
    bool WriteJOVConfig(TJOVOptionenDataJOV *AData);
    // The nine overlay layouts, into AData's own settings file.
    bool WriteJOVOverlayConfig(TJOVOptionenDataJOV *AData);

    // "favorits.ini": these two let exceptions reach the caller.
    // Empties the list, then takes every valid favourite of the file in file order.
    bool ReadFavorits(const QString &AFileName, TJOVOptionenDataFavoritList *AData);
    // Makes the file hold exactly the favourites of the list.
    bool WriteFavorits(const QString &AFileName, TJOVOptionenDataFavoritList *AData);
};
