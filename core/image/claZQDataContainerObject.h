#pragma once

// One entry of a TZQDataContainer's index: where an item's bytes lie in the concatenation of all
// volumes. Positions and lengths are 64-bit, so a container may grow past 2 GiB and 4 GiB.

#include "claObject.h"

#include <QString>
#include <QtGlobal>

class TZQDataContainerObject : public TObject
{
public:
    bool Compress() const { return FCompress; }
    void SetCompress(bool value) { FCompress = value; }
    QString Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &value) { FIdentifier = value; }
    // Stored bytes (after compression).
    qint64 Length() const { return FLength; }
    void SetLength(qint64 value) { FLength = value; }
    // Start of the stored bytes in the concatenation of all volumes.
    qint64 Position() const { return FPosition; }
    void SetPosition(qint64 value) { FPosition = value; }

private:
    bool FCompress = false;
    QString FIdentifier;
    qint64 FLength = 0;
    qint64 FPosition = 0;
};
