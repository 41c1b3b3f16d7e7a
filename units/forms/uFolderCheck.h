#pragma once

// The looks a dialog takes at the file system before it acts (a typed folder opened, the target
// folder checked on OK): each runs as a TFileLooks look, so that a folder on a mount that does not
// answer (a share whose server went away, a stopped FUSE program) never holds the dialog.
//
// A folder that answers within a moment is acted on at once, as if it had been looked at here.
// Otherwise the dialog stays live, and acts once when the answer comes, on what the command was
// given for. A folder that keeps silent beyond the bound is told once, by name, and the dialog
// stays open; a later command on that folder is told at once instead of waiting beside the first
// look. A dialog that was closed meanwhile (it has its modal result, or it is gone) drops the
// answer.
//
// Thread contract: main thread only; a look runs on a thread of its own and touches nothing but
// what it was given.

#include "claFileLook.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class TForm;
class TJOVLanguage;

class TFolderChecks : public QObject
{
public:
    static constexpr int kQuickAnswerMs = TFileLooks::kQuickAnswerMs;
    static constexpr int kAnswerBoundMs = TFileLooks::kAnswerBoundMs;

    // The commands of a dialog: a newer check of the same command replaces one on its way (its
    // answer is dropped then).
    enum class TCommand { Open, Accept };

    // AForm: the dialog, which owns this object; the language is not owned.
    TFolderChecks(TForm *AForm, const TJOVLanguage *ALanguage);

    // For tests: how the looks run, and the bound.
    TFileLooks &Looks() { return FLooks; }
    void SetAnswerBoundMs(int AMs) { FBoundMs = AMs; }
    // Whether a check of the command waits for its answer.
    bool Waiting(TCommand ACommand) const { return Of(ACommand).Waiting; }

    // ALook (about AFolder) runs on a thread; AThen gets its answer on the main thread once, when
    // this check is still the newest of its command and the dialog is still open. The same folder
    // asked again while its check is on its way is not looked at twice.
    template <typename TResult>
    void Check(TCommand ACommand, const QString &AFolder, std::function<TResult()> ALook,
               std::function<void(TResult &)> AThen)
    {
        TPending &pending = Of(ACommand);
        const QString folder = Key(AFolder);
        if (pending.Waiting && pending.Folder == folder)
            return;
        // A second look at a folder that hangs would hang beside the first.
        if (FHanging.contains(folder)) {
            pending.Waiting = false;
            ++pending.Serial;
            TellNotAnswering(AFolder);
            return;
        }
        const int serial = ++pending.Serial;
        pending.Folder = folder;
        pending.Waiting = true;
        // Either the answer or the bound comes first; the other then does nothing.
        auto settled = std::make_shared<bool>(false);
        FLooks.Start<TResult>(
            std::move(ALook),
            [this, ACommand, folder, serial, settled, then = std::move(AThen)](TResult &AAnswer) {
                FHanging.removeAll(folder);
                if (std::exchange(*settled, true) || !Current(ACommand, serial))
                    return;
                Of(ACommand).Waiting = false;
                if (IsOpen())
                    then(AAnswer);
            },
            kQuickAnswerMs);
        if (*settled)
            return;
        QTimer::singleShot(FBoundMs, this, [this, ACommand, AFolder, folder, serial, settled] {
            if (std::exchange(*settled, true) || !Current(ACommand, serial))
                return;
            Of(ACommand).Waiting = false;
            if (!FHanging.contains(folder))
                FHanging << folder;
            if (IsOpen())
                TellNotAnswering(AFolder);
        });
    }

private:
    struct TPending
    {
        int Serial = 0;
        QString Folder;
        bool Waiting = false;
    };
    TPending &Of(TCommand ACommand) { return FPending[ACommand == TCommand::Open ? 0 : 1]; }
    const TPending &Of(TCommand ACommand) const
    {
        return FPending[ACommand == TCommand::Open ? 0 : 1];
    }
    bool Current(TCommand ACommand, int ASerial) { return Of(ACommand).Serial == ASerial; }
    // The same folder with or without its closing separator.
    static QString Key(const QString &AFolder);
    bool IsOpen() const;
    void TellNotAnswering(const QString &AFolder) const;

    TForm *FForm;                  // the owner
    const TJOVLanguage *FLanguage; // not owned
    int FBoundMs = kAnswerBoundMs;
    TPending FPending[2];
    QStringList FHanging; // folders whose look outlasted its bound and has not come back
    // Last, so that it goes first: answers still on their way are dropped with it.
    TFileLooks FLooks;
};
