/*
 * Starts the general option set with the private temporary folder as PathTemp.
 */
#include "claJOVOptionenDataGEN.h"

#include "uFiles.h"

TJOVOptionenDataGEN::TJOVOptionenDataGEN()
{
    FPathTemp = GetPrivateTempFolder();
}
