#pragma once

// The task catalogue: the kinds of task a plan can hold, each with its category and German
// caption, as the plan editor offers them and the rows and the run view show them.

#include "uJOVTestTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TJOVTestConfigCategory
{
    int Ident = -1;
    QString Name;
};

struct TJOVTestConfigTask
{
    int Ident = -1;
    int Category = -1; // the category's ident
    QString Name;
    TJOVTestProjectTasksItemTyp Typ = ttNone;
};

class TJOVTestConfig
{
public:
    TJOVTestConfig();

    // The kind of a (category name, task caption) pair, compared exactly; ttNone for any other.
    TJOVTestProjectTasksItemTyp GetTyp(const QString &aCategory, const QString &aName) const;
    // Category name and caption of a kind; for a value outside the kinds, aResult is left as is.
    void GetCategory(int aTyp, QString &aResult) const;
    void GetTask(int aTyp, QString &aResult) const;
    QString GetCategory(TJOVTestProjectTasksItemTyp aTyp) const;
    QString GetTask(TJOVTestProjectTasksItemTyp aTyp) const;
    // Clears the list and adds the category names in ident order.
    void GetCategoryList(QStringList &aList) const;
    // Clears the list and adds the captions of the category's tasks (none for an empty or
    // unknown name).
    void GetTaskList(const QString &aCategory, QStringList &aList) const;

private:
    std::vector<TJOVTestConfigCategory> FCategories;
    std::vector<TJOVTestConfigTask> FTasks;
};
