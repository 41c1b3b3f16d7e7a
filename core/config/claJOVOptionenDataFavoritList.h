#pragma once

#include "claJOVOptionenDataFavorit.h"
#include "claObject.h"

#include <QString>

#include <memory>

class TZQStringList;

// The favourites of both trees, kept sorted by their list key (GetIdentifier) without regard to
// case and without duplicates. The list owns its favourites.
// Thread contract: main thread.
class TJOVOptionenDataFavoritList : public TObject
{
public:
    TJOVOptionenDataFavoritList();
    ~TJOVOptionenDataFavoritList() override;

    // Takes the favourite under its list key. When the key is already present the favourite there
    // stays and the new one is freed; false then (and for an absent element).
    bool Add(std::unique_ptr<TJOVOptionenDataFavorit> AElement);
    void Clear();
    int Count() const;
    // Removes and frees the favourite with that list key; nothing when absent.
    void Delete(const QString &AFavoritGUID);
    // The favourite with that list key, or nullptr. Not owned by the caller.
    TJOVOptionenDataFavorit *Find(const QString &AFavoritGUID) const;
    // Of the odfFile favourites whose TreeItem equals APfad exactly, the one at the highest
    // position.
    TJOVOptionenDataFavorit *FindFileItem(const QString &APfad) const;
    // The same for odfDB favourites and a node's id list.
    TJOVOptionenDataFavorit *FindDBItem(const QString &AIDList) const;
    // The favourite at a list position, nullptr outside 0 .. Count() - 1.
    TJOVOptionenDataFavorit *Get(int AIndex) const;

private:
    TJOVOptionenDataFavorit *FindLast(TJOVOptionenDataFavoritTyp ATyp,
                                      const QString &ATreeItem) const;

    std::unique_ptr<TZQStringList> FList;
};
