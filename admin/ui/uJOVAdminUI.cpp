/*
 * Turns language texts into messages and builds the panels that the administration dialogs share.
 * A text goes from GlobalLanguage through AdminErrorText and AdminFormat to the error window or
 * the warning box; TryAdminRead turns a thrown exception into such a text, so that a caller can
 * gather several and hand them to ShowAdminErrors at once. The panel structs hold plain pointers
 * that stay null until Build has run, so Build comes before their other methods. Login data goes
 * from TZQScriptDBParams into the fields with ShowLogin and back with TakeLogin.
 */
#include "uJOVAdminUI.h"

#include "claButtons.h"
#include "claException.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQScriptDBParams.h"
#include "uFiles.h"
#include "uFormat.h"

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorLeadIn = 6;
constexpr int kTextServerCaption = 30;
constexpr int kTextProtocol = 31;
constexpr int kTextAdministrator = 32;
constexpr int kTextPassword = 33;
constexpr int kTextNoServerHost = 224;
constexpr int kTextNoteCaption = 232;

} // namespace

QString AdminFormat(const QString &AText, const QVariantList &AArgs)
{
    try {
        return Format(AText, AArgs);
    } catch (const std::exception &) {
        // The exception ends here because this also runs inside TryAdminRead's handler, where a
        // second throw would replace the reason for the failed read.
        return AText;
    }
}

QString AdminErrorText(int AIndex, const QVariantList &AArgs)
{
    return AdminFormat(GlobalLanguage ? GlobalLanguage->ErrorText(AIndex) : QString(), AArgs);
}

void ShowAdminError(int Index, const QVariantList &Args)
{
    ShowAdminErrors({AdminErrorText(Index, Args)});
}

void ShowAdminErrors(const QStringList &Texts)
{
    // Only a list without entries is skipped. One empty text in it still opens the window, so
    // TryAdminRead's result belongs in the list only when it is not empty.
    if (!Texts.isEmpty())
        GlobalTrace()->OnError(
            Texts.join(QStringLiteral("\n\n")), JOVText(GlobalLanguage, kTextErrorCaption),
            JOVText(GlobalLanguage, kTextErrorLeadIn), JOVText(GlobalLanguage, kTextOK));
}

void ShowAdminNote(int Index, const QVariantList &Args)
{
    TDialogs::MessageDlg(AdminErrorText(Index, Args), TMsgDlgType::mtWarning, mbOK,
                         JOVText(GlobalLanguage, kTextNoteCaption));
}

QString TryAdminRead(int AErrorIndex, const std::function<void()> &ARead)
{
    try {
        ARead();
    } catch (const std::exception &e) {
        // The blank line is part of the argument, so the language text alone decides where the
        // reason appears. Exceptions not derived from std::exception pass through to the caller.
        return AdminErrorText(AErrorIndex, {QStringLiteral("\n\n") + ExceptionMessage(e)});
    }
    return QString();
}

bool IsMySQLProtocol(const QString &AProtocol)
{
    return AProtocol.startsWith(QLatin1String("mysql"), Qt::CaseInsensitive);
}

bool IsOracleProtocol(const QString &AProtocol)
{
    return AProtocol.startsWith(QLatin1String("oracle"), Qt::CaseInsensitive);
}

bool IsFirebirdProtocol(const QString &AProtocol)
{
    // Compares the whole name, unlike the prefix tests for MySQL and Oracle: "mysql-5" counts as
    // MySQL, but "firebird-2.5" does not count as Firebird here.
    return AProtocol.compare(QLatin1String("firebird-2"), Qt::CaseInsensitive) == 0;
}

bool IsWebProtocol(const QString &AProtocol)
{
    return AProtocol.compare(QLatin1String("jov-web-db"), Qt::CaseInsensitive) == 0;
}

void GetCurrentUserName(QString &AName)
{
    const QString name = GetLoginUserName();
    if (!name.isEmpty())
        AName = name;
}

TJOVShapePanel *MakeAdminPanel(QWidget *AParent, int ALeft, int ATop, int AWidth, int AHeight)
{
    auto *panel = new TJOVShapePanel(AParent);
    panel->SetColor(TJOVShapePanel::kDefaultColor);
    panel->SetBorderColor(TJOVShapePanel::kDefaultBorderColor);
    panel->SetBorder(1);
    panel->SetBounds(ALeft, ATop, AWidth, AHeight);
    return panel;
}

TLabel *MakeLabel(QWidget *AParent, int ALeft, int ATop)
{
    auto *label = new TLabel(AParent);
    label->SetTransparent(true);
    label->SetBounds(ALeft, ATop, label->Width(), label->Height());
    return label;
}

TEdit *MakeEdit(QWidget *AParent, int ALeft, int ATop, int AWidth, bool APassword)
{
    auto *edit = new TEdit(AParent);
    edit->SetBounds(ALeft, ATop, AWidth, 21);
    if (APassword)
        edit->SetPasswordChar(QLatin1Char('*'));
    return edit;
}

void TAdminUserPanel::Build(QWidget *AParent, int ALeft, int ATop, int AWidth, int AHeight,
                            bool AWide)
{
    Panel = MakeAdminPanel(AParent, ALeft, ATop, AWidth, AHeight);
    Check = new TCheckBox(Panel);
    Check->SetBounds(8, 6, AWidth - 16, 17);
    Description = MakeLabel(Panel, 8, 26);
    Description->SetAutoSize(false);
    Description->SetWordWrap(true);
    Description->SetBounds(8, 26, AWidth - 16, 28);
    // The rows are measured from the bottom edge, and a label sits 4 pixels below the top of its
    // field to line up with the text. With AHeight 120 the user field starts at 60 and its label
    // at 64, the password field at 88 and its label at 92.
    UserLabel = MakeLabel(Panel, 8, AHeight - 56);
    User = new TComboBox(Panel);
    User->SetBounds(90, AHeight - 60, AWidth - 98, 21);
    PasswordLabel = MakeLabel(Panel, 8, AHeight - 28);
    Password = MakeEdit(Panel, 90, AHeight - 32, AWidth - 98, true);
    // Moves the controls placed above into a single row. With AWidth 600 the user field spans 90
    // to 290, the password label starts at 308 and the password field spans 390 to 592, which
    // keeps the margin of 8 on the right.
    if (AWide) {
        Description->SetBounds(8, 26, AWidth - 16, 16);
        const int y = AHeight - 30;
        UserLabel->SetBounds(8, y + 4, UserLabel->Width(), UserLabel->Height());
        User->SetBounds(90, y, AWidth / 2 - 100, 21);
        PasswordLabel->SetBounds(AWidth / 2 + 8, y + 4, PasswordLabel->Width(),
                                 PasswordLabel->Height());
        Password->SetBounds(AWidth / 2 + 90, y, AWidth / 2 - 98, 21);
    }
    // The handler keeps the address of this struct, so the struct must not be copied elsewhere or
    // destroyed while the check box can still be clicked.
    Check->OnClick = [this](TObject *) { ApplyCheck(); };
}

void TAdminUserPanel::SetTexts(int ACheck, int ADescription, int AUser, int APassword)
{
    Check->SetCaption(JOVText(GlobalLanguage, ACheck));
    Description->SetCaption(JOVText(GlobalLanguage, ADescription));
    UserLabel->SetCaption(JOVText(GlobalLanguage, AUser));
    PasswordLabel->SetCaption(JOVText(GlobalLanguage, APassword));
}

// Build does not call this, so a dialog that sets the box's first state has to run it, or
// SetEnabledAll(true), to bring the fields in line.
void TAdminUserPanel::ApplyCheck()
{
    const bool on = Check->Checked();
    if (!on)
        Password->Clear();
    Description->SetEnabled(on);
    UserLabel->SetEnabled(on);
    User->SetEnabled(on);
    PasswordLabel->SetEnabled(on);
    Password->SetEnabled(on);
}

void TAdminUserPanel::SelectUser(const QString &AUser, bool AListRead)
{
    // The comparison is exact and case-sensitive: "Root" does not find "root". The index is set
    // first, since the text written for a missing name has to be the last change to the combo box.
    const QStringList items = User->Items();
    const int index = int(items.indexOf(AUser));
    User->SetItemIndex(index);
    if (index < 0)
        User->SetText(AListRead ? QString() : AUser);
}

void TAdminUserPanel::SetEnabledAll(bool AEnabled)
{
    Panel->SetEnabled(AEnabled);
    Check->SetEnabled(AEnabled);
    // Enabling goes through ApplyCheck so that an unticked box keeps its fields off. Disabling
    // only greys the controls and leaves a typed password in place.
    if (AEnabled)
        ApplyCheck();
    else
        for (TControl *c :
             {static_cast<TControl *>(Description), static_cast<TControl *>(UserLabel),
              static_cast<TControl *>(User), static_cast<TControl *>(PasswordLabel),
              static_cast<TControl *>(Password)})
            c->SetEnabled(false);
}

void PlaceButtons(TButton *AOK, TButton *ACancel, int ARight, int ATop, int AWidth, int AHeight)
{
    ACancel->SetBounds(ARight - AWidth, ATop, AWidth, AHeight);
    // Cancel is the fixed point and OK is derived from it. With ARight 560 and AWidth 75, Cancel
    // starts at 485 and OK at 406, ending at 481.
    AOK->SetBounds(ARight - AWidth - 4 - AWidth, ATop, AWidth, AHeight);
}

TLabel *MakeRightLabel(QWidget *AParent, int ARight, int ATop)
{
    // The right edge meets ARight only while the label is 65 pixels wide; texts of other widths
    // need SetRightCaption.
    TLabel *label = MakeLabel(AParent, ARight - 65, ATop);
    label->SetAlignment(taRightJustify);
    return label;
}

void SetRightCaption(TLabel *ALabel, int ARight, const QString &AText)
{
    ALabel->SetCaption(AText);
    // The width is read after the caption is set, because the left edge has to follow from the new
    // text: 40 pixels wide with ARight 558 gives 518.
    ALabel->SetLeft(ARight - ALabel->Width());
}

QString AdminVersionText(int AVersion, int ANoTable, int AWithVersion)
{
    // Zero is an ordinary version here; only a negative number stands for a missing version table.
    return AVersion < 0 ? JOVText(GlobalLanguage, ANoTable)
                        : AdminFormat(JOVText(GlobalLanguage, AWithVersion), {AVersion});
}

void TAdminServerPanel::Build(QWidget *AParent, int ALeft, int ATop, int AWidth, int ARightColumn,
                              int APasswordWidth)
{
    Panel = MakeAdminPanel(AParent, ALeft, ATop, AWidth, 96);
    Caption = MakeLabel(Panel, 8, 6);
    TFont32 bold = Caption->Font();
    bold.Bold = true;
    Caption->SetFont(bold);
    // The field width is what remains up to the right margin. With AWidth 566 and ARightColumn 300
    // the fields start at 390 and are 168 wide, ending at 558.
    const int fieldLeft = ARightColumn + 90;
    const int fieldWidth = AWidth - 8 - fieldLeft;
    ProtocolLabel = MakeLabel(Panel, 8, 34);
    ProtocolValue = MakeLabel(Panel, 120, 34);
    HostLabel = MakeLabel(Panel, ARightColumn, 34);
    Host = MakeEdit(Panel, fieldLeft, 30, fieldWidth);
    AdminLabel = MakeLabel(Panel, 8, 66);
    Admin = MakeEdit(Panel, 120, 62, 160);
    PasswordLabel = MakeLabel(Panel, ARightColumn, 66);
    Password =
        MakeEdit(Panel, fieldLeft, 62, APasswordWidth < 0 ? fieldWidth : APasswordWidth, true);
}

void TAdminServerPanel::SetTexts(int AHostText)
{
    Caption->SetCaption(JOVText(GlobalLanguage, kTextServerCaption));
    ProtocolLabel->SetCaption(JOVText(GlobalLanguage, kTextProtocol));
    if (AHostText >= 0)
        HostLabel->SetCaption(JOVText(GlobalLanguage, AHostText));
    AdminLabel->SetCaption(JOVText(GlobalLanguage, kTextAdministrator));
    PasswordLabel->SetCaption(JOVText(GlobalLanguage, kTextPassword));
}

void TAdminServerPanel::ShowLogin(const TZQScriptDBParams &AParams, bool AServer)
{
    Host->SetText(AParams.HostName());
    Host->SetEnabled(AServer);
    if (!AServer)
        Host->SetTextHint(JOVText(GlobalLanguage, kTextNoServerHost));
    Admin->SetText(AParams.AdminUser());
    Password->SetText(AParams.AdminPasswort());
}

void TAdminServerPanel::TakeLogin(TZQScriptDBParams &AParams, bool AServer) const
{
    // Without a server the host is stored empty whatever the field shows. Only the host is
    // trimmed; spaces in the name and the password are kept as typed.
    AParams.SetHostName(AServer ? Host->Text().trimmed() : QString());
    AParams.SetAdminUser(Admin->Text());
    AParams.SetAdminPasswort(Password->Text());
}

void TAdminSchemaPanel::Build(QWidget *AParent, const std::function<void()> &AOnSelect)
{
    Panel = MakeAdminPanel(AParent, 3, 103, 566, 64);
    Label = MakeLabel(Panel, 8, 10);
    Schema = new TComboBox(Panel);
    Schema->SetStyle(csDropDownList);
    Schema->SetBounds(110, 6, 200, 21);
    // The handler holds its own copy of AOnSelect, but whatever that function refers to must live
    // as long as the combo box.
    Schema->OnSelect = [AOnSelect](TObject *) { AOnSelect(); };
    Version = MakeLabel(Panel, 8, 40);
}

void TAdminSchemaPanel::SetEnabledAll(bool AEnabled)
{
    Panel->SetEnabled(AEnabled);
    Label->SetEnabled(AEnabled);
    Schema->SetEnabled(AEnabled);
    Version->SetEnabled(AEnabled);
}

void InitFirebirdLogin(TZQScriptDBParams &AParams, bool AServer)
{
    // All three values are overwritten, including a password already there, so this has to come
    // before ShowLogin puts them into the fields.
    AParams.SetHostName(AServer ? QStringLiteral("localhost") : QString());
    AParams.SetAdminUser(AServer ? QString() : QStringLiteral("JOV"));
    AParams.SetAdminPasswort(QString());
}
