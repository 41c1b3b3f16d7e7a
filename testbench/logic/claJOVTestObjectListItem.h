#pragma once

// The test objects by which the tasks of a plan hand results to later tasks: a connect task's
// database connection, a test-image task's file, a store-image task's image id. Each object is
// made and owned by its task and filed in the test area's object list for as long as the task
// lives (the task takes it out again when it goes), so no lookup ever reaches a freed task.

#include <QString>

#include <memory>

class TJOVDLOptionen;
class TJOVDLWorkerThreadDBDataMod;
class TJOVTestProjectTasksItem;

class TJOVTestObjectListItem
{
public:
    TJOVTestObjectListItem() = default;
    virtual ~TJOVTestObjectListItem() = default;
    TJOVTestObjectListItem(const TJOVTestObjectListItem &) = delete;
    TJOVTestObjectListItem &operator=(const TJOVTestObjectListItem &) = delete;

    // The task that made the object (not owned; it owns the object).
    TJOVTestProjectTasksItem *Owner() const { return FOwner; }
    void SetOwner(TJOVTestProjectTasksItem *aOwner) { FOwner = aOwner; }

private:
    TJOVTestProjectTasksItem *FOwner = nullptr;
};

// A database connection: its own data-layer options (preview 1000, thumbnail 200, qualities 80,
// protocol "mysql-5") and its own worker on them.
class TJOVTestObjectListItemDBConnection : public TJOVTestObjectListItem
{
public:
    TJOVTestObjectListItemDBConnection();
    ~TJOVTestObjectListItemDBConnection() override;

    TJOVDLOptionen *Optionen() const { return FOptionen.get(); }
    TJOVDLWorkerThreadDBDataMod *WorkerDB() const { return FWorkerDB.get(); }

private:
    std::unique_ptr<TJOVDLOptionen> FOptionen;              // owned
    std::unique_ptr<TJOVDLWorkerThreadDBDataMod> FWorkerDB; // owned; goes before the options
};

// A written test image: the file's full path, empty until written.
class TJOVTestObjectListItemImage : public TJOVTestObjectListItem
{
public:
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &aValue) { FFileName = aValue; }

private:
    QString FFileName;
};

// A stored image: its id in the catalogue, 0 until stored.
class TJOVTestObjectListItemImageID : public TJOVTestObjectListItem
{
public:
    int ID() const { return FID; }
    void SetID(int aValue) { FID = aValue; }

private:
    int FID = 0;
};
