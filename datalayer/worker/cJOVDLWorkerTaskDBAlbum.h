#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the album tasks.
class TJOVDLWorkerTaskDBAlbum : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBAlbum(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // Album id; written by the worker for an add.
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    // Parent album id, -1 for a top-level album.
    int Parent() const { return FParent; }
    void SetParent(int AValue) { FParent = AValue; }
    // In: the caption.
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    // In: the description.
    const QString &Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const QString &AValue) { FBeschreibung = AValue; }
    // In: name of the meta-album description.
    const QString &MetaName() const { return FMetaName; }
    void SetMetaName(const QString &AValue) { FMetaName = AValue; }
    // In: the meta-album description document.
    const QString &MetaData() const { return FMetaData; }
    void SetMetaData(const QString &AValue) { FMetaData = AValue; }

private:
    int FID = -1;
    int FParent = -1;
    QString FName;
    QString FBeschreibung;
    QString FMetaName;
    QString FMetaData;
};
