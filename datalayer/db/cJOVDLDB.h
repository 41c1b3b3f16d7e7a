#pragma once

// The image catalogue as one object: one facade connection, the check of the schema version, and
// the readers and writers that work on that connection.
//
// Every thread that touches the catalogue (the catalogue query on the main thread, its loader
// threads, the write worker's thread, the filter's value cache) makes its own TJOVDLDB from the
// data-layer options; nothing of a TJOVDLDB is shared between threads.
//
// The writers are made here with these constructors (their own headers hold the classes):
//   TJOVDLDBWorker(TZQGeneralDB *ACon)                        then SetDBProtocol(DBProtocol)
//   TJOVDLDBWorkerKeywords(TZQGeneralDB *ACon, TJOVDLDBWorker *AWorker,
//                          TJOVDLDBKeywords *AKeywords, const TJOVDLOptionen *AOptionen)
// All pointers handed to them are not owned by them.
//
// Thread contract: one object and everything it owns belong to the thread that created it.

#include "claObject.h"
#include "uZQGeneralDBDriver.h"

#include <QString>

#include <exception>
#include <memory>

class TJOVDLDBCatalogs;
class TJOVDLDBImage;
class TJOVDLDBImageList;
class TJOVDLDBKeywords;
class TJOVDLDBTree;
class TJOVDLDBWorker;
class TJOVDLDBWorkerKeywords;
class TJOVDLOptionen;
class TZQGeneralDB;

class TJOVDLDB : public TObject
{
public:
    // AOptionen: not owned, may be null (Connect then answers 3). Creates the facade, the readers
    // (the catalogue reader's User is the options' DBUser) and the writers (the writer's protocol
    // is the options' DBProtocol).
    explicit TJOVDLDB(const TJOVDLOptionen *AOptionen);
    ~TJOVDLDB() override; // frees the writers first, the facade last
    TJOVDLDB(const TJOVDLDB &) = delete;
    TJOVDLDB &operator=(const TJOVDLDB &) = delete;

    // 0 usable catalogue (schema version 4), 1 no version table (or a protocol whose system
    // tables are unknown), 2 other schema version (an empty version table included), 3 no options
    // or not connected afterwards. The connection stays open for 0, 1 and 2. Exceptions of the
    // facade (driver gdNone, already connected, refused login) pass to the caller.
    int Connect(TZQGeneralDBDriver ADriver, const QString &AConnectionString);
    void DisConnect();
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    bool Connected() const;

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    TZQGeneralDB *Con() const { return FCon.get(); }
    TJOVDLDBCatalogs *Catalogs() const { return FCatalogs.get(); }
    TJOVDLDBImage *Image() const { return FImage.get(); }
    TJOVDLDBImageList *ImageList() const { return FImageList.get(); }
    TJOVDLDBKeywords *Keywords() const { return FKeywords.get(); }
    TJOVDLDBTree *Tree() const { return FTree.get(); }
    TJOVDLDBWorker *Worker() const { return FWorker.get(); }
    TJOVDLDBWorkerKeywords *WorkerKeywords() const { return FWorkerKeywords.get(); }

private:
    // The version table's MAJORDB; -1 when there is no version table, 1 when it has no row.
    int CheckDBVersion();

    const TJOVDLOptionen *FOptionen; // not owned
    std::unique_ptr<TZQGeneralDB> FCon;
    std::unique_ptr<TJOVDLDBCatalogs> FCatalogs;
    std::unique_ptr<TJOVDLDBImage> FImage;
    std::unique_ptr<TJOVDLDBImageList> FImageList;
    std::unique_ptr<TJOVDLDBKeywords> FKeywords;
    std::unique_ptr<TJOVDLDBTree> FTree;
    std::unique_ptr<TJOVDLDBWorker> FWorker;
    std::unique_ptr<TJOVDLDBWorkerKeywords> FWorkerKeywords;
};

// Whether the error says that the catalogue's tables (or its whole database) are not there, as
// after the catalogue was deleted: MariaDB's "no such table" (1146) and "unknown database" (1049),
// ODBC's SQLSTATE 42S02, Firebird's SQL code -204. Any other exception answers false.
bool CatalogueTablesMissing(const std::exception &AError);
