#pragma once

// The login dialog: host, database, user name and password of the catalogue before the main
// window connects. The Oracle protocols name the database service in the host field alone, so
// there the database row is hidden and the host row carries the database caption.
//
// OK (also Return in any field: the default button) stores the four fields in the properties and
// answers mrOk; the abort button answers mrAbort. The entries are not checked here.
//
// Thread contract: main thread only.

#include "claForm.h"

class TButton;
class TEdit;
class TJOVLanguage;
class TJOVShapePanel;
class TLabel;
class TLoginPicture;

class TfrmLogin : public TForm
{
public:
    // The protocol decides the rows; the language gives the texts (both not owned, may be
    // nullptr: then no Oracle layout and no texts).
    TfrmLogin(QWidget *AOwner, const QString &AProtocol, TJOVLanguage *ALanguage);

    QString Host() const { return FHost; }
    void SetHost(const QString &Value);
    QString Database() const { return FDatabase; }
    void SetDatabase(const QString &Value);
    QString Username() const { return FUsername; }
    void SetUsername(const QString &Value);
    QString Password() const { return FPassword; }
    void SetPassword(const QString &Value);

    static bool IsOracleProtocol(const QString &AProtocol);

    // For tests: the controls as the user sees them.
    TEdit *EdtHost() const { return edtHost; }
    TEdit *EdtDatabase() const { return edtDatabase; }
    TEdit *EdtUsername() const { return edtUsername; }
    TEdit *EdtPassword() const { return edtPassword; }
    TLabel *LblHost() const { return lblHost; }
    TLabel *LblDatabase() const { return lblDatabase; }
    TButton *BtnOK() const { return btnOK; }
    TButton *BtnAbort() const { return btnAbort; }

    void btnOKClick();
    void btnAbortClick();

private:
    void FormCreate();
    void FormShow();
    void InitLanguage();

    TJOVLanguage *FLanguage; // not owned
    bool FOracle;
    QString FHost, FDatabase, FUsername, FPassword;
    TJOVShapePanel *FPanFields, *FPanPicture;
    TLoginPicture *FImgPicture;
    TLabel *lblHost, *lblDatabase, *lblUsername, *lblPassword;
    TEdit *edtHost, *edtDatabase, *edtUsername, *edtPassword;
    TButton *btnOK, *btnAbort;
};
