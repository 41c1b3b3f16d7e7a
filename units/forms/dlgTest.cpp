/*
 * Drives two independent test pages from one dialog. On the first, four scroll bars report each
 * move to SyncFrom, which lays the new position on all of them while a flag stops the echo. On the
 * second, the click handlers share one private connection: ConnectClick opens it with the chosen
 * driver, and the version, stream and parameter handlers do nothing while it is closed. Their
 * results go through Say into the log. The read-only switch alone bypasses that connection and
 * acts on the worker passed in.
 */
#include "dlgTest.h"

#include "cJOVDLWorker.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claJOVScrollbar.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "uZQGeneralDBDriver.h"

#include <QIODevice>
#include <QScrollBar>

namespace {
const char *const kModul = "JOVSystem.exe";

// The parent widget owns the button. With a width of 110, the row on the database page steps by
// 114 (8, 122, 236, 350, 464), which leaves gaps of 4.
TButton *Button(QWidget *AParent, const QString &ACaption, int ALeft, int ATop,
                std::function<void()> AClick)
{
    auto *b = new TButton(AParent);
    b->SetCaption(ACaption);
    b->SetBounds(ALeft, ATop, 110, 26);
    // The click event passes its sender, which no handler here needs, so a wrapper drops it. The
    // callable is moved into the wrapper and lives as long as the button's handler.
    b->OnClick = [click = std::move(AClick)](TObject *) { click(); };
    return b;
}

TEdit *Edit(QWidget *AParent, int ALeft, int ATop, int AWidth)
{
    auto *e = new TEdit(AParent);
    e->SetBounds(ALeft, ATop, AWidth, 21);
    return e;
}

// Labels start at 8 and are 90 wide, so they end at 98, just before the fields at 100.
TLabel *MakeLabel(QWidget *AParent, const QString &AText, int ALeft, int ATop)
{
    auto *l = new TLabel(AParent);
    l->SetCaption(AText);
    l->SetBounds(ALeft, ATop, 90, 17);
    return l;
}
} // namespace

TfrmTest::TfrmTest(QWidget *AOwner, TJOVDLWorker *AWorker)
    : TForm(AOwner), FWorker(AWorker), FDB(std::make_unique<TZQGeneralDB>())
{
    SetFormClassName(QStringLiteral("TfrmTest"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetCaption(QStringLiteral("Entwicklertest"));
    SetBounds(0, 0, 600, 420);
    FPages = new TPageControl(this);
    FPages->SetBounds(4, 4, 592, 412);
    auto *bars = new TTabSheet(FPages);
    bars->SetCaption(QStringLiteral("Bildlaufleisten"));
    auto *db = new TTabSheet(FPages);
    db->SetCaption(QStringLiteral("Datenbank"));

    // Page 1: the own scroll bars above, the standard ones below, always on the same position.
    MakeLabel(bars, QStringLiteral("Eigene:"), 8, 10);
    FOwnH = new TJOVScrollbar(bars);
    FOwnH->SetKind(sbHorizontal);
    FOwnH->SetBounds(100, 8, 300, 17);
    FOwnV = new TJOVScrollbar(bars);
    FOwnV->SetKind(sbVertical);
    FOwnV->SetBounds(420, 8, 17, 150);
    MakeLabel(bars, QStringLiteral("Standard:"), 8, 40);
    FStdH = new QScrollBar(Qt::Horizontal, bars);
    FStdH->setGeometry(100, 38, 300, 17);
    FStdV = new QScrollBar(Qt::Vertical, bars);
    FStdV->setGeometry(450, 8, 17, 150);
    // Whichever bar moves, by the user or by code, hands its position to SyncFrom. The handlers
    // touch all four bars, so they are attached only after the last bar exists.
    FOwnH->OnChange = [this](TObject *) { SyncFrom(FOwnH->Position()); };
    FOwnV->OnChange = [this](TObject *) { SyncFrom(FOwnV->Position()); };
    connect(FStdH, &QScrollBar::valueChanged, this, [this](int v) { SyncFrom(v); });
    connect(FStdV, &QScrollBar::valueChanged, this, [this](int v) { SyncFrom(v); });
    MakeLabel(bars, QStringLiteral("Minimum:"), 8, 180);
    FMin = Edit(bars, 100, 178, 80);
    MakeLabel(bars, QStringLiteral("Maximum:"), 8, 206);
    FMax = Edit(bars, 100, 204, 80);
    MakeLabel(bars, QStringLiteral("Seite:"), 8, 232);
    FPage = Edit(bars, 100, 230, 80);
    MakeLabel(bars, QStringLiteral("Position:"), 8, 258);
    FPos = Edit(bars, 100, 256, 80);
    Button(bars, QStringLiteral("Setzen"), 200, 178, [this] {
        // Text that is no whole number, an empty field included, converts to 0.
        SetScrollValues(FMin->Text().toInt(), FMax->Text().toInt(), FPage->Text().toInt(),
                        FPos->Text().toInt());
    });
    Button(bars, QStringLiteral("Init"), 200, 208, [this] { InitScrollbars(); });

    // Page 2: a connection of its own.
    MakeLabel(db, QStringLiteral("Treiber:"), 8, 10);
    FDriver = new TComboBox(db);
    FDriver->SetBounds(100, 8, 150, 21);
    // ConnectClick maps these entries by index, so their order must stay in step with it.
    FDriver->SetItems({QStringLiteral("ADO"), QStringLiteral("SQLite"), QStringLiteral("Web")});
    FDriver->SetItemIndex(0);
    MakeLabel(db, QStringLiteral("Verbindung:"), 8, 38);
    FConnection = Edit(db, 100, 36, 470);
    MakeLabel(db, QStringLiteral("SQL:"), 8, 66);
    FSQL = Edit(db, 100, 64, 470);
    MakeLabel(db, QStringLiteral("Spalte:"), 8, 94);
    FField = Edit(db, 100, 92, 150);
    Button(db, QStringLiteral("Verbinden"), 8, 122, [this] { ConnectClick(); });
    Button(db, QStringLiteral("Version"), 122, 122, [this] { VersionClick(); });
    Button(db, QStringLiteral("Stream"), 236, 122, [this] { StreamClick(); });
    Button(db, QStringLiteral("Parameter"), 350, 122, [this] { ParamsClick(); });
    Button(db, QStringLiteral("Nur lesen"), 464, 122, [this] { ReadOnlyClick(); });
    FLog = new TMemo(db);
    FLog->SetBounds(8, 154, 562, 220);
    // Must come last: it writes into the four fields and sets all the bars, which have to exist by
    // then.
    InitScrollbars();
}

TfrmTest::~TfrmTest()
{
    // The connection is closed explicitly before the unique_ptr destroys the database object.
    if (FDB && FDB->Connected())
        FDB->DisConnect();
}

// Gives all four bars the same limits, page and position, then levels them through SyncFrom. The
// two kinds of bar count their maximum differently, hence two loops.
void TfrmTest::SetScrollValues(int AMin, int AMax, int APageSize, int APosition)
{
    for (TJOVScrollbar *bar : {FOwnH, FOwnV}) {
        bar->SetMin(AMin);
        bar->SetMax(AMax);
        bar->SetPageSize(APageSize);
        bar->SetPosition(APosition);
    }
    for (QScrollBar *bar : {FStdH, FStdV}) {
        // Setting range and value would emit valueChanged and call SyncFrom while the second bar
        // still has its old range.
        const QSignalBlocker block(bar);
        // The maximum of a QScrollBar is the start of the last page, so the page is taken off: 0,
        // 100, 10 gives 0 to 90. A page larger than the span, such as 0, 5, 10, would give -5 and
        // is held at AMin, a range with the single value 0.
        bar->setRange(AMin, std::max(AMin, AMax - APageSize));
        bar->setPageStep(APageSize);
        bar->setValue(APosition);
    }
    SyncFrom(FOwnH->Position());
}

void TfrmTest::InitScrollbars()
{
    FMin->SetText(QStringLiteral("0"));
    FMax->SetText(QStringLiteral("100"));
    FPage->SetText(QStringLiteral("10"));
    FPos->SetText(QStringLiteral("0"));
    SetScrollValues(0, 100, 10, 0);
}

void TfrmTest::SyncFrom(int APosition)
{
    // Moving a bar can fire its own handler, which lands here again. The flag ends that inner
    // call, so the first position wins and a value clamped by one bar is not passed back to the
    // others.
    if (FSyncing)
        return;
    FSyncing = true;
    FOwnH->SetPosition(APosition);
    FOwnV->SetPosition(APosition);
    FStdH->setValue(APosition);
    FStdV->setValue(APosition);
    FSyncing = false;
}

void TfrmTest::Say(const QString &AText)
{
    FLog->Append(AText);
}

void TfrmTest::ConnectClick()
{
    TTraceScope trace(kModul, "TfrmTest.ConnectClick");
    // Stays false unless the guarded steps run to the end, so a connect that is broken off is
    // reported as failed below.
    bool ok = false;
    trace.Guard([&] {
        // An open connection is closed before the driver changes, so the button can be pressed
        // repeatedly with other settings.
        if (FDB->Connected())
            FDB->DisConnect();
        const int index = FDriver->ItemIndex();
        // Index 1 is SQLite and 2 is Web; everything else, including no selection (-1), falls to
        // ADO.
        FDB->SetDriver(index == 1 ? gdSQLite : index == 2 ? gdWebDB : gdADO);
        FDB->Connect(FConnection->Text());
        ok = FDB->Connected();
    });
    const QString text = ok ? QStringLiteral("Datenbankverbindung wurde hergestellt")
                            : QStringLiteral("Datenbankverbindung konnte nicht hergestellt werden");
    Say(text);
    TDialogs::MessageDlg(text, ok ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
}

void TfrmTest::VersionClick()
{
    TTraceScope trace(kModul, "TfrmTest.VersionClick");
    trace.Guard([&] {
        // The return leaves only the guarded lambda; without a connection nothing is logged.
        if (!FDB->Connected())
            return;
        auto q = FDB->CreateQuery();
        q->SQL().SetText(QStringLiteral("SELECT * FROM JOV_VERSION"));
        FDB->OpenQuery(q.get());
        // Logs one line for each row, so an empty table writes nothing.
        for (; !q->Eof(); q->Next())
            Say(QStringLiteral("Version %1.%2")
                    .arg(q->FieldAsString(QStringLiteral("MAJORDB")),
                         q->FieldAsString(QStringLiteral("MINORDB"))));
    });
}

void TfrmTest::StreamClick()
{
    TTraceScope trace(kModul, "TfrmTest.StreamClick");
    trace.Guard([&] {
        if (!FDB->Connected())
            return;
        auto q = FDB->CreateQuery();
        q->SQL().SetText(FSQL->Text());
        FDB->OpenQuery(q.get());
        // Only the first row is read; a result without rows writes no line.
        if (q->Eof())
            return;
        std::unique_ptr<QIODevice> stream = q->FieldAsStream(FField->Text());
        // A column that yields no stream is logged as 0 bytes, the same as an empty one.
        Say(QStringLiteral("Spalte %1: %2 Bytes")
                .arg(FField->Text())
                .arg(stream ? stream->size() : 0));
    });
}

void TfrmTest::ParamsClick()
{
    TTraceScope trace(kModul, "TfrmTest.ParamsClick");
    trace.Guard([&] {
        auto q = FDB->Connected() ? FDB->CreateQuery() : nullptr;
        if (!q)
            return;
        // The text is set first because the parameters counted below belong to this statement.
        q->SQL().SetText(FSQL->Text());
        Say(QStringLiteral("Parameter: %1").arg(q->Params().Count()));
        for (int i = 0; i < q->Params().Count(); ++i) {
            TZQGeneralDBParameter *p = q->Params().ParamByIndex(i);
            // Fills in running numbers from 1: a statement with two parameters gets 1 and 2.
            p->SetParamValue(QVariant(i + 1));
            Say(QStringLiteral("  %1 = %2").arg(p->ParamName(), p->ParamValue().toString()));
        }
        // Logs what Prepare answers once all values are set. The query is not opened here.
        Say(q->Prepare());
    });
}

void TfrmTest::ReadOnlyClick()
{
    if (!FWorker)
        return;
    // One way only: nothing in this window makes the worker writable again.
    FWorker->SetDBWritable(false);
    const QString text = QStringLiteral("Datenbank ist nun nicht mehr beschreibar");
    Say(text);
    TDialogs::MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}
