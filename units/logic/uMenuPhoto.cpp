/*
 * Open notes the query and the identifier of its active photo; IsActive and Activate look that
 * identifier up again through Find. No item pointer is kept, as the list may drop its items while
 * the menu is open.
 */
#include "uMenuPhoto.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQuery.h"

#include <QFileInfo>

void TJOVMenuPhoto::Open(TJOVDLQuery *AQuery)
{
    // Cleared first, so an Open without an active photo leaves Kept() false instead of the
    // previous photo.
    FQuery = nullptr;
    FIdentifier.clear();
    FName.clear();
    const TJOVDLDataListItem *active =
        AQuery && AQuery->DataList() ? AQuery->DataList()->ActiveItem() : nullptr;
    if (!active)
        return;
    FQuery = AQuery;
    FIdentifier = active->Identifier();
    if (const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(active))
        FName = QFileInfo(file->DateiName()).fileName();
    if (FName.isEmpty())
        FName = active->Titel();
}

TJOVDLDataListItem *TJOVMenuPhoto::Find(TJOVDLQuery *ACurrent) const
{
    // FQuery is only compared, never dereferenced. Kept() rules out a null FQuery, so an equal
    // ACurrent is not null either.
    if (!Kept() || ACurrent != FQuery || !ACurrent->DataList())
        return nullptr;
    TJOVDLDataListItem *item = ACurrent->DataList()->FindRaw(FIdentifier);
    // The list finds identifiers ignoring case; the photo is the one of exactly this identifier.
    return item && item->Identifier() == FIdentifier ? item : nullptr;
}

bool TJOVMenuPhoto::IsActive(TJOVDLQuery *ACurrent) const
{
    const TJOVDLDataListItem *item = Find(ACurrent);
    // A found item implies that ACurrent and its list exist, hence no further null check.
    return item && item == ACurrent->DataList()->ActiveItem();
}

bool TJOVMenuPhoto::Activate(TJOVDLQuery *ACurrent) const
{
    TJOVDLDataListItem *item = Find(ACurrent);
    if (!item)
        return false;
    ACurrent->DataList()->SetActiveItem(item);
    return true;
}

QString TJOVMenuPhoto::GoneText() const
{
    // FName is empty when the photo had neither a file name nor a title; this text avoids empty
    // quotes.
    if (FName.isEmpty())
        return QStringLiteral("Der Befehl wurde nicht ausgeführt: Das Bild, auf dem das Menü "
                              "geöffnet wurde, wird nicht mehr gezeigt.");
    return QStringLiteral("Der Befehl wurde nicht ausgeführt: Das Bild „%1“, auf dem das Menü "
                          "geöffnet wurde, wird nicht mehr gezeigt.")
        .arg(FName);
}
