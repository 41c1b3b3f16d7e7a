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
// Files: the folder "Katalog" in the data folder (0700) and "jov.fdb" in it (0600). The file is
// built under another name ("jov_neu.fdb") and takes its own name only when every script has
// succeeded, so a half-made catalogue is never offered.
//
// Thread contract: main thread, at start-up before the main window exists.

#include <QString>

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

private:
    bool Build(const QString &AFile, QString &AError) const;
    void Enter(const QString &AFile, const QString &AUser) const;

    TJOVOptionen *FOptionen = nullptr; // not owned
    QString FScriptRoot;
};

// The start-up's one call: Prepare; a failure is written to the error log and shown in one error
// box (Errors[54] with the reason beneath it); the program goes on for folder browsing.
TDefaultCatalogueResult PrepareDefaultCatalogue(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage);
