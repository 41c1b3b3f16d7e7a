#pragma once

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
// Thread contract: main thread only.

#include "claForm.h"

#include <functional>
#include <vector>

class TButton;
class TComboBox;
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
