/*
 * Offers a database system and a driver for it, and turns the pair into a protocol name. The table
 * of entries drives everything: an entry's system number is also its row in the system list, and
 * FShown maps each row of the driver list back to its entry. Choosing a system or setting a
 * protocol refills the driver list and FShown together, then the OK button is judged again. The
 * current choice is not stored but read from the two lists on demand, so FShown must match the
 * driver list row for row.
 */
#include "dlgAdminSelectDBMS.h"

#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uJOVAdminUI.h"

#include <iterator>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextOK = 1;
constexpr int kTextCancel = 2;
constexpr int kTextCaption = 26;
constexpr int kTextDescription = 27;
constexpr int kTextDBMS = 28;
constexpr int kTextDriver = 29;
constexpr int kTextNoDBMS = 194;
constexpr int kTextFirebird = 195;
constexpr int kTextMySQL = 196;
constexpr int kTextOracle = 197;
constexpr int kTextWebDatabase = 198;
constexpr int kTextNoDriverInstalled = 226;

} // namespace

namespace {

struct TDriverEntry
{
    // Row in the system list: 1 Firebird, 2 MySQL, 3 Oracle, 4 web database. Row 0, no system, has
    // no entries.
    int DBMS;
    int Text; // position in Strings
    // Not unique, since "firebird-2" occurs twice, so a choice is kept as a table position and not
    // as a protocol.
    const char *Protocol;
    // Tells the two Firebird entries apart; it is false and not read for the other systems.
    bool FirebirdServer;
};

// The driver entries of each database system with their protocols, in list order. Firebird: a
// catalogue file without a server, or a Firebird server; both speak "firebird-2".
constexpr TDriverEntry kEntries[] = {
    {1, 199, "firebird-2", false},        {1, 220, "firebird-2", true},
    {2, 200, "mysql-5", false},           {2, 201, "mysql-5-2", false},
    {2, 202, "mysql-5-3", false},         {3, 203, "oracle-10g", false},
    {3, 204, "oracle-10g_client", false}, {3, 205, "oracle-11g", false},
    {3, 206, "oracle-11g_client", false}, {4, 207, "jov-web-db", false},
};

// Systems whose drivers come from the ODBC driver manager.
bool IsODBCSystem(int ADBMS)
{
    return ADBMS == 2 || ADBMS == 3;
}

} // namespace

// ================================================================ TfrmAdminSelectDBMS

TfrmAdminSelectDBMS::TfrmAdminSelectDBMS(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmAdminSelectDBMS"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    FPanel = MakeAdminPanel(this, 4, 4, 368, 130);
    FDescription = MakeLabel(FPanel, 8, 8);
    FDescription->SetAutoSize(false);
    FDescription->SetWordWrap(true);
    FDescription->SetBounds(8, 8, 352, 42);
    FDBMSLabel = MakeLabel(FPanel, 8, 66);
    FDBMS = new TComboBox(FPanel);
    FDBMS->SetStyle(csDropDownList);
    FDBMS->SetBounds(120, 62, 240, 21);
    FDBMS->OnSelect = [this](TObject *) { DBMSSelected(); };
    FDriverLabel = MakeLabel(FPanel, 8, 98);
    FDriver = new TComboBox(FPanel);
    FDriver->SetStyle(csDropDownList);
    FDriver->SetBounds(120, 94, 240, 21);
    FDriver->OnSelect = [this](TObject *) { UpdateOK(); };
    FOK = new TButton(this);
    FCancel = new TButton(this);
    FOK->SetDefault(true);
    FOK->SetModalResult(mrOk);
    FCancel->SetCancel(true);
    // Both lists are cleared before the dialog ends, so DBMS() answers empty after Cancel even if
    // a pair had been chosen.
    FCancel->OnClick = [this](TObject *) {
        FDBMS->SetItemIndex(-1);
        FDriver->SetItemIndex(-1);
        SetModalResult(mrCancel);
    };
    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FDescription->SetCaption(JOVText(GlobalLanguage, kTextDescription));
    FDBMSLabel->SetCaption(JOVText(GlobalLanguage, kTextDBMS));
    FDriverLabel->SetCaption(JOVText(GlobalLanguage, kTextDriver));
    FOK->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FCancel->SetCaption(JOVText(GlobalLanguage, kTextCancel));
    // The order must match TDriverEntry::DBMS, because list rows are compared with it directly; a
    // new system goes at the same position in both.
    FDBMS->SetItems({JOVText(GlobalLanguage, kTextNoDBMS), JOVText(GlobalLanguage, kTextFirebird),
                     JOVText(GlobalLanguage, kTextMySQL), JOVText(GlobalLanguage, kTextOracle),
                     JOVText(GlobalLanguage, kTextWebDatabase)});
    SetBounds(Left(), Top(), 2 * FPanel->Left() + FPanel->Width(), 175);
    PlaceButtons(FOK, FCancel, FPanel->Left() + FPanel->Width(), 140, 95, 30);
}

// Only stores the function. A driver list already filled stays as it is until the next
// FillDrivers, so set it before SetDBMS.
void TfrmAdminSelectDBMS::SetDriverName(std::function<QString(const QString &)> AFunction)
{
    FDriverName = std::move(AFunction);
}

// Rebuilds the driver list and FShown for one system and leaves no driver chosen; the callers pick
// a row afterwards.
void TfrmAdminSelectDBMS::FillDrivers(int ADBMS)
{
    FShown.clear();
    QStringList texts;
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const TDriverEntry &entry = kEntries[i];
        if (entry.DBMS != ADBMS)
            continue;
        QString text = JOVText(GlobalLanguage, entry.Text);
        if (FDriverName && IsODBCSystem(ADBMS)) {
            // Only drivers the ODBC driver manager has, each once, by the name it has there.
            text = FDriverName(QString::fromLatin1(entry.Protocol));
            // Protocols that share a driver give the same text, and the first in the table wins.
            // If "mysql-5" and "mysql-5-2" both give one name, only table position 2 enters FShown
            // and position 3 is skipped.
            if (text.isEmpty() || texts.contains(text, Qt::CaseInsensitive))
                continue;
        }
        // Pushed together with the text, so row n of the list is always entry FShown[n].
        FShown.push_back(i);
        texts << text;
    }
    // This row has no counterpart in FShown, so even when it is selected DBMS() finds row 0
    // outside the empty FShown and answers empty, which keeps OK off.
    if (FShown.empty() && FDriverName && IsODBCSystem(ADBMS))
        texts << JOVText(
            GlobalLanguage,
            kTextNoDriverInstalled); // no driver of this system installed: nothing to choose
    FDriver->SetItems(texts);
    FDriver->SetItemIndex(-1);
    UpdateOK();
}

void TfrmAdminSelectDBMS::DBMSSelected()
{
    FillDrivers(FDBMS->ItemIndex());
    // With no driver installed, the first row is the notice itself, shown as the selected text.
    // For row 0 of the systems the list is empty and the index stays -1.
    FDriver->SetItemIndex(FDriver->ItemCount() > 0 ? 0 : -1);
    UpdateOK();
}

// Rows -1 and 0 of the system list leave OK on, since no system is a valid answer; from row 1 on a
// protocol is required.
void TfrmAdminSelectDBMS::UpdateOK()
{
    // A system without an installed driver cannot be chosen.
    FOK->SetEnabled(FDBMS->ItemIndex() <= 0 || !DBMS().isEmpty());
}

QString TfrmAdminSelectDBMS::DBMS() const
{
    const int driver = FDriver->ItemIndex();
    if (driver < 0 || driver >= int(FShown.size()))
        return QString();
    const TDriverEntry &entry = kEntries[FShown[size_t(driver)]];
    // The driver list may still belong to another system than the one now selected; such a mixed
    // pair answers empty.
    return entry.DBMS == FDBMS->ItemIndex() ? QString::fromLatin1(entry.Protocol) : QString();
}

// Answers from the chosen entry if it is a Firebird one, otherwise with the value given to
// SetFirebirdServer.
bool TfrmAdminSelectDBMS::FirebirdServer() const
{
    const int driver = FDriver->ItemIndex();
    if (driver < 0 || driver >= int(FShown.size()))
        return FFirebirdServer;
    const TDriverEntry &entry = kEntries[FShown[size_t(driver)]];
    return entry.DBMS == 1 ? entry.FirebirdServer : FFirebirdServer;
}

// Finds the first entry of the protocol and selects its system and driver. A protocol that is not
// in the table leaves both lists unchanged.
void TfrmAdminSelectDBMS::SetDBMS(const QString &Value)
{
    // An empty protocol means no system: FillDrivers(0) matches no entry, so the driver list
    // empties and OK is on.
    if (Value.isEmpty()) {
        FDBMS->SetItemIndex(0);
        FillDrivers(0);
        return;
    }
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const TDriverEntry &entry = kEntries[i];
        // "firebird-2" matches two entries, and FFirebirdServer decides: when true, entry 0 is
        // passed over and entry 1 taken. That is why SetFirebirdServer has to come first.
        if (Value != QLatin1String(entry.Protocol) ||
            (entry.DBMS == 1 && entry.FirebirdServer != FFirebirdServer))
            continue;
        FDBMS->SetItemIndex(entry.DBMS);
        FillDrivers(entry.DBMS);
        // The entry of the protocol; when a shared driver is shown under another protocol of the
        // same system, that one.
        int position = -1;
        for (int p = 0; p < int(FShown.size()) && position < 0; ++p)
            if (FShown[size_t(p)] == i)
                position = p;
        // Example: "mysql-5-2" is entry 3, but its driver is listed through "mysql-5", so FShown
        // holds 2 and the search above fails. The driver's text then finds the row, and DBMS()
        // answers "mysql-5" from there on.
        if (position < 0 && FDriverName && IsODBCSystem(entry.DBMS)) {
            const QString text = FDriverName(Value);
            position = text.isEmpty() ? -1 : FDriver->IndexOf(text);
        }
        // At -1 the system stays selected without a driver, and OK goes off.
        FDriver->SetItemIndex(position);
        UpdateOK();
        return;
    }
}
