#pragma once

// TfrmAdminLogin: host, database, user name and password of the data login (on Oracle protocols
// the database row is hidden: the host field takes the net service name). OK takes the fields
// into the four properties and answers mrOk; Cancel answers mrAbort.
//
// Thread contract: main thread only.

#include "claForm.h"

class TButton;
class TEdit;
class TLabel;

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
