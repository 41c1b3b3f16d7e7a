#pragma once

#include "claObject.h"

#include <QString>

// One album as the album dialog edits it.
class TJOVDLDataFotoAlbum : public TObject
{
public:
    TJOVDLDataFotoAlbum();
    ~TJOVDLDataFotoAlbum() override;

    const QString &Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    const QString &Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const QString &v) { FBeschreibung = v; }
    // Name of the album's meta-album definition.
    const QString &MetaName() const { return FMetaName; }
    void SetMetaName(const QString &v) { FMetaName = v; }
    // The meta-album description document.
    const QString &MetaData() const { return FMetaData; }
    void SetMetaData(const QString &v) { FMetaData = v; }

private:
    QString FName;
    QString FBeschreibung;
    QString FMetaName;
    QString FMetaData;
};
