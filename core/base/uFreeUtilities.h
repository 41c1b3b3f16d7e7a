#pragma once

#include "claObject.h"

#include <QList>
#include <QObject>

// Deferred freeing: an object that must disappear while one of its own event handlers still runs is
// handed to PostFree and freed a little later, when the main thread's event loop delivers the call
// posted for it (or when the manager is destroyed, whichever comes first).
//
// An owner that frees a waiting object itself must withdraw it first (CancelPostFree); objects
// derived from TPostFreeable do that in their destructor, so an object is never freed twice.
//
// Thread contract: main thread only.
class TFreeManager : public QObject
{
public:
    TFreeManager();
    ~TFreeManager() override;

    // False for no object or one that is already waiting; otherwise the manager owns it from now
    // on.
    bool PostFree(TObject *AObject);
    // Frees every waiting object in list order and empties the list.
    void ProcessFreeObjects();
    // Takes a waiting object back without freeing it; false when it was not waiting.
    bool Withdraw(TObject *AObject);
    bool IsWaiting(const TObject *AObject) const;

private:
    void FreeOne(TObject *AObject);

    QList<TObject *> FFreeList; // owned
};

// Base of objects that may be handed to PostFree: its destructor withdraws the object, so an owner
// that frees it first does no harm.
class TPostFreeable : public TObject
{
public:
    ~TPostFreeable() override;
};

TFreeManager *GlobalFreeManager();
void FreeGlobalFreeManager();

bool PostFree(TObject *AObject);
bool CancelPostFree(TObject *AObject);
