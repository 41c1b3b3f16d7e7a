/*
 * Keeps three ident lists for one image and reports changes of the first through
 * OnCountActiveChange, after the list is updated, so a handler reads the new count. The lists are
 * independent: adding an ident to one does not take it out of another, so a caller that moves an
 * ident has to do both steps.
 */
#include "cJOVDLFilterInfo.h"

#include "claStringList.h"

namespace {

void AddUnique(QStringList &list, const QString &ident, bool &added)
{
    added = false;
    // Refusing duplicates matters for Aktiv, whose size is the count: one ident entered twice
    // would count as two fitting items.
    if (ident.isEmpty() || list.contains(ident))
        return;
    list.append(ident);
    added = true;
}

int IndexIn(const QStringList &list, const QString &ident)
{
    return ident.isEmpty() ? -1 : int(list.indexOf(ident));
}

} // namespace

TJOVDLFilterInfo::TJOVDLFilterInfo(TJOVDLFilter *AFilter) : FFilter(AFilter) {}

TJOVDLFilterInfo::~TJOVDLFilterInfo() = default;

void TJOVDLFilterInfo::CountChanged()
{
    if (OnCountActiveChange)
        OnCountActiveChange(this);
}

void TJOVDLFilterInfo::AddAktiv(const QString &AIdent)
{
    bool added = false;
    AddUnique(FAktiv, AIdent, added);
    if (added)
        CountChanged();
}

void TJOVDLFilterInfo::AddDeaktiv(const QString &AIdent)
{
    bool added = false;
    AddUnique(FDeaktiv, AIdent, added);
}

void TJOVDLFilterInfo::AddNotFit(const QString &AIdent)
{
    bool added = false;
    AddUnique(FNotFit, AIdent, added);
}

int TJOVDLFilterInfo::FindAktiv(const QString &AIdent) const
{
    return IndexIn(FAktiv, AIdent);
}

int TJOVDLFilterInfo::FindDeaktiv(const QString &AIdent) const
{
    return IndexIn(FDeaktiv, AIdent);
}

int TJOVDLFilterInfo::FindNotFit(const QString &AIdent) const
{
    return IndexIn(FNotFit, AIdent);
}

void TJOVDLFilterInfo::DeleteAktiv(int AIndex)
{
    if (AIndex < 0 || AIndex >= FAktiv.size())
        return;
    FAktiv.removeAt(AIndex);
    CountChanged();
}

void TJOVDLFilterInfo::DeleteDeaktiv(int AIndex)
{
    if (AIndex < 0 || AIndex >= FDeaktiv.size())
        return;
    FDeaktiv.removeAt(AIndex);
}

void TJOVDLFilterInfo::CheckLists(const TStringList *AFilterList)
{
    // A missing list changes nothing, whereas an empty one empties all three lists.
    if (!AFilterList)
        return;
    QStringList idents;
    for (int i = 0; i < AFilterList->Count(); ++i)
        idents.append(AFilterList->Strings(i));
    CheckLists(idents);
}

void TJOVDLFilterInfo::CheckLists(const QStringList &AIdents)
{
    // Idents are GUID texts: compared exactly.
    auto keep = [&AIdents](QStringList &list) {
        // Entries are only dropped here, so an equal size proves that nothing changed. With a, b,
        // c in the list and a, c allowed, the size goes from 3 to 2.
        const qsizetype before = list.size();
        list.removeIf([&AIdents](const QString &s) { return !AIdents.contains(s); });
        return list.size() != before;
    };
    const bool aktivChanged = keep(FAktiv);
    keep(FDeaktiv);
    keep(FNotFit);
    // The count is the image's sort key: the list must hear of every change of it.
    if (aktivChanged)
        CountChanged();
}

void TJOVDLFilterInfo::Clear()
{
    FAktiv.clear();
    FDeaktiv.clear();
    FNotFit.clear();
    // Raised even if Aktiv was already empty.
    CountChanged();
}

void TJOVDLFilterInfo::CopyFrom(const TJOVDLFilterInfo *AFilterInfo)
{
    if (!AFilterInfo)
        return;
    // The filter and the event slot are not copied; the handler called below is this info's own.
    FAktiv = AFilterInfo->FAktiv;
    FDeaktiv = AFilterInfo->FDeaktiv;
    FNotFit = AFilterInfo->FNotFit;
    CountChanged();
}
