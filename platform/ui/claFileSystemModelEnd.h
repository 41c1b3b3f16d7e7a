#pragma once

// The end of a file system model whose reader may still wait for a share that stopped answering.
//
// Qt's file system model reads folders on a thread of its own, and its end waits for that thread.
// In a folder that holds the mount point of a share that went silent, the reader waits in its look
// at that mount point, and a window that ended the model would wait with it. And what the reader
// hands in late is taken in on the window's thread, where Qt looks at the files it names once more
// (it compares a file's details by its real path). So a model whose window is done with it takes
// in nothing more, and ends on a thread of its own, which its end may hold until the share
// answers. Models whose readers had not listed the same folders when they were handed over (or
// had listed all they were asked for) end one after the other on such a thread, which ends after
// the last of them: a model never waits behind one that waits for another folder.
//
// What a model's reader has not yet listed when its model is handed over is noted for the whole
// process until the model has ended (its reader came back): a new model that showed such a folder
// would have a reader of its own wait beside the first, one thread more for every dialog.
//
// Thread contract: main thread only; FolderListingOut and FileSystemModelsEnding from any thread.

#include <QString>

class QFileSystemModel;

// Follows which folders the model's reader is asked to list and which it has listed; called once,
// right after the model is made (the folder it shows then counts as asked).
void WatchFileSystemModel(QFileSystemModel *AFiles);

// Takes the model (without a parent; nothing else may hold it any more) and ends it without
// waiting.
void EndFileSystemModel(QFileSystemModel *AFiles);

// Whether the reader of a model handed over has not come back from listing AFolder yet.
bool FolderListingOut(const QString &AFolder);

// How many models handed over have not ended yet.
int FileSystemModelsEnding();
