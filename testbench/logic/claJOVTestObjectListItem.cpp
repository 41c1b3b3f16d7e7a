/*
 * Sets up the connection object's options and worker, and takes them down again where both classes
 * are complete types, as unique_ptr needs for deleting them.
 */
#include "claJOVTestObjectListItem.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerThreadDBDataMod.h"

TJOVTestObjectListItemDBConnection::TJOVTestObjectListItemDBConnection()
    : FOptionen(std::make_unique<TJOVDLOptionen>())
{
    FOptionen->SetLoadImageSize(1000);
    FOptionen->SetLoadThumbSize(200);
    FOptionen->SetCompressionImage(80);
    FOptionen->SetCompressionThumbnail(80);
    FOptionen->SetDBProtocol(QStringLiteral("mysql-5"));
    FWorkerDB = std::make_unique<TJOVDLWorkerThreadDBDataMod>();
    // The worker receives a plain pointer, so FOptionen must outlive it.
    FWorkerDB->SetOptionen(FOptionen.get());
}

TJOVTestObjectListItemDBConnection::~TJOVTestObjectListItemDBConnection()
{
    FWorkerDB.reset();
}
