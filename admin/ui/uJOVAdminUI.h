#pragma once

// What the windows of JOVAdmin share: the formatting of language texts, the input error window,
// the kinds of protocol, the login name of the user, and the panel parts several dialogs build.
//
// Thread contract: main thread only.

#include "claDialogs.h"
#include "claJOVAdminScriptRunner.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QWidget;
class TCheckBox;
class TComboBox;
class TEdit;
class TJOVShapePanel;
class TLabel;
class TButton;
class TForm;
class TZQScriptDBParams;

// AText formatted with AArgs; a text that does not take them stays as it is.
QString AdminFormat(const QString &AText, const QVariantList &AArgs);
// The message text at AIndex of the program's language (empty without one) formatted with AArgs.
QString AdminErrorText(int AIndex, const QVariantList &AArgs = {});
// The error window with Errors text Index: caption text 5, lead-in text 6, button text 1.
void ShowAdminError(int Index, const QVariantList &Args = {});
// The error window with texts of its own (one window for all of them, each on lines of its own).
void ShowAdminErrors(const QStringList &Texts);
// Error text Index shown once as a warning box (caption "Hinweis"): something to know before going
// on, not a failure.
void ShowAdminNote(int Index, const QVariantList &Args = {});

// Runs one read of what a dialog offers after the administrator's login (a list of schemas or
// users, a version). A database error does not leave the read: the result is the Errors text
// AErrorIndex with the reason on lines of its own beneath it, for the caller to show (once, with
// any other failed read); empty when the read succeeded. The caller goes on with what it has, so
// its controls stay usable: a list that could not be read stays empty and names can be typed.
QString TryAdminRead(int AErrorIndex, const std::function<void()> &ARead);

bool IsMySQLProtocol(const QString &AProtocol);
bool IsOracleProtocol(const QString &AProtocol);
bool IsFirebirdProtocol(const QString &AProtocol);
bool IsWebProtocol(const QString &AProtocol);

// The login name of the user; AName keeps its value when it cannot be read.
void GetCurrentUserName(QString &AName);

// A panel in the dialogs' look: colour 15528952, a one-pixel border in 10132122.
TJOVShapePanel *MakeAdminPanel(QWidget *AParent, int ALeft, int ATop, int AWidth, int AHeight);
TLabel *MakeLabel(QWidget *AParent, int ALeft, int ATop);
TEdit *MakeEdit(QWidget *AParent, int ALeft, int ATop, int AWidth, bool APassword = false);
// A right-justified label whose right edge stands at ARight.
TLabel *MakeRightLabel(QWidget *AParent, int ARight, int ATop);
// Keeps a right-justified label's right edge at ARight when its text changes.
void SetRightCaption(TLabel *ALabel, int ARight, const QString &AText);

// The newest schema version of a catalogue: the one the version scripts lead to.
constexpr int kJOVNewestSchemaVersion = TJOVAdminScriptRunner::NewestVersion;
// A catalogue's version as the dialogs show it: Strings text ANoTable without a version table,
// else text AWithVersion with the version.
QString AdminVersionText(int AVersion, int ANoTable, int AWithVersion);

// The user panel of the create and upgrade dialogs: a check box, a wrapped description, the user
// (label and combo box) and the password (label and masked field). Unticking the box empties the
// password; description, user and password are enabled exactly while the box is ticked.
struct TAdminUserPanel
{
    TJOVShapePanel *Panel = nullptr;
    TCheckBox *Check = nullptr;
    TLabel *Description = nullptr;
    TLabel *UserLabel = nullptr;
    TComboBox *User = nullptr;
    TLabel *PasswordLabel = nullptr;
    TEdit *Password = nullptr;

    // Narrow panels stack user and password; a wide one puts them side by side in one row.
    void Build(QWidget *AParent, int ALeft, int ATop, int AWidth, int AHeight, bool AWide = false);
    void SetTexts(int ACheck, int ADescription, int AUser, int APassword);
    // Applies the rule above (the check box's click runs it too).
    void ApplyCheck();
    // With a list read from the server (AListRead): selects the entry equal to AUser; a combo
    // without it ends with no selection and no text. Without a list the name stays as proposed,
    // to be used or typed over.
    void SelectUser(const QString &AUser, bool AListRead = true);
    void SetEnabledAll(bool AEnabled);
};

// The server panel (96 pixels high) of the administrator login frame and the Firebird dialogs: a
// bold caption, the database system (label and value), the host, the administrator and the
// password (labels and fields). The right column's labels start at ARightColumn, its fields 90
// pixels further and end 8 pixels before the panel's right edge; a password field narrower than
// that (APasswordWidth) leaves room for a button beside it.
struct TAdminServerPanel
{
    TJOVShapePanel *Panel = nullptr;
    TLabel *Caption = nullptr;
    TLabel *ProtocolLabel = nullptr;
    TLabel *ProtocolValue = nullptr;
    TLabel *HostLabel = nullptr;
    TEdit *Host = nullptr;
    TLabel *AdminLabel = nullptr;
    TEdit *Admin = nullptr;
    TLabel *PasswordLabel = nullptr;
    TEdit *Password = nullptr;

    void Build(QWidget *AParent, int ALeft, int ATop, int AWidth, int ARightColumn,
               int APasswordWidth = -1);
    // The captions, the host label's being Strings text AHostText (none for -1).
    void SetTexts(int AHostText);
    // The login of a Firebird dialog: through a server (AServer) its host, else no host (the field
    // off, with a hint), and the administrator's name and password.
    void ShowLogin(const TZQScriptDBParams &AParams, bool AServer);
    void TakeLogin(TZQScriptDBParams &AParams, bool AServer) const;
};

// The schema panel of the upgrade and delete dialogs (566 x 64 at 3, 103, below the login frame):
// the schema label, the list of the server's schemas (a choice runs AOnSelect) and the version
// label.
struct TAdminSchemaPanel
{
    TJOVShapePanel *Panel = nullptr;
    TLabel *Label = nullptr;
    TComboBox *Schema = nullptr;
    TLabel *Version = nullptr;

    void Build(QWidget *AParent, const std::function<void()> &AOnSelect);
    void SetEnabledAll(bool AEnabled);
};

// A Firebird dialog's first login: through a server host "localhost" and no user yet; without one
// no host and the file's owner "JOV" (the engine inside the program checks no password).
void InitFirebirdLogin(TZQScriptDBParams &AParams, bool AServer);

// Places OK and Cancel (each AWidth x AHeight) with Cancel's right edge at ARight and OK 4 pixels
// left of it.
void PlaceButtons(TButton *AOK, TButton *ACancel, int ARight, int ATop, int AWidth, int AHeight);
