#pragma once

// The catalogue JOVSystem offers when the user has chosen none: an embedded Firebird file in the
// user's data folder, made by JOVAdmin's own script runner with the scripts JOVAdmin runs (the
// newest catalogue version), and entered in JOVSystem's settings so that the login dialog offers
// it and logging in and importing work without any set-up. No server is needed: the file is
// opened by the Firebird engine inside the program.
//
// When: the settings name no catalogue ([DATENBANK] DATENBANK empty). A settings file that names
// one is never changed, and an existing catalogue file is never replaced: a file that is there
// already (an earlier default catalogue) is entered as it is.
//
// What is written: [DATENBANK] PROTOKOLL=firebird-2, HOSTNAME empty (the file is opened without a
// server), NUTZER (only when it is empty) and, last, DATENBANK = the file's full path; the same
// values go into the options in memory. DATENBANK is written last, so a start that fails half-way
// leaves the settings naming no catalogue and the next start tries again.
//
// Login: the embedded engine checks no password, so none is stored. The catalogue's owner, whose
// name the login must give, is [DATENBANK] NUTZER when set, else [STANDARDKATALOG] NUTZER, else
// "JOV".
//
// Files: the folder "Katalog" in the data folder (0700) and "jov.fdb" in it (0600), with the
// engine's largest page (16 KB; each page an import writes waits for the disk). The file is
// built under another name ("jov_neu.fdb") and takes its own name only when every script has
// succeeded, so a half-made catalogue is never offered.
//
// Thread contract: Prepare and the steps Begin and Finish belong to the main thread; Build (the
// long part: the file and its scripts) touches neither the options nor the settings and may run on
// a thread of its own. TDefaultCatalogueStart runs it so, behind the shown main window.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TJOVLanguage;
class TJOVOptionen;

enum class TDefaultCatalogueState {
    dcNamed,   // the settings name a catalogue: nothing was done
    dcCreated, // the file was made and entered in the settings
    dcEntered, // the file was there already and has been entered in the settings
    dcFailed,  // nothing usable was made; Error says why
};

struct TDefaultCatalogueResult
{
    TDefaultCatalogueState State = TDefaultCatalogueState::dcNamed;
    QString FileName; // the catalogue file (also when it failed)
    QString Error;    // the reason of a failure, plain text
};

class TDefaultCatalogue
{
public:
    // The room a disk must have free before a catalogue is made on it: the new file (about 5 MB)
    // with room to spare for its first writes.
    static constexpr qint64 kMinFreeBytes = qint64(8) * 1024 * 1024;

    // What the user reads when the disk of AFolder has only AFreeBytes free (less than
    // kMinFreeBytes): the figures in German form, the free room rounded down and the need up, so
    // that the one shown is always less than the other.
    static QString NoRoomText(const QString &AFolder, qint64 AFreeBytes);

    // The options must have read their settings (ReadConfig).
    explicit TDefaultCatalogue(TJOVOptionen *AOptionen);

    // The folder with "firebird/" and its script files; default: "db" in the program folder.
    QString ScriptRoot() const { return FScriptRoot; }
    void SetScriptRoot(const QString &value) { FScriptRoot = value; }

    // Data folder + "Katalog/" and the file in it; empty without a data folder.
    QString Folder() const;
    QString FileName() const;
    // The login name the catalogue's owner gets (see above).
    QString OwnerUser() const;

    // Makes and enters the catalogue when the settings name none. Never raises.
    TDefaultCatalogueResult Prepare();

    // Prepare in three steps, none of which raises. Begin decides and makes the folder; false when
    // the start ends there (the settings name a catalogue, or it failed: AResult says which).
    // Build makes the file when there is none yet (NeedsBuild). Finish protects the file and
    // enters it in the settings and the options, unless an earlier step failed.
    bool Begin(TDefaultCatalogueResult &AResult);
    bool NeedsBuild() const { return FNeedsBuild; }
    void Build(TDefaultCatalogueResult &AResult) const;
    void Finish(TDefaultCatalogueResult &AResult) const;
    // Looked at after every script instruction: once it holds, Build stops there and fails
    // (nothing half made is left). Not owned.
    void SetStop(const std::atomic<bool> *AStop) { FStop = AStop; }

private:
    bool BuildFile(const QString &AFile, QString &AError) const;
    void Enter(const QString &AFile, const QString &AUser) const;

    TJOVOptionen *FOptionen = nullptr; // not owned
    QString FScriptRoot;
    // Taken by Begin, so that building reads nothing the main thread may change meanwhile.
    bool FNeedsBuild = false;
    QString FUser;
    QString FTemplate;
    const std::atomic<bool> *FStop = nullptr;
};

// The start-up's one call: Prepare; a failure is written to the error log and shown in one error
// box (Errors[54] with the reason beneath it); the program goes on for folder browsing.
TDefaultCatalogueResult PrepareDefaultCatalogue(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage);

// A failure as PrepareDefaultCatalogue reports it: the error log and one error box.
void ReportDefaultCatalogueFailure(const TDefaultCatalogueResult &AResult, TJOVLanguage *ALanguage);

// The start-up's catalogue for a start that does not wait for it: the main window is shown first
// and the file is made on a thread of its own behind it.
class TDefaultCatalogueStart
{
public:
    TDefaultCatalogueStart(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage);
    // Stops a build still running (a start that ends early) after its current script instruction
    // and waits for it, at most kStopBoundMs: a build stuck in a call that does not return is left
    // to the process. Its result is not handed over, and the next start builds again.
    ~TDefaultCatalogueStart();
    TDefaultCatalogueStart(const TDefaultCatalogueStart &) = delete;
    TDefaultCatalogueStart &operator=(const TDefaultCatalogueStart &) = delete;

    QString ScriptRoot() const { return FCatalogue.ScriptRoot(); }
    void SetScriptRoot(const QString &value) { FCatalogue.SetScriptRoot(value); }

    // Does at once what needs no file to be made (settings that name a catalogue, a file that is
    // there already, a failure before building) and returns false; such a failure is reported once
    // the program serves its events, over the window it shows meanwhile. Else
    // makes the file, starting once the program serves its events (behind the window it shows
    // meanwhile), on a thread of its own, and returns true: AReady then runs
    // once, on the main thread, after the catalogue was entered or its failure was reported.
    bool Start(std::function<void(const TDefaultCatalogueResult &)> AReady);
    // The longest the making may take (it takes some seconds): past it the making is stopped at
    // its next script instruction and its failure is reported once, so that a disk that takes no
    // more never holds the start silently.
    static constexpr int kBuildBoundMs = 120000;
    int BuildBoundMs() const { return FBuildBoundMs; }
    void SetBuildBoundMs(int value) { FBuildBoundMs = value; }

    // A file is being made.
    bool Building() const { return FBuilding; }
    // The result of a start that is done (Start returned false, or AReady ran).
    const TDefaultCatalogueResult &Result() const { return FResult; }

private:
    void ReportWhenServing();
    void BuildBehind(std::function<void(const TDefaultCatalogueResult &)> AReady);
    void BoundPassed();

    // What the making's thread works on. That thread holds it too: a thread left to the process
    // at the end (stuck in a call on a file system that does not answer) never uses freed memory.
    struct TBuild
    {
        explicit TBuild(TJOVOptionen *AOptionen) : Catalogue(AOptionen)
        {
            Catalogue.SetStop(&Stop);
        }
        TDefaultCatalogue Catalogue;
        std::atomic<bool> Stop{false};
        std::mutex Lock;
        std::condition_variable Ended;
        bool Done = false; // the thread's work is over (under Lock)
    };
    // The longest the end waits for a making it stopped; past it the thread is left to the process.
    static constexpr int kStopBoundMs = 1000;

    std::shared_ptr<TBuild> FBuild;
    TDefaultCatalogue &FCatalogue;
    TJOVLanguage *FLanguage = nullptr; // not owned
    TDefaultCatalogueResult FResult;
    bool FBuilding = false;
    int FBuildBoundMs = kBuildBoundMs;
    bool FBoundPassed = false; // the failure was reported; the late end of the making is not
    std::function<void(const TDefaultCatalogueResult &)> FReady;
    std::shared_ptr<bool> FAlive; // while it lives, a finished build or a failure is handed over
    std::thread FThread;
};
