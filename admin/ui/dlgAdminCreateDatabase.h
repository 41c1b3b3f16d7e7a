#pragma once

// The create dialog for the server systems (MySQL, Oracle): the administrator login frame, a page
// for a new schema and one for an existing schema, each with an owner and a default-user panel.
// Until the administrator is logged in the pages and OK are off; the login fills the lists of
// schemas and users. OK checks the active page (one error window per click) and fills Params;
// Cancel answers mrAbort.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVAdminUI.h"

#include <memory>

class TButton;
class TComboBox;
class TEdit;
class TFrameAdminAdmLogin;
class TJOVAdminDataModul;
class TLabel;
class TPageControl;
class TTabSheet;
class TZQScriptParams;

// What the user typed into a create dialog, for the next one (a retry after a failed run starts
// from it): server, administrator, the new schema's name and the users, never a password.
struct TAdminCreateTyped
{
    bool Set = false;
    QString HostName;
    QString AdminUser;
    QString Schema;
    bool OwnerCreate = true;
    QString OwnerUser;
    bool DefaultCreate = true;
    QString DefaultUser;
};

class TfrmAdminCreateDatabase : public TForm
{
public:
    // ATyped (not owned, may be null): the values the dialog starts from when set, and where it
    // leaves what was typed when it goes.
    TfrmAdminCreateDatabase(QWidget *AOwner, TJOVAdminDataModul *AModul, const QString &AProtocol,
                            TAdminCreateTyped *ATyped = nullptr);
    ~TfrmAdminCreateDatabase() override;

    TZQScriptParams *Params() const { return FParams.get(); }

    // ---- the controls (the window's own, for its tests)
    TFrameAdminAdmLogin *LoginFrame() const { return FLogin; }
    TPageControl *Pages() const { return FPages; }
    TTabSheet *NewPage() const { return FNewPage; }
    TTabSheet *ExistingPage() const { return FExistingPage; }
    TEdit *NewSchemaEdit() const { return FNewSchema; }
    TComboBox *ExistingSchemaCombo() const { return FExistingSchema; }
    TAdminUserPanel &NewOwner() { return FNewOwner; }
    TAdminUserPanel &NewDefault() { return FNewDefault; }
    TAdminUserPanel &ExistingOwner() { return FExistingOwner; }
    TAdminUserPanel &ExistingDefault() { return FExistingDefault; }
    TButton *OKButton() const { return FOK; }
    TButton *CancelButton() const { return FCancel; }

private:
    void InitLanguage();
    void InitValues();
    void SetSchemaControls(bool AEnabled);
    void ConnectSuccess();
    void ConnectError();
    void OKClick();
    bool CheckNew();
    bool CheckExisting();
    bool CheckUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault);
    void TakeUsers(TAdminUserPanel &AOwner, TAdminUserPanel &ADefault);

    void KeepTyped() const;

    TJOVAdminDataModul *FModul; // not owned
    TAdminCreateTyped *FTyped;  // not owned
    QString FProtocol;
    std::unique_ptr<TZQScriptParams> FParams;
    TFrameAdminAdmLogin *FLogin;
    TPageControl *FPages;
    TTabSheet *FNewPage;
    TTabSheet *FExistingPage;
    TLabel *FNewSchemaLabel;
    TEdit *FNewSchema;
    TLabel *FExistingSchemaLabel;
    TComboBox *FExistingSchema;
    TAdminUserPanel FNewOwner;
    TAdminUserPanel FNewDefault;
    TAdminUserPanel FExistingOwner;
    TAdminUserPanel FExistingDefault;
    TButton *FOK;
    TButton *FCancel;
};
