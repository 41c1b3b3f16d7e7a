#pragma once

// The values the filter thread needs but the views do not hold: the keyword captions, owner,
// camera, average lightness and size of an image, kept per image and kind once read. Catalogue
// values come through the cache's own catalogue connection (the reader below); folder values are
// read from the JPEG file itself (camera, size) or computed from its picture (lightness).
//
// Keys: a kind prefix, "-", and the image id in decimal or the file name ("KEYWORD-42",
// "KAMERA -/photos/a.jpg"), compared exactly, as Linux file names are.
//
// Thread contract: belongs to the filter thread; created, connected and used there only.

#include "cJOVDLFilterDataCacheItem.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class TJOVDLKeywordList;
class TJOVDLOptionen;
class TZQRastol;
class TZQStringList;

// The catalogue half of the cache: reads one image's values over its own connection. The catalogue
// component provides the implementation; each reader is used by one thread.
class TJOVDLFilterDataCacheReader : public TObject
{
public:
    // 0 when connected with the options' driver and the connection text; else the catalogue's
    // connect result (1 no version table, 2 other schema version, 3 no connection).
    virtual int ConnectDB(const TJOVDLOptionen *AOptionen, const QString &AODBC) = 0;
    virtual void DisConnectDB() = 0;
    // Each gives false when not connected or when the image has no such value.
    virtual bool SelectImageKeywords(int AID, TJOVDLKeywordList *AKeywords) = 0;
    virtual bool SelectImageOwner(int AID, QString &AOwner) = 0;
    virtual bool SelectImageKamera(int AID, QString &AManufakturer, QString &AModel) = 0;
    virtual bool SelectImageAverageLightness(int AID, int &ALightness) = 0;
    virtual bool SelectImageSize(int AID, int &AWidth, int &AHeight) = 0;
};

class TJOVDLFilterDataCache : public TObject
{
public:
    // AOptionen: not owned.
    explicit TJOVDLFilterDataCache(const TJOVDLOptionen *AOptionen);
    ~TJOVDLFilterDataCache() override;
    TJOVDLFilterDataCache(const TJOVDLFilterDataCache &) = delete;
    TJOVDLFilterDataCache &operator=(const TJOVDLFilterDataCache &) = delete;

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    // The catalogue reader; the cache owns it.
    void SetReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader);
    TJOVDLFilterDataCacheReader *Reader() const { return FReader.get(); }

    // 3 without options or reader; otherwise the reader's connect result (0 connected).
    int ConnectDB(const QString &AODBC);
    void DisConnectDB();
    void Clear();
    int Count() const;

    // Kinds other than keywords, owner, camera, lightness and size give no value.
    // Catalogue mode: a stored value that is known, else the catalogue's (none for kinds the
    // catalogue does not give), stored unless the key already exists.
    QVariant Get(std::int32_t AID, TJOVFilterValueTyp ADataTyp);
    // Folder mode: a stored value that is known; else camera and size from the file's EXIF data and
    // header, the average lightness from its picture; keywords and owner are only looked up.
    QVariant Get(const QString &AFilename, TJOVFilterValueTyp ADataTyp);

    // The key prefix of a value kind.
    static QString KeyPrefix(TJOVFilterValueTyp ADataTyp);
    // Average lightness of a JPEG file's picture drawn 500 pixels high; -1 when the conversion
    // fails; an invalid variant when the file cannot be loaded or has no picture.
    QVariant LoadImage(const QString &AFilename);

private:
    bool Lookup(const QString &AKey, QVariant &AValue) const;
    void Store(const QString &AKey, const QVariant &AValue);
    QVariant ReadCatalogue(std::int32_t AID, TJOVFilterValueTyp ADataTyp);
    QVariant ReadFile(const QString &AFilename, TJOVFilterValueTyp ADataTyp);

    const TJOVDLOptionen *FOptionen;                      // not owned
    std::unique_ptr<TZQStringList> FList;                 // owns the cache items
    std::unique_ptr<TJOVDLFilterDataCacheReader> FReader; // owned
    std::unique_ptr<TZQRastol> FRastol;                   // owned
};
