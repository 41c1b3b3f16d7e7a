#pragma once

// The two small dialogs of JOVAdmin.
//
// TfrmAdminSelectDBMS: the database system and its driver, turned into the protocol name that
// both programs store. DBMS reads the protocol of the chosen pair (empty for any other pair) and
// selects the pair of a protocol. OK answers mrOk; Cancel clears both lists' choice and answers
// mrCancel.
// Firebird has two entries, both "firebird-2": a catalogue file on this computer without a server,
// and a Firebird server; FirebirdServer tells which one is chosen (and, set before DBMS, which one
// a "firebird-2" selects). With DriverName set, the MySQL and Oracle entries are the drivers the
// ODBC driver manager has installed: the function gives the installed driver's text for a
// protocol, empty when its driver is not installed; such protocols are not offered, a driver that
// several protocols share is offered once, and a system without any reads "no driver installed"
// with OK off.
//
// TfrmAdminLogin: host, database, user name and password of the data login (on Oracle protocols
// the database row is hidden: the host field takes the net service name). OK takes the fields
// into the four properties and answers mrOk; Cancel answers mrAbort.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <functional>
#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TJOVShapePanel;
class TLabel;

class TfrmAdminSelectDBMS : public TForm
{
public:
    explicit TfrmAdminSelectDBMS(QWidget *AOwner);

    QString DBMS() const;
    void SetDBMS(const QString &Value);
    bool FirebirdServer() const;
    void SetFirebirdServer(bool Value) { FFirebirdServer = Value; }
    void SetDriverName(std::function<QString(const QString &AProtocol)> AFunction);

    TComboBox *DBMSCombo() const { return FDBMS; }
    TComboBox *DriverCombo() const { return FDriver; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }
    // As the user's choice of a database system: the driver list for it, its first driver chosen.
    void DBMSSelected();

private:
    void FillDrivers(int ADBMS);
    void UpdateOK();

    std::function<QString(const QString &)> FDriverName;
    bool FFirebirdServer = false;
    std::vector<int> FShown; // the entries the driver list shows, by position in the table

    TJOVShapePanel *FPanel;
    TLabel *FDescription;
    TLabel *FDBMSLabel;
    TComboBox *FDBMS;
    TLabel *FDriverLabel;
    TComboBox *FDriver;
    TButton *FOK;
    TButton *FCancel;
};

class TfrmAdminLogin : public TForm
{
public:
    TfrmAdminLogin(QWidget *AOwner, const QString &AProtocol);

    QString Host() const { return FHost; }
    void SetHost(const QString &Value);
    QString Database() const { return FDatabase; }
    void SetDatabase(const QString &Value);
    QString Username() const { return FUsername; }
    void SetUsername(const QString &Value);
    QString Password() const { return FPassword; }
    void SetPassword(const QString &Value);

    TEdit *HostEdit() const { return FHostEdit; }
    TEdit *DatabaseEdit() const { return FDatabaseEdit; }
    TEdit *UsernameEdit() const { return FUsernameEdit; }
    TEdit *PasswordEdit() const { return FPasswordEdit; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }

private:
    QString FHost;
    QString FDatabase;
    QString FUsername;
    QString FPassword;
    TLabel *FHostLabel;
    TEdit *FHostEdit;
    TLabel *FDatabaseLabel;
    TEdit *FDatabaseEdit;
    TLabel *FUsernameLabel;
    TEdit *FUsernameEdit;
    TLabel *FPasswordLabel;
    TEdit *FPasswordEdit;
    TButton *FOK;
    TButton *FCancel;
};
