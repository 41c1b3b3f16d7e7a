/*
 * Carries out cut, copy, paste, delete and import of images by queueing one worker task per file;
 * no file is changed here. Cut and Copy fill the paste list held by the query object. Paste works
 * on a snapshot of that list: PasteList takes it, LookAtPaste adds what the disk says, and the
 * longer Paste asks the user, queues the tasks and clears the list. Delete and Import go straight
 * from the chosen items to tasks. Cut, Copy, Delete and Import first drop the items whose file
 * names cannot be used.
 */
#include "uFileCommands.h"

#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBDelImage.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDelImage.h"
#include "cJOVDLWorkerTaskFileMoveImage.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claTrace.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uGlobal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>

namespace {
const char *const kModul = "JOVSystem.exe";
// These numbers select texts through TJOVLanguage::ErrorText, with separate ones for one file and
// for several. Questions and notices use them as well as errors.
constexpr int kErrDeleteActive = 7;
constexpr int kErrDeleteOneMarked = 8;
constexpr int kErrDeleteMarked = 9;
constexpr int kErrImportMany = 18;
constexpr int kErrImportOne = 19;
constexpr int kErrPasteOne = 26;
constexpr int kErrPasteMany = 27;
// A file of that name is already in the target folder.
constexpr int kErrPasteClash = 51;

// Stands in for a missing language: every text is empty.
const TJOVLanguage *NoTexts()
{
    // Made at the first call and kept until the program ends, so the pointer stays valid for every
    // command object and FLanguage is never null.
    static const TJOVLanguage none;
    return &none;
}

// The size in bytes and the time of the last change of the file under APath, as the question
// about a taken name shows them: an empty file (what a move cut off halfway leaves on some
// sticks) is named as empty, so the user does not take it for the photo.
QString FileFacts(const QString &APath)
{
    // stat follows symbolic links, so the size and time shown are those of the file a link leads
    // to.
    struct stat st = {};
    if (::stat(FileNameBytes(APath).constData(), &st) != 0)
        return QStringLiteral("Größe und Datum nicht lesbar");
    const QLocale german(QLocale::German, QLocale::Germany);
    QString size = german.toString(qint64(st.st_size)) + QStringLiteral(" Byte");
    if (st.st_size == 0)
        size += QStringLiteral(" (leer)");
    // Seconds and nanoseconds are joined to milliseconds: 12 s and 345678901 ns give 12345. The
    // cast comes before the multiplication, so the product is computed in 64 bits.
    const QDateTime changed = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                             st.st_mtim.tv_nsec / 1000000);
    return size + QStringLiteral(", geändert am ") + DateTimeToStr(changed);
}

// The question about a taken name, with both files' size and date below it.
QString ClashQuestion(const QString &AText, const TPasteFacts::TEntry &AEntry)
{
    return AText + QStringLiteral("\n\nIm Zielordner: ") + AEntry.TargetFacts +
           QStringLiteral("\nEingefügt würde: ") + AEntry.SourceFacts;
}

// Nothing that could be pasted stands under the name any more: the name leads nowhere, or
// something other than a file stands there. A file the system does not let the user look at (a
// folder on its way closed to the user) is not called gone: the worker tries it and tells why it
// cannot.
bool SourceGone(const QString &APath)
{
    struct stat st = {};
    // A folder under the name counts as gone, since only regular files can be pasted. A link is
    // judged by what it leads to; a dangling one fails with ENOENT and is gone too.
    if (::stat(FileNameBytes(APath).constData(), &st) == 0)
        return !S_ISREG(st.st_mode);
    // ENOTDIR means that a part of the path is no longer a folder. Other errors, such as EACCES,
    // answer false and leave the file in the paste.
    return errno == ENOENT || errno == ENOTDIR;
}

// Names the files of a paste that went since they were cut or copied; ALeftOut: the rest is
// pasted, so the text says that these are not.
QString GoneText(const QStringList &ANames, bool ALeftOut)
{
    QStringList quoted;
    for (const QString &name : ANames)
        quoted << QStringLiteral("„%1“").arg(name);
    if (ANames.size() == 1)
        return QStringLiteral("Die Datei %1 gibt es seit dem Ausschneiden oder Kopieren nicht "
                              "mehr")
                   .arg(quoted.first()) +
               (ALeftOut ? QStringLiteral("; sie wird nicht eingefügt.") : QStringLiteral("."));
    return QStringLiteral("Die Dateien %1 gibt es seit dem Ausschneiden oder Kopieren nicht mehr")
               .arg(quoted.join(QStringLiteral(", "))) +
           (ALeftOut ? QStringLiteral("; sie werden nicht eingefügt.") : QStringLiteral("."));
}
} // namespace

TJOVFileCommands::TJOVFileCommands(TJOVDLQueryFile *AQuery, TJOVDLWorker *AWorker,
                                   const TJOVLanguage *ALanguage)
    : FQuery(AQuery), FWorker(AWorker), FLanguage(ALanguage ? ALanguage : NoTexts())
{}

// Only the last part of the source path is kept: /a/b/x.jpg pasted into /c gives /c/x.jpg.
// LookAtPaste and Paste both use this, so the name tested is the name shown in the question.
QString TJOVFileCommands::TargetOf(const QString &AFileName, const QString &ADestination)
{
    return QDir(ADestination).absoluteFilePath(QFileInfo(AFileName).fileName());
}

// Takes the items out of the caller's own list and tells the user in one box, however many there
// are; answers how many went.
int TJOVFileCommands::LeaveOutUnusableNames(TImageCommandItems &AItems)
{
    QStringList names;
    QString first;
    std::erase_if(AItems, [&](const TImageCommandItem &AItem) {
        // An item without a file name stays in: there is no name to judge.
        if (AItem.FileName.isEmpty() || FileNameUsable(AItem.FileName))
            return false;
        if (first.isEmpty())
            first = AItem.FileName;
        names << FileNameShown(ExtractFileName(AItem.FileName));
        return true;
    });
    if (names.isEmpty())
        return 0;
    QString text = FileNameUnusableText(first);
    // The first name is already explained in the main text, so the list beneath starts with the
    // second.
    if (names.size() > 1)
        text += QStringLiteral("\n\nEbenso ist es mit: ") + names.mid(1).join(QStringLiteral(", "));
    TDialogs::MessageDlg(text, TMsgDlgType::mtError, mbOK);
    return int(names.size());
}

namespace {
// The common first step of Cut, Copy, Delete and Import. It may open a message box, so a command
// calls it once and works on the copy it returns.
TImageCommandItems Chosen(const TImageCommandItems &AItems, bool AMarkedOnly)
{
    TImageCommandItems chosen;
    for (const TImageCommandItem &item : AItems)
        if (!AMarkedOnly || item.Marked)
            chosen.push_back(item);
    TJOVFileCommands::LeaveOutUnusableNames(chosen);
    return chosen;
}
} // namespace

int TJOVFileCommands::Fill(const TImageCommandItems &AItems, bool AMarkedOnly,
                           TJOVDLCopyPasteTyp ATyp)
{
    if (!FQuery)
        return 0;
    // Emptied before the items are chosen, so a new cut or copy replaces the old list and never
    // mixes with it. When no item qualifies, the list stays empty.
    FQuery->CopyPasteClear();
    int listed = 0;
    for (const TImageCommandItem &item : Chosen(AItems, AMarkedOnly)) {
        const bool added = ATyp == cpMove
                               ? FQuery->CopyPasteAddImageCut(item.Identifier, item.FileName)
                               : FQuery->CopyPasteAddImageCopy(item.Identifier, item.FileName);
        // Only entries the query object accepted are counted, so the answer can be smaller than
        // the number of chosen items.
        listed += added ? 1 : 0;
    }
    return listed;
}

int TJOVFileCommands::Cut(const TImageCommandItems &AItems, bool AMarkedOnly)
{
    TTraceScope trace(kModul, "TJOVFileCommands.Cut");
    int n = 0;
    trace.Guard([&] { n = Fill(AItems, AMarkedOnly, cpMove); });
    return n;
}

int TJOVFileCommands::Copy(const TImageCommandItems &AItems, bool AMarkedOnly)
{
    TTraceScope trace(kModul, "TJOVFileCommands.Copy");
    int n = 0;
    trace.Guard([&] { n = Fill(AItems, AMarkedOnly, cpCopy); });
    return n;
}

bool TJOVFileCommands::IsCut(const QString &AFileName) const
{
    // Asks for cpMove, so a file that was merely copied is not reported as cut.
    return FQuery && FQuery->CopyPasteCount() > 0 && FQuery->CopyPasteFind(AFileName, cpMove);
}

// A snapshot of the paste list that touches no file. Paste later compares a second snapshot with
// it to see whether the list has changed.
TPasteFacts TJOVFileCommands::PasteList() const
{
    TPasteFacts facts;
    const int n = FQuery ? FQuery->CopyPasteCount() : 0;
    for (int i = 0; i < n; ++i) {
        TPasteFacts::TEntry entry;
        if (FQuery->CopyPasteGetItem(i, entry.Typ, entry.FileName, entry.Identifier))
            facts.Entries.push_back(entry);
    }
    return facts;
}

// Works on AFacts and the file system alone, not on the query object. AOnPath is asked before each
// path is looked at, and its false ends the look there; entries not reached keep the values they
// came with. Without AOnPath everything is looked at.
void TJOVFileCommands::LookAtPaste(const QString &ADestination, TPasteFacts &AFacts,
                                   const std::function<bool(const QString &)> &AOnPath)
{
    const auto about = [&](const QString &APath) { return !AOnPath || AOnPath(APath); };
    AFacts.Looked = true;
    if (!about(ADestination))
        return;
    AFacts.DestinationThere = !ADestination.isEmpty() && DirectoryExists(ADestination);
    if (!AFacts.DestinationThere)
        return;
    for (TPasteFacts::TEntry &entry : AFacts.Entries) {
        if (!about(entry.FileName))
            return;
        entry.Gone = SourceGone(entry.FileName);
        // With no source there is nothing to clash, so the target is not looked at.
        if (entry.Gone)
            continue;
        const QString target = TargetOf(entry.FileName, ADestination);
        if (!about(target))
            return;
        entry.Taken = PathTaken(target);
        // Size and date are read only for a taken name, because only ClashQuestion shows them.
        if (!entry.Taken)
            continue;
        entry.TargetFacts = FileFacts(target);
        if (!about(entry.FileName))
            return;
        entry.SourceFacts = FileFacts(entry.FileName);
    }
}

// The short form does the looking at once, in the calling thread. A caller that has looked already
// hands its facts to the other Paste, which does not look again.
int TJOVFileCommands::Paste(const QString &ADestination, const TNotifyEvent &AOnDone)
{
    TPasteFacts facts = PasteList();
    LookAtPaste(ADestination, facts);
    return Paste(ADestination, facts, AOnDone);
}

int TJOVFileCommands::Paste(const QString &ADestination, const TPasteFacts &AFacts,
                            const TNotifyEvent &AOnDone)
{
    TTraceScope trace(kModul, "TJOVFileCommands.Paste", ADestination);
    int queued = 0;
    trace.Guard([&] {
        // Facts that have not been through LookAtPaste, or whose target folder was not found,
        // queue nothing and leave the paste list as it is.
        if (!FQuery || !FWorker || ADestination.isEmpty() || !AFacts.Looked ||
            !AFacts.DestinationThere)
            return;
        // A list cut or copied anew while the files were looked at is the user's next paste.
        const auto clearWhenSame = [&] {
            const TPasteFacts now = PasteList();
            // With both ends given, std::equal compares the lengths too: a list that grew from two
            // entries to three is not the same and is kept.
            const bool same =
                std::equal(now.Entries.begin(), now.Entries.end(), AFacts.Entries.begin(),
                           AFacts.Entries.end(),
                           [](const TPasteFacts::TEntry &A, const TPasteFacts::TEntry &B) {
                               // Only the fields PasteList fills are compared. Gone, Taken and the
                               // facts come from LookAtPaste, so a fresh snapshot does not have
                               // them.
                               return A.Typ == B.Typ && A.FileName == B.FileName &&
                                      A.Identifier == B.Identifier;
                           });
            if (same)
                FQuery->CopyPasteClear();
        };
        // A file that went since the cut or copy is left out and named once, here: it is neither
        // a task that fails nor counted as pasted.
        std::vector<const TPasteFacts::TEntry *> present;
        QStringList gone;
        for (const TPasteFacts::TEntry &entry : AFacts.Entries) {
            if (entry.Gone)
                gone << FileNameShown(ExtractFileName(entry.FileName));
            else
                present.push_back(&entry);
        }
        if (present.empty()) {
            // The list was empty from the start, so there is nothing to tell the user.
            if (gone.isEmpty())
                return;
            TDialogs::MessageDlg(QStringLiteral("Es wurde nichts eingefügt: ") +
                                     GoneText(gone, false),
                                 TMsgDlgType::mtError, mbOK);
            // Nothing of the list is left to paste.
            clearWhenSame();
            return;
        }
        const int n = int(present.size());
        const QString shown = FileNameShown(ADestination);
        QString question =
            FormatText(FLanguage->ErrorText(n == 1 ? kErrPasteOne : kErrPasteMany), {shown});
        if (!gone.isEmpty())
            question += QStringLiteral("\n\n") + GoneText(gone, true);
        // A No returns before the list is cleared, so the same files can still be pasted
        // elsewhere.
        if (!TDialogs::Confirm(question))
            return;
        // Every clash is settled before the first task goes, so a No leaves nothing half done.
        std::vector<const TPasteFacts::TEntry *> entries;
        for (const TPasteFacts::TEntry *presentEntry : present) {
            const TPasteFacts::TEntry &entry = *presentEntry;
            // A Yes leaves out this one file and goes on; a No ends the whole paste. With three
            // files and one name taken, Yes queues two tasks and No queues none.
            if (entry.Taken) {
                const QString text =
                    FormatText(FLanguage->ErrorText(kErrPasteClash),
                               {ExtractFileName(TargetOf(entry.FileName, ADestination)), shown});
                if (!TDialogs::Confirm(ClashQuestion(text, entry)))
                    return;
                continue;
            }
            entries.push_back(&entry);
        }
        const QString destination = IncludeTrailingPathDelimiter(ADestination);
        for (const TPasteFacts::TEntry *entry : entries) {
            // Everything that is not cpCopy becomes a move.
            if (entry->Typ == cpCopy) {
                auto task = std::make_unique<TJOVDLWorkerTaskFileCopyImage>(entry->Identifier);
                task->SetFileName(entry->FileName);
                task->SetDestination(destination);
                task->OnTaskDone = AOnDone;
                FWorker->AddTask(std::move(task));
            } else {
                auto task = std::make_unique<TJOVDLWorkerTaskFileMoveImage>(entry->Identifier);
                task->SetFileName(entry->FileName);
                task->SetDestination(destination);
                task->OnTaskDone = AOnDone;
                FWorker->AddTask(std::move(task));
            }
            ++queued;
        }
        // Reached also when every file was left out because its name was taken: nothing is queued
        // then, yet the list is cleared. Copied entries go as well as cut ones, so a second paste
        // needs a new copy.
        clearWhenSame();
    });
    return queued;
}

// ACatalogue decides what goes: the catalogue entry, found by its ImageID, or the file itself,
// found by its name. The user is asked once for the whole batch, before the first task is queued.
int TJOVFileCommands::Delete(const TImageCommandItems &AItems, bool AMarkedOnly, bool ACatalogue,
                             const TNotifyEvent &AOnDone)
{
    TTraceScope trace(kModul, "TJOVFileCommands.Delete");
    int queued = 0;
    trace.Guard([&] {
        if (!FWorker)
            return;
        const TImageCommandItems chosen = Chosen(AItems, AMarkedOnly);
        // Checked after the filtering, so no question appears when nothing is marked or no usable
        // name is left.
        if (chosen.empty())
            return;
        // Without AMarkedOnly the text for the active image is used whatever the number of items;
        // the count matters for marked items only.
        const int question = !AMarkedOnly         ? kErrDeleteActive
                             : chosen.size() == 1 ? kErrDeleteOneMarked
                                                  : kErrDeleteMarked;
        // In folder mode the files themselves go: Enter must not destroy them.
        const QString text = FLanguage->ErrorText(question);
        if (!(ACatalogue ? TDialogs::Confirm(text) : TDialogs::ConfirmDestructive(text)))
            return;
        for (const TImageCommandItem &item : chosen) {
            if (ACatalogue) {
                auto task = std::make_unique<TJOVDLWorkerTaskDBDelImage>(item.Identifier);
                task->SetImageID(item.ImageID);
                task->OnTaskDone = AOnDone;
                FWorker->AddTask(std::move(task));
            } else {
                auto task = std::make_unique<TJOVDLWorkerTaskFileDelImage>(item.Identifier);
                task->SetFileName(item.FileName);
                task->OnTaskDone = AOnDone;
                FWorker->AddTask(std::move(task));
            }
            ++queued;
        }
    });
    return queued;
}

int TJOVFileCommands::Import(const TImageCommandItems &AItems, bool AMarkedOnly,
                             const TNotifyEvent &AOnDone)
{
    TTraceScope trace(kModul, "TJOVFileCommands.Import");
    int queued = 0;
    trace.Guard([&] {
        if (!FWorker)
            return;
        // Nothing is asked beforehand: the tasks are queued first and the notice follows, so the
        // worker may already be importing while the box is open.
        for (const TImageCommandItem &item : Chosen(AItems, AMarkedOnly)) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>(item.Identifier);
            task->SetFileName(item.FileName);
            task->SetOrientation(item.Orientation);
            // Handed to each task, not once for the batch.
            task->OnTaskDone = AOnDone;
            FWorker->AddTask(std::move(task));
            ++queued;
        }
        // No notice when nothing was queued; names that cannot be used were already reported while
        // choosing.
        if (queued == 0)
            return;
        const QString notice = queued == 1
                                   ? FLanguage->ErrorText(kErrImportOne)
                                   : FormatText(FLanguage->ErrorText(kErrImportMany), {queued});
        TDialogs::MessageDlg(notice, TMsgDlgType::mtConfirmation, mbOK);
    });
    return queued;
}
