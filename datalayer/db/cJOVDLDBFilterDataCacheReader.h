#pragma once

// The filter value cache's catalogue reader: its own TJOVDLDB, made on the filter thread when the
// cache connects.
//
// Thread contract: belongs to the filter thread.

#include "cJOVDLFilterDataCache.h"

#include <memory>

class TJOVDLDB;

class TJOVDLDBFilterDataCacheReader : public TJOVDLFilterDataCacheReader
{
public:
    TJOVDLDBFilterDataCacheReader();
    ~TJOVDLDBFilterDataCacheReader() override;

    // A new catalogue object over AOptionen (not owned), connected with the options' driver.
    int ConnectDB(const TJOVDLOptionen *AOptionen, const QString &AODBC) override;
    void DisConnectDB() override;
    bool SelectImageKeywords(int AID, TJOVDLKeywordList *AKeywords) override;
    bool SelectImageOwner(int AID, QString &AOwner) override;
    bool SelectImageKamera(int AID, QString &AManufakturer, QString &AModel) override;
    bool SelectImageAverageLightness(int AID, int &ALightness) override;
    bool SelectImageSize(int AID, int &AWidth, int &AHeight) override;

    TJOVDLDB *DB() const { return FDB.get(); }

private:
    bool IsConnected() const;

    std::unique_ptr<TJOVDLDB> FDB;
};
