#pragma once

// The image files the user has cut or copied in folder mode, which a later paste moves or copies.
//
// Thread contract: main thread only.

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TJOVDLCopyPasteListItem : public TObject
{
public:
    explicit TJOVDLCopyPasteListItem(const QString &AIdentifier) : FIdentifier(AIdentifier) {}

    TJOVDLCopyPasteTyp Typ() const { return FTyp; }
    void SetTyp(TJOVDLCopyPasteTyp v) { FTyp = v; }
    // The file's full path.
    const QString &DateiName() const { return FDateiName; }
    void SetDateiName(const QString &v) { FDateiName = v; }
    const QString &Identifier() const { return FIdentifier; }

private:
    TJOVDLCopyPasteTyp FTyp = cpCopy;
    QString FDateiName;
    QString FIdentifier;
};

// Owns its items, in the order of adding.
class TJOVDLCopyPasteList : public TObject
{
public:
    explicit TJOVDLCopyPasteList(TObject *AOwner = nullptr) : FOwner(AOwner) {}
    ~TJOVDLCopyPasteList() override { Clear(); }
    TJOVDLCopyPasteList(const TJOVDLCopyPasteList &) = delete;
    TJOVDLCopyPasteList &operator=(const TJOVDLCopyPasteList &) = delete;

    // None is ignored.
    void Add(std::unique_ptr<TJOVDLCopyPasteListItem> AElement);
    // Removes and frees every item, the last first.
    void Clear();
    int Count() const { return int(FItems.size()); }
    // An index outside does nothing.
    void Delete(int AIndex);
    // None outside.
    TJOVDLCopyPasteListItem *Get(int AIndex) const;
    TObject *Owner() const { return FOwner; }

private:
    TObject *FOwner; // not owned
    std::vector<std::unique_ptr<TJOVDLCopyPasteListItem>> FItems;
};
