#pragma once

// The main window of JOVAdmin: a menu bar with the program, database and data commands, a tool
// bar (close, data login, data logout) and the log pane, in which every step of the commands and
// runs is written, the newest line on top (errors bold, warnings italic).
//
// The eight commands open their dialog (made anew for each command, owned by the window), run the
// data module's create, upgrade or delete with its parameters, and write their lines. A run goes
// on a thread of its own: the window keeps repainting and answering, and the run's lines reach the
// pane through its event loop in the order they were written. While a run goes on, every command
// is off and the window does not close; when its last line is in, the outcome is written, each
// command has its state again, the dialog goes and the administrator connection is closed. That
// connection is closed after every create, upgrade and delete dialog, whatever its outcome.
//
// The data login connects on a thread of its own (TAdminConnect): the log says where it connects
// to, every command is off but the logoff, which gives the login up, and the close, which gives it
// up too and lets the window go at once; the outcome is written when the server has answered.
//
// Thread contract: main thread only (the run's thread touches the data module and the log only).

#include "claForm.h"

#include <functional>
#include <memory>

class TAction;
struct TAdminCreateTyped;
class TAdminConnect;
class TActionList;
class TActionMainMenuBar;
class TImageList;
class TJOVAdminDataModul;
class TJOVAdminLog;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TRichEdit;
class TToolBar;
class TZQScriptParams;

class TfrmAdminMain : public TForm
{
public:
    TfrmAdminMain(TJOVAdminDataModul *AModul, TJOVOptionen *AOptionen, TJOVLanguage *ALanguage);
    ~TfrmAdminMain() override;

    TJOVAdminLog *Log() const { return FLog.get(); }
    TRichEdit *LogPane() const { return FLogPane; }
    TActionMainMenuBar *MenuBar() const { return FMenuBar; }
    TToolBar *ToolBar() const { return FToolBar; }
    // Whether a create, upgrade or delete run goes on (its outcome not yet written).
    bool Running() const { return FRun != nullptr; }
    // Whether a data login waits for the server's answer.
    bool Connecting() const;

    TAction *AcPrgClose;
    TAction *AcDatabaseSelectDBMS;
    TAction *AcDatabaseCreate;
    TAction *AcDatabaseUpdate;
    TAction *AcDatabaseDelete;
    TAction *AcDatenLogin;
    TAction *AcDatenLogoff;
    TAction *AcDatenUpdate;

    // The protocol the commands work with (from the options).
    QString Protocol() const;
    // What the database-system dialog shows for a protocol's driver: the ODBC driver its
    // connection template names, by its description (else its name), when the ODBC driver manager
    // lists it as installed (the Firebird client library always is); empty when it is not.
    QString InstalledDriver(const QString &AProtocol) const;

private:
    void BuildImages();
    void BuildActions();
    void BuildMenuBar();
    void BuildPanes();
    void InitLanguage();
    void BusyChanged(bool ABusy);

    // A run of the data module: create, upgrade or delete.
    using TAdminRun = bool (TJOVAdminDataModul::*)(TZQScriptParams *);
    // The log texts of a run command: done, failed, cancelled, no Firebird configuration folder.
    struct TRunTexts
    {
        int Done;
        int Failed;
        int Cancelled;
        int NoRootDir;
    };
    template <class TDialog, class... TArgs>
    void RunDialog(TAdminRun ARun, const TRunTexts &ATexts,
                   const std::function<void(const TZQScriptParams &)> &AAfterSuccess,
                   TArgs &&...AArgs);
    struct TRun;
    void StartRun(std::unique_ptr<TForm> ADialog, TAdminRun ARun, TZQScriptParams *AParams,
                  const TRunTexts &ATexts, std::function<void()> AAfterSuccess);
    void FinishRun(bool AResult);
    bool FirebirdRootFound(const TRunTexts &ATexts);
    QString AppDataFolder() const;

    void SelectDBMSExecute();
    void CreateExecute();
    void UpdateExecute();
    void DeleteExecute();
    void DatenLoginExecute();
    void DatenLogoffExecute();
    void DatenUpdateExecute();
    void SetDataLoggedOn(bool AOn);

    TJOVAdminDataModul *FModul; // not owned
    TJOVOptionen *FOptionen;    // not owned
    TJOVLanguage *FLanguage;    // not owned
    std::unique_ptr<TJOVAdminLog> FLog;
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TImageList> FDisabledImages;
    TActionList *FActions;
    TActionMainMenuBar *FMenuBar;
    TJOVShapePanel *FToolPanel;
    TToolBar *FToolBar;
    TJOVShapePanel *FLogPanel;
    TRichEdit *FLogPane;
    std::vector<std::pair<TAction *, bool>> FSavedStates; // while a run goes on
    std::unique_ptr<TRun> FRun;                           // the run going on
    std::unique_ptr<TAdminConnect> FConnect;              // the data login
    std::shared_ptr<TAdminCreateTyped> FCreateTyped;      // the create dialog's last input
};
