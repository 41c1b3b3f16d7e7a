#pragma once

// A login of JOVAdmin's windows (the administrator's in the create, upgrade and delete dialogs,
// the data login of the main window), run off the window's thread through TCatalogueLogin, so that
// a server that takes the connection and never answers holds no window.
//
// Start writes where it connects to the log ("Verbinde mit <Ort> …") and opens the connection on
// the login's thread; when the connect has answered, the outcome's line is written, ADone runs,
// and a failure is told once in an error window with its reason: always on the window's thread
// and through a posted call, never inside Start. Cancel gives a pending login up at once: its
// connection is closed when the login's thread hands it back, without a line and without ADone.
// Finish (the destructor too) gives a pending login up, waits for its thread (moments: the connect
// is aborted) and closes what it left open.
//
// A dialog that reads right after its login hands Start a TAdminLoginReads: once connected, its
// reads run on the login's thread too, so that their results come back with the login's answer and
// the window never waits on them. A failed read does not undo the login.
//
// A dialog that reads later over the administrator's connection (the version of a catalogue chosen
// in its list) hands Read its TAdminLoginReads: they run on the login's thread as well, and ADone
// follows on the window's thread. Cancel and Finish give such a read up at once as they give up a
// login: the statement it waits for is aborted, which leaves the connection unusable, so it is
// closed without a line and without ADone.
//
// Thread contract: main thread only. While a login is pending the data module and the login's
// reads are the login thread's: the window leaves them alone.

#include "claJOVAdminDataModul.h"
#include "uCatalogueLogin.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What a dialog reads right after its login has connected: the lists of catalogues and of users
// and a catalogue's version, each only when asked for. A read that fails leaves its part empty (the
// version -1) and adds its German text, with the reason, to Failures.
struct TAdminLoginReads
{
    bool ReadSchemas = false;
    bool ReadUsers = false;
    QString VersionOf; // the catalogue whose version is read; none when empty

    QStringList Schemas;
    QStringList Users;
    bool UsersRead = false; // the server gave its user list (it may be empty)
    // The server refused the user list for want of rights (no failure text then: the dialog says
    // in its own words what that means for it).
    bool UsersDenied = false;
    int Version = -1;
    QStringList Failures;

    // On the login's thread, over the administrator's connection.
    void Run(TJOVAdminDataModul &AModul);
};

class TAdminConnect
{
public:
    using TDone = std::function<void(bool AOk)>;

    explicit TAdminConnect(TJOVAdminDataModul *AModul);
    ~TAdminConnect();
    TAdminConnect(const TAdminConnect &) = delete;
    TAdminConnect &operator=(const TAdminConnect &) = delete;

    void Start(TJOVAdminLogin AWhich, const QString &AHostName, const QString &ADatabase,
               const QString &AUserName, const QString &APasswort, TDone ADone,
               std::shared_ptr<TAdminLoginReads> AReads = nullptr);
    // Runs AReads over the administrator's connection the last login opened; raises while a login
    // or a read is pending.
    void Read(const std::shared_ptr<TAdminLoginReads> &AReads, std::function<void()> ADone);
    // A login or a read started and not yet answered, nor given up.
    bool Pending() const { return FLogin.Pending(); }
    // Pending, and what is pending is a read.
    bool Reading() const { return Pending() && FReading; }
    void Cancel();
    void Finish();

    // "Verbinde mit <Ort> …": the host, the database when there is no host, else both.
    static QString ConnectingText(const QString &AHostName, const QString &ADatabase);

private:
    void Answered(const TCatalogueLogin::TResult &AResult, const QString &AUserName,
                  const QString &AReason, const TDone &ADone);

    TJOVAdminDataModul *FModul; // not owned
    TCatalogueLogin FLogin;
    TJOVAdminLogin FWhich = alAdmin;
    bool FUnanswered = false; // started and its answer not yet taken up
    bool FReading = false;    // the last one started is a read
};
