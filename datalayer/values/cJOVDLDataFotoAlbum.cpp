/*
 * Traces the creation and destruction of an album object; its strings need no setup.
 */
#include "cJOVDLDataFotoAlbum.h"

#include "claTrace.h"

TJOVDLDataFotoAlbum::TJOVDLDataFotoAlbum()
{
    TTraceScope trace("Varnok.bpl", "TJOVDLDataFotoAlbum.Create");
}

TJOVDLDataFotoAlbum::~TJOVDLDataFotoAlbum()
{
    TTraceScope trace("Varnok.bpl", "TJOVDLDataFotoAlbum.Destroy");
}
