#pragma once

// The end of a file system model whose reader may still wait for a share that stopped answering.
//
// Qt's file system model reads folders on a thread of its own, and its end waits for that thread.
// In a folder that holds the mount point of a share that went silent, the reader waits in its look
// at that mount point, and a window that ended the model would wait with it. And what the reader
// hands in late is taken in on the window's thread, where Qt looks at the files it names once more
// (it compares a file's details by its real path). So a model whose window is done with it takes
// in nothing more, and ends on a thread of its own, which its end may hold until the share
// answers. That thread lives as long as the process.
//
// Thread contract: main thread only.

class QFileSystemModel;

// Takes the model (without a parent; nothing else may hold it any more) and ends it without
// waiting.
void EndFileSystemModel(QFileSystemModel *AFiles);

// How many models handed over have not ended yet.
int FileSystemModelsEnding();
