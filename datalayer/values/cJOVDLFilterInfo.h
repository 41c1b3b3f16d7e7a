#pragma once

// The filter result of one image: the idents of the checked filter items it fits (Aktiv), of the
// unchecked items it fitted when they were last checked (Deaktiv) and of the items it does not fit
// (NotFit). CountAktiv is the image's filter sort key; the image passes the whole filter when it
// equals the number of checked items.
//
// Thread contract: the image data object's and the list items' infos are changed on the main
// thread; the filter thread keeps its own info and exchanges it only inside its synchronised calls.

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>
#include <QStringList>

class TJOVDLFilter;
class TStringList;

class TJOVDLFilterInfo : public TObject
{
public:
    // AFilter: the filter the info belongs to (not owned; none for the filter thread's copy).
    explicit TJOVDLFilterInfo(TJOVDLFilter *AFilter = nullptr);
    ~TJOVDLFilterInfo() override;
    TJOVDLFilterInfo(const TJOVDLFilterInfo &) = delete;
    TJOVDLFilterInfo &operator=(const TJOVDLFilterInfo &) = delete;

    TJOVDLFilter *Filter() const { return FFilter; }
    const QStringList &Aktiv() const { return FAktiv; }
    const QStringList &Deaktiv() const { return FDeaktiv; }
    const QStringList &NotFit() const { return FNotFit; }
    int CountAktiv() const { return int(FAktiv.size()); }

    // Called with the info whenever Aktiv may have changed its count.
    TNotifyEvent OnCountActiveChange;

    // Append unless empty or already there; adding to Aktiv calls OnCountActiveChange.
    void AddAktiv(const QString &AIdent);
    void AddDeaktiv(const QString &AIdent);
    void AddNotFit(const QString &AIdent);
    // Index in the list; -1 when absent or for an empty ident.
    int FindAktiv(const QString &AIdent) const;
    int FindDeaktiv(const QString &AIdent) const;
    int FindNotFit(const QString &AIdent) const;
    // An index outside the list is ignored; deleting from Aktiv calls OnCountActiveChange.
    void DeleteAktiv(int AIndex);
    void DeleteDeaktiv(int AIndex);
    // Drops from all three lists every ident that is not an entry of AFilterList (the current
    // items of the filter, by Ident); calls OnCountActiveChange when Aktiv lost entries.
    void CheckLists(const TStringList *AFilterList);
    void CheckLists(const QStringList &AIdents);
    void Clear();
    // Replaces the three lists by the other's; nothing for a missing info.
    void CopyFrom(const TJOVDLFilterInfo *AFilterInfo);

private:
    void CountChanged();

    TJOVDLFilter *FFilter; // not owned
    QStringList FAktiv;
    QStringList FDeaktiv;
    QStringList FNotFit;
};
