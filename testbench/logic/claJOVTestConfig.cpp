/*
 * Translates between task kinds and the German texts shown for them, using two tables filled once
 * in the constructor. Each task row points to its category through the category's Ident, and the
 * lookups join the tables by linear search. ttNone, ttInit and ttDone have no row, so GetCategory
 * and GetTask answer them before searching, and GetTyp can never yield ttInit or ttDone.
 */
#include "claJOVTestConfig.h"

namespace {
const char *const kSystem = "System";
const char *const kUndefined = "<undefiniert>";
} // namespace

TJOVTestConfig::TJOVTestConfig()
{
    FCategories = {{1, QStringLiteral("Hilfsfunktionen")},
                   {2, QStringLiteral("Allgemeine Datenbankfunktionen")},
                   {3, QStringLiteral("Worker-Tasks")}};
    // Ident is unique only within its category (1 occurs three times). The row order is the order
    // in which GetTaskList returns the captions.
    FTasks = {{1, 1, QStringLiteral("Testbild erzeugen"), ttImageCreate},
              {2, 1, QStringLiteral("Testbild laden"), ttImageLoad},
              {1, 2, QStringLiteral("Datenbankverbindung herstellen"), ttDBConnect},
              {2, 2, QStringLiteral("Datenbankverbindung trennen"), ttDBDisConnect},
              {1, 3, QStringLiteral("Bild in Datenbank speichern"), ttWorkerAddImage},
              {2, 3, QStringLiteral("Bild aus der Datenbank löschen"), ttWorkerDelImage}};
}

TJOVTestProjectTasksItemTyp TJOVTestConfig::GetTyp(const QString &aCategory,
                                                   const QString &aName) const
{
    for (const TJOVTestConfigCategory &c : FCategories) {
        if (c.Name != aCategory)
            continue;
        // For "Worker-Tasks" the category ident is 3, and "Bild in Datenbank speichern" has a row
        // with category 3, giving ttWorkerAddImage; the same caption under "Hilfsfunktionen" finds
        // no row and ends in ttNone.
        for (const TJOVTestConfigTask &t : FTasks)
            if (t.Category == c.Ident && t.Name == aName)
                return t.Typ;
    }
    return ttNone;
}

void TJOVTestConfig::GetCategory(int aTyp, QString &aResult) const
{
    switch (aTyp) {
    case ttNone:
        aResult = QString::fromUtf8(kUndefined);
        return;
    case ttInit:
    case ttDone:
        aResult = QString::fromLatin1(kSystem);
        return;
    default:
        break;
    }
    // For ttImageLoad the row's category 1 leads to "Hilfsfunktionen". The loops run on after a
    // hit, which is harmless while each kind has one row.
    for (const TJOVTestConfigTask &t : FTasks)
        if (t.Typ == aTyp)
            for (const TJOVTestConfigCategory &c : FCategories)
                if (c.Ident == t.Category)
                    aResult = c.Name;
}

void TJOVTestConfig::GetTask(int aTyp, QString &aResult) const
{
    switch (aTyp) {
    case ttNone:
        aResult = QString::fromUtf8(kUndefined);
        return;
    case ttInit:
        aResult = QStringLiteral("Initialisierung");
        return;
    case ttDone:
        aResult = QStringLiteral("Cleanup");
        return;
    default:
        break;
    }
    for (const TJOVTestConfigTask &t : FTasks)
        if (t.Typ == aTyp)
            aResult = t.Name;
}

QString TJOVTestConfig::GetCategory(TJOVTestProjectTasksItemTyp aTyp) const
{
    // Starts empty, so a kind without a text yields an empty string here.
    QString result;
    GetCategory(int(aTyp), result);
    return result;
}

QString TJOVTestConfig::GetTask(TJOVTestProjectTasksItemTyp aTyp) const
{
    QString result;
    GetTask(int(aTyp), result);
    return result;
}

void TJOVTestConfig::GetCategoryList(QStringList &aList) const
{
    aList.clear();
    for (const TJOVTestConfigCategory &c : FCategories)
        aList.append(c.Name);
}

void TJOVTestConfig::GetTaskList(const QString &aCategory, QStringList &aList) const
{
    // Cleared before the name is checked, so captions of an earlier category never remain.
    aList.clear();
    if (aCategory.isEmpty())
        return;
    for (const TJOVTestConfigCategory &c : FCategories)
        if (c.Name == aCategory)
            for (const TJOVTestConfigTask &t : FTasks)
                if (t.Category == c.Ident)
                    aList.append(t.Name);
}
