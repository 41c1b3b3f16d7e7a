#pragma once

#include "claObject.h"

#include <QString>

#include <functional>
#include <memory>

class TJOVDLOptionen;
class TJOVDLWorkerTaskDBDummy;
class TJOVDLWorkerTaskDBMetaInit;
class TJOVDLWorkerTaskDBAddImage;
class TJOVDLWorkerTaskDBDelImage;
class TJOVDLWorkerTaskDBModOrientation;
class TJOVDLWorkerTaskDBImageIndex;
class TJOVDLWorkerTaskDBExport;
class TJOVDLWorkerTaskDBAlbumAdd;
class TJOVDLWorkerTaskDBAlbumEdit;
class TJOVDLWorkerTaskDBAlbumDelete;
class TJOVDLWorkerTaskDBImageAlbumConnect;
class TJOVDLWorkerTaskDBImageAlbumDisConnect;
class TJOVDLWorkerTaskDBSaveImageRating;
class TJOVDLWorkerTaskDBSaveIPTC;
class TJOVDLWorkerTaskDBKeywordAdd;
class TJOVDLWorkerTaskDBKeywordRemove;
class TJOVDLWorkerTaskDBKeywordDelete;
class TJOVDLWorkerTaskDBKeywordEdit;
class TJOVDLWorkerTaskDBKeywordMerge;
class TJOVDLWorkerTaskDBKeywordCategoryAdd;
class TJOVDLWorkerTaskDBKeywordCategoryEdit;
class TJOVDLWorkerTaskDBKeywordCategoryDelete;

// What the worker thread asks of its database executor: the worker's private catalogue connection
// and one operation per database task class, each returning the task's result code. The catalogue
// executor of the import derives from this; until a program registers it, the worker runs with
// TJOVDLWorkerThreadDBMissing, which refuses every database task.
//
// Thread contract: ConnectDB, DisConnectDB and SetWritable are called on the main thread while the
// worker thread runs no task (the worker thread serialises them against its task runs); the DoDB
// operations run on the worker thread, one at a time.
class TJOVDLWorkerThreadDBBase : public TObject
{
public:
    virtual bool ConnectDB() = 0;
    virtual void DisConnectDB() = 0;
    virtual bool Connected() const = 0;
    virtual bool Writable() const = 0;
    // False closes an open connection at once.
    virtual void SetWritable(bool AValue) = 0;
    // Any thread, while a task may wait in a statement: ends that wait at once (the task fails)
    // and leaves the connection lost until the next ConnectDB. For a server that stopped
    // answering while the connection is to go.
    virtual void AbortConnection() {}
    // Any thread, while a task may run: the task has waited for one answer of the database server
    // for longer than the connection's read bound allows, i.e. the server stopped answering (a
    // long task that keeps getting answers is never stalled).
    virtual bool Stalled() const { return false; }
    // Any thread: the wait for one answer that Stalled measures against (ms; 0 none).
    virtual qint64 StallBoundMs() const { return 0; }
    // Any thread: the running task waits for the database server to answer again (after a lost
    // connection), bounded by the connection's read bound.
    virtual bool WaitingForServer() const { return false; }
    // Any thread: that wait comes before the task wrote anything (the connection was lost by an
    // earlier task, and this one waits for the server to take a new one), not after a commit.
    virtual bool WaitingBeforeTask() const { return false; }
    // Any thread: how long the running task has waited so far for the server's current answer
    // (ms; 0 while it waits for none).
    virtual qint64 ServerWaitMs() const { return 0; }
    // Main thread, now and then while the owner waits for the running task: a wait for the
    // server before the task wrote anything ends at once (a connect try under way included), as
    // nobody needs it any more.
    virtual void OwnerWaitsNow() {}
    // Set by the worker thread: called on the worker thread when such a wait begins and ends.
    std::function<void()> OnWaitingChange;

    // Set by the worker thread: the file of the import queued right behind the running task, or
    // empty when the task after it is no import (or none, or the thread is stopping). Called on
    // the worker thread only, while a task runs, so that an executor may start reading and
    // decoding that file while it writes the running one.
    std::function<QString()> NextImportFile;
    // Set by the worker thread: whether the owner waits for the running task to end (closing,
    // connecting anew, disconnecting) or the thread is to stop. Called on the worker thread; a
    // wait for the server before a task has written anything ends then, as nobody needs it.
    std::function<bool()> OwnerWaits;
    // The worker thread ends (worker thread): work started for a task that will not run now is
    // stopped and let go.
    virtual void EndLookAhead() {}

    virtual int DoDBDummy(TJOVDLWorkerTaskDBDummy *ATask) = 0;
    virtual int DoDBMetaInit(TJOVDLWorkerTaskDBMetaInit *ATask) = 0;
    virtual int DoDBAddImage(TJOVDLWorkerTaskDBAddImage *ATask) = 0;
    virtual int DoDBDelImage(TJOVDLWorkerTaskDBDelImage *ATask) = 0;
    virtual int DoDBModOrientation(TJOVDLWorkerTaskDBModOrientation *ATask) = 0;
    virtual int DoDBImageIndex(TJOVDLWorkerTaskDBImageIndex *ATask) = 0;
    virtual int DoDBExport(TJOVDLWorkerTaskDBExport *ATask) = 0;
    virtual int DoDBAlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask) = 0;
    virtual int DoDBAlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *ATask) = 0;
    virtual int DoDBAlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *ATask) = 0;
    virtual int DoDBConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumConnect *ATask) = 0;
    virtual int DoDBDisConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumDisConnect *ATask) = 0;
    virtual int DoDBSaveImageRating(TJOVDLWorkerTaskDBSaveImageRating *ATask) = 0;
    virtual int DoDBSaveIPTC(TJOVDLWorkerTaskDBSaveIPTC *ATask) = 0;
    virtual int DoDBKeyWordAdd(TJOVDLWorkerTaskDBKeywordAdd *ATask) = 0;
    virtual int DoDBKeyWordRemove(TJOVDLWorkerTaskDBKeywordRemove *ATask) = 0;
    virtual int DoDBKeywordDelete(TJOVDLWorkerTaskDBKeywordDelete *ATask) = 0;
    virtual int DoDBKeywordEdit(TJOVDLWorkerTaskDBKeywordEdit *ATask) = 0;
    virtual int DoDBKeywordMerge(TJOVDLWorkerTaskDBKeywordMerge *ATask) = 0;
    virtual int DoDBKeyWordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *ATask) = 0;
    virtual int DoDBKeyWordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *ATask) = 0;
    virtual int DoDBKeyWordCategoryDelete(TJOVDLWorkerTaskDBKeywordCategoryDelete *ATask) = 0;
};

// Makes the database executor of a new worker thread (on the main thread).
using TJOVDLWorkerDBExecutorFactory =
    std::function<std::unique_ptr<TJOVDLWorkerThreadDBBase>(TJOVDLOptionen *AOptionen)>;

// Program start (before the first worker is created): the executor every later worker gets.
// An empty factory restores the stand-in.
void SetWorkerDBExecutorFactory(TJOVDLWorkerDBExecutorFactory AFactory);
// The registered executor, or the stand-in when none is registered.
std::unique_ptr<TJOVDLWorkerThreadDBBase> CreateWorkerDBExecutor(TJOVDLOptionen *AOptionen);

// The stand-in while no catalogue executor is registered: it never connects, so every database
// task ends with 10 (read-only) or 3 (not connected) and is never reported as done. The test task
// TJOVDLWorkerTaskDBDummy touches no database and runs as everywhere: it waits one second.
class TJOVDLWorkerThreadDBMissing : public TJOVDLWorkerThreadDBBase
{
public:
    bool ConnectDB() override;
    void DisConnectDB() override {}
    bool Connected() const override { return false; }
    bool Writable() const override { return FWritable; }
    void SetWritable(bool AValue) override { FWritable = AValue; }

    int DoDBDummy(TJOVDLWorkerTaskDBDummy *ATask) override;
    int DoDBMetaInit(TJOVDLWorkerTaskDBMetaInit *) override { return Refuse(); }
    int DoDBAddImage(TJOVDLWorkerTaskDBAddImage *) override { return Refuse(); }
    int DoDBDelImage(TJOVDLWorkerTaskDBDelImage *) override { return Refuse(); }
    int DoDBModOrientation(TJOVDLWorkerTaskDBModOrientation *) override { return Refuse(); }
    int DoDBImageIndex(TJOVDLWorkerTaskDBImageIndex *) override { return Refuse(); }
    int DoDBExport(TJOVDLWorkerTaskDBExport *) override { return Refuse(); }
    int DoDBAlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *) override { return Refuse(); }
    int DoDBAlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *) override { return Refuse(); }
    int DoDBAlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *) override { return Refuse(); }
    int DoDBConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumConnect *) override { return Refuse(); }
    int DoDBDisConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumDisConnect *) override
    {
        return Refuse();
    }
    int DoDBSaveImageRating(TJOVDLWorkerTaskDBSaveImageRating *) override { return Refuse(); }
    int DoDBSaveIPTC(TJOVDLWorkerTaskDBSaveIPTC *) override { return Refuse(); }
    int DoDBKeyWordAdd(TJOVDLWorkerTaskDBKeywordAdd *) override { return Refuse(); }
    int DoDBKeyWordRemove(TJOVDLWorkerTaskDBKeywordRemove *) override { return Refuse(); }
    int DoDBKeywordDelete(TJOVDLWorkerTaskDBKeywordDelete *) override { return Refuse(); }
    int DoDBKeywordEdit(TJOVDLWorkerTaskDBKeywordEdit *) override { return Refuse(); }
    int DoDBKeywordMerge(TJOVDLWorkerTaskDBKeywordMerge *) override { return Refuse(); }
    int DoDBKeyWordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *) override { return Refuse(); }
    int DoDBKeyWordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *) override
    {
        return Refuse();
    }
    int DoDBKeyWordCategoryDelete(TJOVDLWorkerTaskDBKeywordCategoryDelete *) override
    {
        return Refuse();
    }

private:
    int Refuse() const;
    bool FWritable = true;
};
