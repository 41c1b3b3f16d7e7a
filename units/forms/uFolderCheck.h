#pragma once

// The looks a dialog takes at the file system before it acts (a typed folder opened, the target
// folder checked on OK): each is a watched look (claFileLook.h), so that a folder on a mount that
// does not answer (a share whose server went away, a stopped FUSE program) never holds the dialog.
//
// A folder that answers within a moment is acted on at once, as if it had been looked at here.
// Otherwise the dialog stays live, and acts once when the answer comes, on what the command was
// given for. A folder that keeps silent beyond the bound is told once, by name, and the dialog
// stays open; a later command on that folder (in this dialog or any other) is told at once
// instead of waiting beside the first look. A dialog that was closed meanwhile (it has its modal
// result, or it is gone) drops the answer.
//
// Thread contract: main thread only; a look runs on a thread of the service and touches nothing
// but what it was given.

#include "claFileLook.h"

#include <QObject>
#include <QString>

#include <functional>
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
    bool Waiting(TCommand ACommand) const { return FLooks.Waiting(Slot(ACommand)); }

    // ALook (about AFolder) runs on a thread; AThen gets its answer on the main thread once, when
    // this check is still the newest of its command and the dialog is still open. The same folder
    // asked again while its check is on its way is not looked at twice.
    template <typename TResult>
    void Check(TCommand ACommand, const QString &AFolder, std::function<TResult()> ALook,
               std::function<void(TResult &)> AThen)
    {
        const QString folder = Key(AFolder);
        if (Waiting(ACommand) && FAsked[Slot(ACommand)] == folder)
            return;
        FAsked[Slot(ACommand)] = folder;
        TLookOptions options;
        options.BoundMs = FBoundMs;
        options.Slot = Slot(ACommand);
        FLooks.Look<TResult>(
            AFolder, [look = std::move(ALook)](TLookAt &) { return look(); },
            [this, then = std::move(AThen)](TResult &AAnswer) {
                if (IsOpen())
                    then(AAnswer);
            },
            [this, AFolder](const TLookFailure &AFailure) {
                if (IsOpen())
                    Tell(AFolder, AFailure);
            },
            options);
    }

private:
    static int Slot(TCommand ACommand) { return ACommand == TCommand::Open ? 0 : 1; }
    // The same folder with or without its closing separator.
    static QString Key(const QString &AFolder);
    bool IsOpen() const;
    void Tell(const QString &AFolder, const TLookFailure &AFailure) const;

    TForm *FForm;                  // the owner
    const TJOVLanguage *FLanguage; // not owned
    int FBoundMs = kAnswerBoundMs;
    QString FAsked[2]; // the folder each command asked about last
    // Last, so that it goes first: answers still on their way are dropped with it.
    TFileLooks FLooks;
};
