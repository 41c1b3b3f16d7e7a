#pragma once

// The file commands of the image list: cut and copy into the folder query's cut/copy list, paste
// into a folder, and delete. Every change is a worker task; the commands return at once and the
// caller's done handlers patch the views when a task has succeeded.
//
// A file whose name is not UTF-8 is never worked on: the command tells why and goes on with the
// other files.
//
// Nothing is ever overwritten: before a paste, every file whose name is already taken in the
// target folder is named in a question (through the dialog seam) that shows the size and date of
// the file there and of the one that would be pasted: Yes leaves that file out and goes on, No
// drops the whole paste and keeps the cut/copy list. The worker refuses a name that
// got taken meanwhile on its own.
//
// The paste's looks at the files (is the target folder there, is each file to paste still there,
// which names are taken, the size and date of both files of a taken name) are made in one go by
// LookAtPaste before anything is asked, which the window runs on a thread of its own: the
// questions and the tasks then need no look at the file system. Cut and copy look at no file at
// all: they only note the photos chosen, so they return at once even when the photos lie on a
// mount that does not answer. A file that went between the cut or copy and the paste is left out
// of the paste and named once, in the paste's question (or, when nothing else is left, in a
// message of its own); it never becomes a task that fails.
//
// Thread contract: main thread only, but for LookAtPaste, which runs on any thread.

#include "uImageCommandItem.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <functional>
#include <vector>

class TJOVDLQueryFile;
class TJOVDLWorker;
class TJOVLanguage;

// What a paste knows of its files: the cut/copy list as it was when the paste was given, and
// what the look found.
struct TPasteFacts
{
    struct TEntry
    {
        TJOVDLCopyPasteTyp Typ = cpCopy;
        QString FileName;
        QString Identifier;
        // Something stands under the name in the target folder; then the size and date of that
        // and of the file to paste, as the question shows them.
        bool Taken = false;
        QString TargetFacts;
        QString SourceFacts;
        // No file stands under FileName any more (it went since the cut or copy, or something
        // else stands there): it is left out of the paste.
        bool Gone = false;
    };
    bool Looked = false;           // LookAtPaste ran
    bool DestinationThere = false; // the target folder is a folder
    std::vector<TEntry> Entries;
};

class TJOVFileCommands
{
public:
    // None of the three is owned; the query holds the cut/copy list.
    TJOVFileCommands(TJOVDLQueryFile *AQuery, TJOVDLWorker *AWorker, const TJOVLanguage *ALanguage);

    // Empties the cut/copy list, then lists the marked items (AMarkedOnly) or all given items;
    // answers how many were listed. The files are not looked at (see above): a file that went is
    // listed too, and left out by the paste.
    int Cut(const TImageCommandItems &AItems, bool AMarkedOnly);
    int Copy(const TImageCommandItems &AItems, bool AMarkedOnly);
    // A cut file (its thumbnail is drawn struck out).
    bool IsCut(const QString &AFileName) const;

    // Asks, then queues one copy or move task per listed file that is still there into the
    // folder; answers the number of tasks queued (0 when the user said No or nothing was listed).
    // Looks at the files on the calling thread first.
    int Paste(const QString &ADestination, const TNotifyEvent &AOnDone = {});
    // The same with the files looked at already (LookAtPaste over PasteList): asks and queues
    // without any look at the file system. The cut/copy list is emptied when it is still the one
    // that was looked at.
    int Paste(const QString &ADestination, const TPasteFacts &AFacts,
              const TNotifyEvent &AOnDone = {});
    // The cut/copy list as it is now, for LookAtPaste.
    TPasteFacts PasteList() const;
    // Any thread: looks at the target folder and, for each entry, whether its file is still
    // there and whether its name is taken in the folder (with both files' size and date when it
    // is). AOnPath, when given, is told each path before it is looked at (so that a look that does
    // not answer can be named); when it answers false, the look stops there.
    static void LookAtPaste(const QString &ADestination, TPasteFacts &AFacts,
                            const std::function<bool(const QString &APath)> &AOnPath = {});

    // Asks (one active image, one marked, several marked), then queues one delete task per item:
    // the file itself in folder mode (the question's default button is No there), the catalogue
    // entry in catalogue mode. A write-protected file is refused by the worker, which tells why.
    int Delete(const TImageCommandItems &AItems, bool AMarkedOnly, bool ACatalogue,
               const TNotifyEvent &AOnDone = {});

    // Queues one import into the catalogue per item (marked items only when AMarkedOnly), then
    // the notice of how many are on their way; answers the number queued.
    int Import(const TImageCommandItems &AItems, bool AMarkedOnly,
               const TNotifyEvent &AOnDone = {});

    // The target a paste writes for a file.
    static QString TargetOf(const QString &AFileName, const QString &ADestination);

    // A file whose name is not UTF-8 cannot be reached under its name (uFiles.h): every command
    // leaves it out and tells why, once for all such files of the command. Takes them out of
    // AItems and answers how many went.
    static int LeaveOutUnusableNames(TImageCommandItems &AItems);

private:
    int Fill(const TImageCommandItems &AItems, bool AMarkedOnly, TJOVDLCopyPasteTyp ATyp);

    TJOVDLQueryFile *FQuery;       // not owned
    TJOVDLWorker *FWorker;         // not owned
    const TJOVLanguage *FLanguage; // not owned; never null (empty texts stand in for none)
};
