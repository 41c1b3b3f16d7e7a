#pragma once

// The photo index command: which images go into the sheet, where it is written, and the worker
// task that renders it (the worker lays the images out and saves the JPEG file).
//
// Thread contract: main thread only.

#include "uImageCommandItem.h"

#include <QString>

#include <memory>

class TJOVDLOptionen;
class TJOVDLWorkerTaskImageIndex;
class TJOVOptionen;
class TJOVLanguage;

class TJOVPhotoIndex
{
public:
    // More images make a sheet nobody can read and a file too big for a JPEG.
    static constexpr int kMaxImages = 500;

    // Allowed with no marks and at most kMaxImages listed, or with 1 to kMaxImages marked.
    static bool Allowed(int AMarked, int ACount);
    // The refusal as the user sees it (the error window with the language's text); false then.
    static bool CheckAllowed(int AMarked, int ACount, const TJOVLanguage *ALanguage);

    // The marked items, or every item when none is marked, in list order.
    static TImageCommandItems Chosen(const TImageCommandItems &AItems);

    // The file to write: the folder and the typed name reduced to one file-name component. An
    // existing file is replaced only when the user says so (the question goes through the dialog
    // seam); empty when the name is refused or the user keeps the file. A name that is a folder
    // (".", "..", a folder's name) is refused with a box that says so.
    static QString TargetFile(const QString &AFolder, const QString &AName,
                              const TJOVLanguage *ALanguage);

    // TargetFile in its three steps, so that the file system is asked off the window:
    // The typed name reduced to one file-name component (no file system); empty, with the refusal
    // told, when it names no file.
    static QString FileNameOf(const QString &AName, const TJOVLanguage *ALanguage);
    // What the file system says about the folder and the name (any thread; tells nothing).
    struct TTargetLook
    {
        QString Folder; // as asked for, without a closing separator
        bool FolderExists = false;
        int FolderError = 0; // why this user cannot write into the folder (errno); 0: none
        QString Name;        // bound to what the folder's file system stores
        QString File;
        bool IsDir = false;
        bool Exists = false; // a file or a link, even one that leads nowhere
    };
    static TTargetLook LookAtTarget(const QString &AFolder, const QString &AName);
    // The file to write from that answer (main thread): a folder this user cannot write into is
    // refused with its name and the reason, so is a folder's name, and an existing file is
    // replaced only after Yes; empty when refused or kept.
    static QString TargetFileOf(const TTargetLook &ALook, const TJOVLanguage *ALanguage);

    // Remembers the chosen sizes in the program's options and the data layer's options (the
    // worker reads them from there while it renders).
    static void StoreSizes(TJOVOptionen *AOptionen, TJOVDLOptionen *ADLOptionen, int AWidth,
                           int AThumbWidth, int AThumbHeight);

    // The rendering task: folder items by file name with the orientation they show in now,
    // catalogue items by image id, each with its title as caption; nullptr when nothing is chosen.
    static std::unique_ptr<TJOVDLWorkerTaskImageIndex>
    MakeTask(bool ACatalogue, const TImageCommandItems &AItems, const QString &AFileName);
};
