#pragma once

// The developer test window, reachable only through a command no menu or tool bar offers. Its
// first page sets the program's own scroll bars and the standard ones side by side to the same
// values; its second page drives a database connection of its own: connect with a typed
// connection string, show the catalogue's version row, the size of a column read as a stream,
// how a statement's ":NAME:" parameters are found and filled, and switch the write worker to
// read-only. Its texts are fixed German developer texts: no user ever sees the window.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class QScrollBar;
class TButton;
class TComboBox;
class TEdit;
class TJOVDLWorker;
class TJOVScrollbar;
class TMemo;
class TPageControl;
class TZQGeneralDB;

class TfrmTest : public TForm
{
public:
    // The worker is not owned and may be nullptr (then the read-only switch does nothing).
    TfrmTest(QWidget *AOwner, TJOVDLWorker *AWorker);
    ~TfrmTest() override;

    // First page.
    void SetScrollValues(int AMin, int AMax, int APageSize, int APosition);
    void InitScrollbars(); // 0, 100, 10
    TJOVScrollbar *OwnHorizontal() const { return FOwnH; }
    TJOVScrollbar *OwnVertical() const { return FOwnV; }
    QScrollBar *StdHorizontal() const { return FStdH; }
    QScrollBar *StdVertical() const { return FStdV; }

    // Second page; each answers what it wrote into the log.
    TComboBox *Driver() const { return FDriver; }
    TEdit *ConnectionString() const { return FConnection; }
    TEdit *SQLText() const { return FSQL; }
    TEdit *FieldName() const { return FField; }
    TMemo *Log() const { return FLog; }
    TPageControl *Pages() const { return FPages; }
    void ConnectClick();
    void VersionClick();
    void StreamClick();
    void ParamsClick();
    void ReadOnlyClick();

private:
    void SyncFrom(int APosition);
    void Say(const QString &AText);

    TJOVDLWorker *FWorker; // not owned
    std::unique_ptr<TZQGeneralDB> FDB;
    bool FSyncing = false;
    TPageControl *FPages = nullptr;
    TJOVScrollbar *FOwnH = nullptr, *FOwnV = nullptr;
    QScrollBar *FStdH = nullptr, *FStdV = nullptr;
    TEdit *FMin = nullptr, *FMax = nullptr, *FPage = nullptr, *FPos = nullptr;
    TComboBox *FDriver = nullptr;
    TEdit *FConnection = nullptr, *FSQL = nullptr, *FField = nullptr;
    TMemo *FLog = nullptr;
};
