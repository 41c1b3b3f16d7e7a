#pragma once

// TZQStreamCompressor: zlib compression of whole streams (zlib format, RFC 1950/1951).
//
// Streams are QIODevices; a device that is not open yet is opened (read for a source, read-write
// for a target). Thread contract: an instance belongs to one thread; instances share nothing.

#include "claObject.h"

class QIODevice;

class TZQStreamCompressor : public TObject
{
public:
    static constexpr int cMaxCompressionLevel = 9; // zlib's best compression

    // Level 0 (stored) to 9; default 9.
    int BZipCompressionLevel() const { return FBZipCompressionLevel; }
    void SetBZipCompressionLevel(int level) { FBZipCompressionLevel = level; }

    // Rewinds aSrc and appends all of it, compressed, to aDest at aDest's position.
    // False on any error (also for a level outside 0 to 9).
    bool CompressBZip(QIODevice *aSrc, QIODevice *aDest) const;
    // Empties aDest (see EmptyStream) and writes the decompressed content of aSrc, read from the
    // position aSrc has at the call, into it; aDest is left positioned at its start. False on any
    // error, also for data that ends before the compressed stream does.
    bool DecompressBZip(QIODevice *aSrc, QIODevice *aDest) const;

    // Makes a target stream empty and positioned at 0: a QBuffer loses its bytes, a file is
    // truncated. Other devices are only opened; their bytes are then written at their position.
    // False when the device cannot be opened or emptied.
    static bool EmptyStream(QIODevice *aStream);
    // Opens a device that is not open yet with the given mode; true when it is open afterwards.
    static bool EnsureOpen(QIODevice *aStream, int aMode);

private:
    int FBZipCompressionLevel = cMaxCompressionLevel;
};
