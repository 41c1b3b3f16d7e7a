#pragma once

// The tasks of a test plan: the base class and the kinds with their parameters.
//
// A task that hands an object to later tasks (connection, test image, stored image id) makes and
// owns that object and files it in the test area's object list under a GUID for as long as it
// lives; other tasks find it by the owning task's name and kind.
//
// Running a task: it takes the logger's last error after its data-layer call (a run switches the
// logger to silent mode, so errors the data layer catches are kept there instead of shown); an
// error becomes an exception entry and the result tprProgError. The actual result is then compared
// with the expected one: an equal one gives a task-done entry "erfolgreich", another one a
// task-done entry "unerwartet" and tprUnexpectedResult. A task whose referenced objects cannot be
// found writes no entry and counts as a success.

#include "claJOVTestRunReport.h"
#include "uJOVTestTypes.h"

#include <QString>

#include <memory>

class QDomElement;
class TJOVTestArea;
class TJOVTestObjectListItem;
class TJOVTestObjectListItemDBConnection;
class TJOVTestObjectListItemImage;
class TJOVTestObjectListItemImageID;

class TJOVTestProjectTasksItem
{
public:
    explicit TJOVTestProjectTasksItem(TJOVTestArea *aTestarea); // not owned
    virtual ~TJOVTestProjectTasksItem();
    TJOVTestProjectTasksItem(const TJOVTestProjectTasksItem &) = delete;
    TJOVTestProjectTasksItem &operator=(const TJOVTestProjectTasksItem &) = delete;

    int Index() const { return FIndex; }
    void SetIndex(int aValue) { FIndex = aValue; }
    TJOVTestProjectTasksItemTyp Typ() const { return FTyp; }
    void SetTyp(TJOVTestProjectTasksItemTyp aValue) { FTyp = aValue; }
    const QString &Name() const { return FName; }
    void SetName(const QString &aValue) { FName = aValue; }
    TJOVTestArea *Testarea() const { return FTestarea; }

    // Writes "Name" and the kind's parameters as children of aNode.
    virtual void SaveToXML(QDomElement &aNode) const;
    virtual void LoadFromXML(const QDomElement &aNode);
    virtual bool CheckParams() const { return true; }
    virtual TJOVTestProjectResult Run(TJOVTestRunReport *aRunView);

protected:
    // Makes the task's own object, files it and keeps its GUID.
    void MakeObject(std::unique_ptr<TJOVTestObjectListItem> aObject);
    TJOVTestObjectListItem *OwnObject() const { return FObject.get(); }
    // Takes the logger's last error; with one, writes the exception entry and sets aResult 2.
    void ExceptionCheck(TJOVTestRunReport *aRunView, TJOVTestProjectResult &aResult) const;
    void ExceptionEntry(TJOVTestRunReport *aRunView, const TError &aError,
                        TJOVTestProjectResult &aResult) const;
    // The task-done entry; an unequal result sets aResult 3.
    void Report(TJOVTestRunReport *aRunView, bool aEqual, TJOVTestProjectResult &aResult) const;
    TJOVTestObjectListItemDBConnection *FindConnection(const QString &aName) const;

private:
    int FIndex = 0;
    TJOVTestProjectTasksItemTyp FTyp = ttNone;
    QString FName;
    TJOVTestArea *FTestarea; // not owned
    QString FTestGuid;
    std::unique_ptr<TJOVTestObjectListItem> FObject; // owned; filed in the area's list
};

class TJOVTestProjectTasksItemAreaInit : public TJOVTestProjectTasksItem
{
public:
    using TJOVTestProjectTasksItem::TJOVTestProjectTasksItem;
    void SaveToXML(QDomElement &) const override {}
    void LoadFromXML(const QDomElement &) override {}
    // Switches the logger to silent mode for the run (and leaves it so).
    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
};

class TJOVTestProjectTasksItemAreaDone : public TJOVTestProjectTasksItem
{
public:
    using TJOVTestProjectTasksItem::TJOVTestProjectTasksItem;
    void SaveToXML(QDomElement &) const override {}
    void LoadFromXML(const QDomElement &) override {}
    // Deletes the files of every test image of the area.
    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
};

class TJOVTestProjectTasksItemConnectDB : public TJOVTestProjectTasksItem
{
public:
    explicit TJOVTestProjectTasksItemConnectDB(TJOVTestArea *aTestarea);

    QString ParamODBC, ParamHost, ParamDatabase, ParamUser, ParamPassword;
    bool Return = true;

    void SaveToXML(QDomElement &aNode) const override;
    void LoadFromXML(const QDomElement &aNode) override;
    bool CheckParams() const override;
    // A refused connection is this task's failure (its message an exception entry); the run
    // goes on with the next task.
    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
    TJOVTestObjectListItemDBConnection *Connection() const;
};

class TJOVTestProjectTasksItemDisConnectDB : public TJOVTestProjectTasksItem
{
public:
    using TJOVTestProjectTasksItem::TJOVTestProjectTasksItem;
    QString ParamDBCon;

    void SaveToXML(QDomElement &aNode) const override;
    void LoadFromXML(const QDomElement &aNode) override;
    bool CheckParams() const override { return !ParamDBCon.isEmpty(); }
    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
};

class TJOVTestProjectTasksItemHelpImageCreate : public TJOVTestProjectTasksItem
{
public:
    explicit TJOVTestProjectTasksItemHelpImageCreate(TJOVTestArea *aTestarea);

    int ParamWidth = 0;
    int ParamHeight = 0;
    bool Return = true;

    void SaveToXML(QDomElement &aNode) const override;
    void LoadFromXML(const QDomElement &aNode) override;
    bool CheckParams() const override { return ParamWidth > 0 && ParamHeight > 0; }
    // Paints 25 x 25 squares of random colours and writes them as <work folder>/<Name>.jpg. A
    // name that holds a path separator or ".." is refused (the file would land elsewhere).
    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
    TJOVTestObjectListItemImage *Image() const;
    // Whether a task name may become a file name inside the work folder.
    static bool IsSafeFileName(const QString &aName);
};

// A step on the database worker with a connection, an image object and the expected worker
// result by name; the image object is a created image (adding) or a stored image (deleting).
class TJOVTestProjectTasksItemWorkerImage : public TJOVTestProjectTasksItem
{
public:
    using TJOVTestProjectTasksItem::TJOVTestProjectTasksItem;
    QString ParamDBCon, ParamImage, Return;

    void SaveToXML(QDomElement &aNode) const override;
    void LoadFromXML(const QDomElement &aNode) override;
    bool CheckParams() const override { return !ParamDBCon.isEmpty() && !ParamImage.isEmpty(); }

protected:
    // Finds the connection ParamDBCon and the object ParamImage of kind aKind as a TObject;
    // without either the step is left out (success). Otherwise clears the logger's last error,
    // runs aStep(connection, object), which returns the worker's result code, and writes the
    // exception entry and the task-done entry against Return.
    template <class TObject, class TStep>
    TJOVTestProjectResult RunOnImage(TJOVTestRunReport *aRunView, TJOVTestProjectTasksItemTyp aKind,
                                     TStep aStep);
};

class TJOVTestProjectTasksItemWorkerAddImage : public TJOVTestProjectTasksItemWorkerImage
{
public:
    explicit TJOVTestProjectTasksItemWorkerAddImage(TJOVTestArea *aTestarea);

    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
    TJOVTestObjectListItemImageID *ImageID() const;
};

class TJOVTestProjectTasksItemWorkerDelImage : public TJOVTestProjectTasksItemWorkerImage
{
public:
    using TJOVTestProjectTasksItemWorkerImage::TJOVTestProjectTasksItemWorkerImage;

    TJOVTestProjectResult Run(TJOVTestRunReport *aRunView) override;
};
