#pragma once

#include "claObject.h"

#include <QString>

enum TJOVOptionenDataFavoritTyp { odfFile, odfDB };

// A remembered position in one of the navigation trees: a folder (odfFile) or a catalogue node
// (odfDB). Stored in "favorits.ini" as one section named by Identifier.
// Thread contract: main thread.
class TJOVOptionenDataFavorit : public TObject
{
public:
    TJOVOptionenDataFavorit() = default;
    TJOVOptionenDataFavorit(const QString &AIdentifier, TJOVOptionenDataFavoritTyp ATyp,
                            const QString &ACaption, const QString &ATreeItem);

    QString Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &value) { FIdentifier = value; }
    TJOVOptionenDataFavoritTyp Typ() const { return FTyp; }
    void SetTyp(TJOVOptionenDataFavoritTyp value) { FTyp = value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    // The folder path (odfFile) or the id list of the catalogue node (odfDB).
    QString TreeItem() const { return FTreeItem; }
    void SetTreeItem(const QString &value) { FTreeItem = value; }

    // Empties the three texts; the type stays.
    void Clear();
    // The key in the favourites list: type text + "-" + Caption + "-" + Identifier.
    QString GetIdentifier() const;
    // "FILE" or "DB".
    QString GetTypAsString() const;
    // odfDB for "DB", odfFile for any other text.
    static TJOVOptionenDataFavoritTyp GetTyp(const QString &AValue);
    // Identifier, Caption and TreeItem all non-empty.
    bool IsValid() const;

private:
    QString FIdentifier;
    TJOVOptionenDataFavoritTyp FTyp = odfFile;
    QString FCaption;
    QString FTreeItem;
};
