#pragma once

// Reads albums, meta-album documents and the name lists (authors, cameras, meta documents, users)
// of the catalogue. Every operation answers its "not connected" value without running a
// statement when the facade is not connected; facade exceptions pass to the caller.
//
// Thread contract: belongs to the thread of its TJOVDLDB.

#include "claObject.h"

#include <QString>

class TJOVDLDataFotoAlbum;
class TStringList;
class TZQGeneralDB;

class TJOVDLDBCatalogs : public TObject
{
public:
    explicit TJOVDLDBCatalogs(TZQGeneralDB *ACon); // not owned

    // Needs AData and an id above 0; fills name, description and the joined meta document (name
    // and data, empty for an ordinary album). False when there is no such album.
    bool SelectAlbumData(int AAlbumID, TJOVDLDataFotoAlbum *AData);
    // The album's meta id; -1 when not found, not a meta album or not connected.
    int SelectAlbumMetaID(int AAlbumID);
    bool SelectAutorNameList(TStringList *AData);
    // Empties AData (also when not connected), then one line per camera model:
    // maker + ATrenner + model. True when connected.
    bool SelectKameraModelList(TStringList *AData, const QString &ATrenner);
    // The document; empty when not found, not connected or the name is empty.
    QString SelectMetaData(const QString &AMetaName);
    // Number of albums using the document; 0 otherwise.
    int SelectMetaCountByName(const QString &AMetaName);
    int SelectMetaCountByID(int AMetaID);
    bool SelectMetaNameList(TStringList *AData);
    // AAkitv becomes User() when the list was read, empty when not; untouched when not connected.
    bool SelectUserNameList(TStringList *AData, QString &AAkitv);

    TZQGeneralDB *Con() const { return FCon; }
    // The configured database user name.
    const QString &User() const { return FUser; }
    void SetUser(const QString &AUser) { FUser = AUser; }

private:
    bool IsConnected() const;

    TZQGeneralDB *FCon; // not owned
    QString FUser;
};
