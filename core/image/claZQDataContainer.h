#pragma once

// TZQDataContainer: an append-only store of byte streams ("items") under text identifiers, kept in
// a chain of volume files of bounded size; its index is an XML element.
//
// Volumes: volume 0 is the base name with the extension ".jov", volume 1 ".b000", volume n (n >= 2)
// ".b" + (n - 1) in at least three digits. Every volume but the last holds exactly MaxFileSize
// bytes; an item's bytes run on across volume boundaries; volumes hold raw item bytes only.
//
// Index element (its own name is the caller's): attribute "maxfilesize", one child "ITEMS" with one
// child "Item" per item (attributes "compression", "length", "position", "identifier").
//
// Where the files go: a base name with a folder is used as given. A bare name (no folder) is placed
// in a fresh folder of its own inside the user's private temporary folder (never a fixed name in a
// folder that others can write); NewTempBaseFileName gives such a name to callers that want it
// first. DeleteContainerFiles removes the volumes (last first) and that folder.
//
// Streams are QIODevices: a source is read from its start (rewound when it can be); a target is
// emptied as TZQStreamCompressor::EmptyStream says and, on success, holds exactly the item's bytes
// and is positioned at its start.
//
// Thread contract: a container belongs to one thread; it has no locking.

#include "claObject.h"
#include "claZQDataContainerObject.h"

#include <QDomElement>
#include <QString>

#include <memory>
#include <vector>

class QFile;
class QIODevice;

enum TZQDataContainerStatus { dcvValid, dcvMaxFileSize, dcvXMLStruct, dcvXMLItemAttributes };

enum TZQDataContainerResult {
    dcrOk = 0,
    dcrNotValid = 1,  // the container's status is not dcvValid
    dcrNoStream = 2,  // no stream given
    dcrException = 3, // reading or writing failed, or a volume is missing or too short
    dcrIdentNotFound = 4,
    dcrCompression = 5, // compressing or decompressing failed
};

class TZQDataContainer : public TObject
{
public:
    // Used when the index asks for no size (0) or an unusable one.
    static constexpr qint64 cDefaultMaxFileSize = 50000000;

    // aData: the index element; a null element counts as one without "maxfilesize".
    TZQDataContainer(const QString &aFileName, const QDomElement &aData);
    ~TZQDataContainer() override;
    TZQDataContainer(const TZQDataContainer &) = delete;
    TZQDataContainer &operator=(const TZQDataContainer &) = delete;

    TZQDataContainerResult AddStream(const QString &aIdentifier, QIODevice *aStream,
                                     bool aCompress = false);
    TZQDataContainerResult GetStream(const QString &aIdentifier, QIODevice *aStream);
    // The entry at a position of the index (sorted by identifier, ignoring case); empty values
    // (empty text, 0, 0, false) outside the list.
    void GetItem(int aIndex, QString &aIdentifier, qint64 &aPosition, qint64 &aLength,
                 bool &aCompress) const;
    // Writes the index into aData (replacing its children); false for a null element or an error.
    bool WriteXML(QDomElement aData) const;
    // File name of a volume; empty when the container is not valid, has no base name (then every
    // add and get gives dcrException) or the number is negative.
    QString ContainerFileName(int aFileNumber) const;
    // -1 when not valid, 0 without items, else the number of volumes in use.
    int ContainerFileCount() const;
    // Deletes every volume in use, the last first, and the private folder made for a bare name.
    // True when nothing of the container is left.
    bool DeleteContainerFiles();

    // A base file name aName inside a fresh folder (mode 0700) of the private temporary folder;
    // empty when that folder cannot be made.
    static QString NewTempBaseFileName(const QString &aName);

    TZQDataContainerStatus Status() const { return FStatus; }
    qint64 MaxFileSize() const { return FMaxFileSize; }
    QString BaseFileName() const { return FBaseFileName; }
    QString AktivFileName() const { return FAktivFileName; }
    qint64 AktivFileSize() const { return FAktivFileSize; }
    int ItemCount() const { return int(FDataList.size()); }

private:
    using TEntry = std::unique_ptr<TZQDataContainerObject>;

    void ReadIndex(const QDomElement &aData);
    void ReadItems(const QDomElement &items);
    bool AddEntry(TEntry entry);
    const TZQDataContainerObject *FindEntry(const QString &aIdentifier) const;
    TZQDataContainerResult AppendBytes(QIODevice *source, qint64 &position, qint64 &length);
    TZQDataContainerResult ReadBytes(const TZQDataContainerObject &entry, QIODevice *target);
    bool OpenActiveVolume(QFile &file) const;

    TZQDataContainerStatus FStatus = dcvValid;
    qint64 FMaxFileSize = cDefaultMaxFileSize;
    QString FBaseFileName;
    QString FAktivFileName;        // the volume being written
    qint64 FAktivFileSize = 0;     // bytes used in it
    int FFileCount = 1;            // volumes in use
    std::vector<TEntry> FDataList; // sorted by identifier, ignoring case, no duplicates
    QString FOwnFolder;            // the private folder made for a bare base name; empty when none
};
