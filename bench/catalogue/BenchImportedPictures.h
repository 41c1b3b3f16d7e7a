#pragma once

// The stored pictures of a real import: the camera JPEGs imported through the program's write
// worker into a catalogue of their own, and what the import stored for each read back, so that a
// benchmark's catalogue can be seeded with pictures of the sizes (and so the places in the rows)
// a real catalogue has.

#include "catalogue_seed.h"

#include <QString>

#include <vector>

class TJOVDLOptionen;

namespace benchcatalogue {

// Imports the JPEGs of AFolder (picture sizes and qualities from AOptions, the program's settings)
// and gives what was stored for each, in import order; empty, with the reason printed, when the
// server is not there or nothing was imported.
std::vector<testcat::TCatalogueSeed::TPictures> ImportedPictures(const QString &AFolder,
                                                                 const TJOVDLOptionen &AOptions);

// Prints the sizes of the pictures: smallest, median, largest and mean of each kind, and the
// storage they take for AImages images that have them in turn.
void PrintPictureSizes(const std::vector<testcat::TCatalogueSeed::TPictures> &APictures,
                       int AImages);

} // namespace benchcatalogue
