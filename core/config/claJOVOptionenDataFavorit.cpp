/*
 * Holds one remembered tree position and derives from it the text under which the favourites list
 * files it. That text is built anew on each call from type, caption and identifier, while the list
 * keeps the key it was given on adding, so changing one of the three afterwards does not re-file
 * the favourite.
 */
#include "claJOVOptionenDataFavorit.h"

TJOVOptionenDataFavorit::TJOVOptionenDataFavorit(const QString &AIdentifier,
                                                 TJOVOptionenDataFavoritTyp ATyp,
                                                 const QString &ACaption, const QString &ATreeItem)
    : FIdentifier(AIdentifier), FTyp(ATyp), FCaption(ACaption), FTreeItem(ATreeItem)
{}

void TJOVOptionenDataFavorit::Clear()
{
    FIdentifier.clear();
    FCaption.clear();
    FTreeItem.clear();
}

QString TJOVOptionenDataFavorit::GetIdentifier() const
{
    // A folder favourite with caption "Urlaub" and identifier "7" gives "FILE-Urlaub-7".
    return GetTypAsString() + QLatin1Char('-') + FCaption + QLatin1Char('-') + FIdentifier;
}

QString TJOVOptionenDataFavorit::GetTypAsString() const
{
    return FTyp == odfDB ? QStringLiteral("DB") : QStringLiteral("FILE");
}

TJOVOptionenDataFavoritTyp TJOVOptionenDataFavorit::GetTyp(const QString &AValue)
{
    return AValue == QLatin1String("DB") ? odfDB : odfFile;
}

bool TJOVOptionenDataFavorit::IsValid() const
{
    return !FIdentifier.isEmpty() && !FCaption.isEmpty() && !FTreeItem.isEmpty();
}
