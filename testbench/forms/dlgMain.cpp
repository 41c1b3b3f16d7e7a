/*
 * Builds the main window and runs its commands on one plan, one catalogue and one run object,
 * which the window owns. A menu entry or tool button triggers an action, the action calls its
 * method through Guarded, and an exception from the method ends up there as a message. TestRun
 * hands the plan to the run object, which reports back through RunTask and RunFinished. FRunning
 * spans the time from TestRun to RunFinished and keeps the plan from being replaced or started
 * twice meanwhile. The run and the views hold plain pointers to the plan, so the destructor has to
 * take them down before it.
 */
#include "dlgMain.h"

#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claFileDialogs.h"
#include "claImageList.h"
#include "claJOVShapePanel.h"
#include "claJOVTestConfig.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRun.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectView.h"
#include "claMenus.h"
#include "claPanel.h"
#include "claStdCtrls.h"
#include "dlgOptionen.h"

#include <QPainter>

namespace {

// The action pictures, 30 x 30, drawn by code: close, new, open, save, settings, run, cancel.
QImage ActionPicture(int aIndex)
{
    QImage image(30, 30, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before painting; what the shapes leave
    // free stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (aIndex) {
    case 0:
        p.setPen(QPen(QColor(190, 40, 30), 4));
        p.drawLine(7, 7, 23, 23);
        p.drawLine(23, 7, 7, 23);
        break;
    case 1:
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(Qt::white);
        p.drawRect(7, 4, 16, 22);
        break;
    case 2:
        p.setPen(QPen(QColor(120, 90, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(4, 9, 22, 15);
        p.drawRect(4, 6, 9, 4);
        break;
    case 3:
        p.setPen(QPen(QColor(30, 50, 110), 1));
        p.setBrush(QColor(60, 100, 190));
        p.drawRect(5, 5, 20, 20);
        p.setBrush(Qt::white);
        p.drawRect(9, 5, 12, 7);
        break;
    case 4:
        p.setPen(QPen(QColor(80, 80, 80), 3));
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(7, 7, 16, 16);
        p.setBrush(Qt::white);
        p.drawEllipse(12, 12, 6, 6);
        break;
    // The braces give the array a scope of its own; without them the jump to the default label
    // would cross its initialisation, which C++ forbids.
    case 5: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        const QPointF tri[3] = {QPointF(8, 5), QPointF(25, 15), QPointF(8, 25)};
        p.drawPolygon(tri, 3);
        break;
    }
    // Reached with index 6, the cancel square, as the constructor asks for 0 to 6.
    default:
        p.setPen(QPen(QColor(120, 30, 20), 1));
        p.setBrush(QColor(200, 50, 40));
        p.drawRect(8, 8, 14, 14);
        break;
    }
    return image;
}

} // namespace

TfrmMain::TfrmMain(QWidget *aOwner)
    : TForm(aOwner), FTestProject(std::make_unique<TJOVTestProject>()),
      FTestConfig(std::make_unique<TJOVTestConfig>()), FRun(std::make_unique<TJOVTestProjectRun>()),
      FImages(std::make_unique<TImageList>(30, 30))
{
    SetFormClassName(QStringLiteral("TfrmMain"));
    SetCaption(QStringLiteral("JOVSystem: Automatisierte Tests"));
    FOptionen = std::make_unique<TJOVTestOptionen>();
    // The plan keeps a plain pointer to the options. FOptionen is declared before FTestProject in
    // the class, so it is destroyed after it and the pointer stays valid for the plan's whole
    // life.
    FTestProject->SetOptionen(FOptionen.get());
    // Both handlers change widgets directly, so they have to be called in the GUI thread and not
    // in the thread that runs the plan.
    FRun->OnTask = [this](TJOVTestProjectTasksItemTyp aTyp, const QString &aName) {
        RunTask(aTyp, aName);
    };
    FRun->OnFinished = [this](const TJOVTestProjectRun::TResult &aResult) {
        RunFinished(aResult.Cancelled, aResult.Error);
    };
    // The order of adding fixes each picture's index, which MakeActions passes as a number: 5, for
    // example, is the green triangle of the run command.
    for (int i = 0; i < 7; ++i)
        FImages->Add(ActionPicture(i));
    // The actions need the filled image list, and the menu and tool bar need the actions, whose
    // pointers are unset until MakeActions has run.
    MakeActions();
    MakeMenuAndToolBar();
    MakePanels();

    // Both dialogs are created and stored in their members while the list is being built. The
    // casts give the list one element type, so the loop can set the shared extension and filter.
    for (TOpenDialog *dialog : {static_cast<TOpenDialog *>(FOpenDialog = new TOpenDialog(this)),
                                static_cast<TOpenDialog *>(FSaveDialog = new TSaveDialog(this))}) {
        dialog->SetDefaultExt(QStringLiteral("xml"));
        dialog->SetFilter(QStringLiteral("XML-Dateien|*.xml"));
    }
    FOpenDialog->SetOptions(ofFileMustExist);
    FSaveDialog->SetOptions(ofOverwritePrompt);
    SetBounds(0, 0, 1062, 695);
    SetPosition(poScreenCenter);
    // Closing asks about edits not saved, as a new or opened plan does; Cancel keeps the window.
    OnCloseQuery = [this](TObject *, bool &aCanClose) {
        // Refusal is set beforehand because saving can throw: Guarded then shows the message, the
        // assignment never happens, and the window stays open with the edits.
        aCanClose = false;
        Guarded([&] { aCanClose = AskToSave(); });
    };
    // Closing gives a run up at once; the window's end waits only for its thread to let go.
    OnClose = [this](TObject *, TCloseAction &) {
        // FRun is null once the destructor has reset it, so a close arriving that late does
        // nothing here.
        if (FRun)
            FRun->Cancel();
    };
}

void TfrmMain::MakeActions()
{
    auto action = [this](const QString &aCaption, const QString &aHint, int aImage,
                         std::function<void()> aRun) {
        auto *a = new TAction(this);
        a->SetCaption(aCaption);
        a->SetHint(aHint);
        a->SetImageIndex(aImage);
        a->SetImages(FImages.get());
        // The command is captured by value, since the parameter is gone by the time the action is
        // triggered.
        a->OnExecute = [this, aRun](TObject *) { Guarded(aRun); };
        return a;
    };
    AcMainClose = action(QStringLiteral("Programm schließen"),
                         QStringLiteral("Beendet das Programm"), 0, [this] { Close(); });
    AcNewTest = action(QStringLiteral("Testplan erstellen"),
                       QStringLiteral("Neues Testprojekt erstellen"), 1, [this] { NewTest(); });
    AcOpenTest = action(QStringLiteral("Testplan öffnen"), QStringLiteral("Öffnet ein Testprojekt"),
                        2, [this] { OpenTest(); });
    AcSaveTest = action(QStringLiteral("Testplan speichern"),
                        QStringLiteral("Speichert ein Testprojekt"), 3, [this] { SaveTest(); });
    AcOptionen = action(QStringLiteral("Einstellungen"),
                        QStringLiteral("Öffnet Einstellungsdialog"), 4, [this] { ShowOptionen(); });
    AcTestRun = action(QStringLiteral("Testplan ausführen"),
                       QStringLiteral("Führt den Testplan aus"), 5, [this] { TestRun(); });
    AcTestRun->SetShortCut(QKeySequence(Qt::Key_F9));
    AcTestCancel = action(QStringLiteral("Testplan abbrechen"),
                          QStringLiteral("Bricht die Ausführung des Testplans ab"), 6,
                          [this] { TestCancel(); });
    // Nothing runs yet. From here on SetRunning switches this action opposite to the commands that
    // change or start the plan.
    AcTestCancel->SetEnabled(false);
}

void TfrmMain::MakeMenuAndToolBar()
{
    // The client area is laid out by alignment: menu bar, tool panel, the plan editor's panel on
    // the left, the splitter, and the run view's panel filling the rest.
    FMenu = new TActionMainMenuBar(this);
    FMenu->SetImages(FImages.get());
    auto entry = [this](TMenuItem *aCategory, TAction *aAction, const QString &aCaption) {
        // The entry gets a caption of its own because the action's caption carries no access key.
        FMenu->AddAction(aCategory, aAction)->SetCaption(aCaption);
    };
    TMenuItem *file = FMenu->AddCategory(QStringLiteral("&Datei"));
    entry(file, AcNewTest, QStringLiteral("Te&stplan erstellen"));
    FMenu->AddSeparator(file);
    entry(file, AcOpenTest, QStringLiteral("&Testplan öffnen"));
    entry(file, AcSaveTest, QStringLiteral("T&estplan speichern"));
    FMenu->AddSeparator(file);
    entry(file, AcOptionen, QStringLiteral("E&instellungen"));
    FMenu->AddSeparator(file);
    entry(file, AcMainClose, QStringLiteral("&Programm schließen"));
    TMenuItem *plan = FMenu->AddCategory(QStringLiteral("&Testplan"));
    entry(plan, AcTestRun, QStringLiteral("&Testplan ausführen"));
    entry(plan, AcTestCancel, QStringLiteral("Testplan &abbrechen"));
    FMenu->Rebuild();

    FToolPanel = new TPanel(this);
    FToolPanel->SetBevelOuter(bvNone);
    FToolPanel->SetHeight(41);
    FToolPanel->SetAlign(alTop);
    // The status line stands at the right, a little off the window's edge.
    auto *gap = new TPanel(FToolPanel);
    gap->SetBevelOuter(bvNone);
    gap->SetWidth(10);
    gap->SetAlign(alRight);
    FStatus = new TLabel(FToolPanel);
    // With automatic sizing off, the label keeps its 460 pixels whatever the text, so the tool bar
    // beside it does not shift with each status message.
    FStatus->SetAutoSize(false);
    FStatus->SetWidth(460);
    FStatus->SetAlign(alRight);
    FStatus->SetLayout(taVerticalCenter);
    FStatus->SetAlignment(taRightJustify);
    FToolBar = new TToolBar(FToolPanel);
    FToolBar->SetImages(FImages.get());
    FToolBar->SetButtonSize(39, 39);
    FToolBar->SetFlat(true);
    FToolBar->SetAlign(alClient);
    FToolBar->AddButton(AcMainClose);
    FToolBar->AddSeparator();
    FToolBar->AddButton(AcNewTest);
    FToolBar->AddButton(AcOpenTest);
    FToolBar->AddButton(AcSaveTest);
    FToolBar->AddSeparator();
    FToolBar->AddButton(AcTestRun);
    FToolBar->AddButton(AcTestCancel);
    FToolBar->AddSeparator();
    FToolBar->AddButton(AcOptionen);
}

void TfrmMain::MakePanels()
{
    FLeft = new TJOVShapePanel(this);
    FLeft->SetWidth(400);
    FLeft->SetAlign(alLeft);
    FSplitter = new TSplitter(this);
    FSplitter->SetAlign(alLeft);
    FSplitter->SetMinSize(200);
    FRight = new TJOVShapePanel(this);
    FRight->SetAlign(alClient);
    for (TJOVShapePanel *panel : {FLeft, FRight}) {
        panel->SetBorder(1);
        panel->SetColor(15528952);
        panel->SetBorderColor(10132122);
    }
    FProjectView = new TJOVTestProjectView(FLeft);
    FRunView = new TJOVTestProjectRunView(FRight);
    FRunView->SetConfig(FTestConfig.get());
    // The view is placed by hand to leave 4 pixels free on each side: a panel 400 wide gives a
    // view 392 wide. Below 8 pixels the difference would be negative, so it is held at 0.
    FLeft->OnResize = [this](TObject *) {
        FProjectView->SetBounds(4, 4, std::max(0, FLeft->Width() - 8),
                                std::max(0, FLeft->Height() - 8));
    };
    FRight->OnResize = [this](TObject *) {
        FRunView->SetBounds(4, 4, std::max(0, FRight->Width() - 8),
                            std::max(0, FRight->Height() - 8));
    };
    FProjectView->SetConfig(FTestConfig.get());
    FProjectView->SetProject(FTestProject.get());
}

TfrmMain::~TfrmMain()
{
    // The run uses the plan and reports to the run view: it ends first.
    FRun.reset();
    // The views refer to the plan and the catalogue: they go next.
    delete FLeft;
    // Each panel takes the view inside it along, as its child. Left to the base class, the views
    // would go only after the members, and so after the plan and the catalogue they point to.
    delete FRight;
}

void TfrmMain::Guarded(const std::function<void()> &aCommand)
{
    // Commands such as OpenTest and TestRun tidy up and rethrow, relying on this place to show the
    // message. Only types derived from std::exception are caught, and their text is read as UTF-8.
    // A method called directly, not through its action, throws to its caller.
    try {
        aCommand();
    } catch (const std::exception &e) {
        TDialogs::MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK,
                             QStringLiteral("JOVTest"));
    }
}

bool TfrmMain::AskToSave()
{
    // True tells the caller that it may discard the current plan; an unchanged plan needs no
    // question.
    if (!FTestProject->ProjectChanged())
        return true;
    const int answer = TDialogs::MessageDlg(
        QStringLiteral("Sollen die Änderungen am aktuellen Projekt \"") +
            FTestProject->ProjectName() + QStringLiteral("\" gespeichert werden?"),
        TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, QStringLiteral("JOVTest"));
    if (answer == mrCancel)
        return false;
    // "Ja" and then no file chosen: the edits are not saved, so the command does not throw them
    // away either. (A plan that cannot be written ends the command with its message.)
    if (answer == mrYes)
        return SaveTest();
    // The answer was "Nein": the command goes on and the edits are dropped.
    return true;
}

void TfrmMain::NewTest()
{
    // During a run the method returns before asking anything. The action is disabled then too, but
    // the method is public and can be called without it.
    if (FRunning || !AskToSave())
        return;
    FRunView->Clear();
    FTestProject->Clear();
    // The editor is refreshed after the plan is emptied, so that it shows the new state and not
    // the old tasks.
    FProjectView->RefreshData();
}

void TfrmMain::OpenTest()
{
    if (FRunning || !AskToSave())
        return;
    // The file is chosen before the plan is cleared, so cancelling the dialog leaves the current
    // plan untouched.
    if (!FOpenDialog->Execute(this))
        return;
    FTestProject->Clear();
    try {
        FTestProject->LoadFromXML(FOpenDialog->FileName());
    } catch (...) {
        // The old plan is already gone when loading fails. The editor is brought in line with
        // whatever the plan now holds, and the same exception goes on to be reported.
        FProjectView->RefreshData();
        throw;
    }
    FProjectView->RefreshData();
}

bool TfrmMain::SaveTest()
{
    if (!FSaveDialog->Execute(this))
        return false;
    FTestProject->SaveToXML(FSaveDialog->FileName());
    return true;
}

void TfrmMain::ShowOptionen()
{
    TfrmOptionen dialog(this);
    // The dialog gets the very object the plan points to, so no options have to be handed over to
    // the plan afterwards.
    dialog.SetOptionen(FOptionen.get());
    dialog.ShowModal();
}

void TfrmMain::SetRunning(bool aValue)
{
    FRunning = aValue;
    // Saving and closing are left out of the list and stay available during a run.
    for (TAction *a : {AcNewTest, AcOpenTest, AcTestRun, AcOptionen})
        a->SetEnabled(!aValue);
    AcTestCancel->SetEnabled(aValue);
    // The editor is locked because the run's thread uses the same plan object.
    FProjectView->setEnabled(!aValue);
}

QString TfrmMain::StatusText() const
{
    return FStatus->Caption();
}

void TfrmMain::SetStatus(const QString &aText)
{
    FStatus->SetCaption(aText);
}

void TfrmMain::TestRun()
{
    if (FRunning)
        return;
    FRunView->Clear();
    // The running state is set before the start, so a run that ends very quickly still has its
    // reset in RunFinished come last.
    SetRunning(true);
    SetStatus(QStringLiteral("Der Testplan wird ausgeführt …"));
    try {
        FRun->Start(FTestProject.get(), FRunView);
    } catch (...) {
        // When the start fails, the state is taken back here; otherwise the commands would stay
        // disabled with no run to end.
        SetRunning(false);
        SetStatus(QString());
        throw;
    }
}

void TfrmMain::TestCancel()
{
    // A repeated cancel is ignored while the first one is still taking effect.
    if (!FRunning || FRun->Cancelled())
        return;
    // FRunning stays true after this call: the thread may still be using the plan, and RunFinished
    // resets the state. The cancel action is switched off at once and comes back with the next
    // run.
    FRun->Cancel();
    AcTestCancel->SetEnabled(false);
    SetStatus(QStringLiteral("Der Testplan wird abgebrochen …"));
}

void TfrmMain::RunTask(TJOVTestProjectTasksItemTyp aTyp, const QString &aName)
{
    // Connecting gets its own text because it can wait long for a server. For another kind, a task
    // named "Test 1" gives "Der Testplan wird ausgeführt: Test 1 …".
    if (aTyp == ttDBConnect)
        SetStatus(QStringLiteral("Verbindung zur Datenbank wird aufgebaut (%1) …").arg(aName));
    else
        SetStatus(QStringLiteral("Der Testplan wird ausgeführt: %1 …").arg(aName));
}

void TfrmMain::RunFinished(bool aCancelled, const QString &aError)
{
    // The commands come back first, since the message box further down holds this method up until
    // it is answered.
    SetRunning(false);
    // Cancelling is tested before the error, so an error that arrives together with a cancelled
    // run raises no message.
    if (aCancelled) {
        SetStatus(QStringLiteral("Der Testplan wurde abgebrochen."));
    } else if (!aError.isEmpty()) {
        // The status is set before the box opens, so the window behind it already tells how the
        // run ended.
        SetStatus(QStringLiteral("Der Testplan wurde wegen eines Fehlers nicht beendet."));
        TDialogs::MessageDlg(QStringLiteral("Der Testplan konnte nicht zu Ende ausgeführt "
                                            "werden: ") +
                                 aError,
                             TMsgDlgType::mtError, mbOK, QStringLiteral("JOVTest"));
    } else {
        SetStatus(QStringLiteral("Der Testplan wurde ausgeführt."));
    }
}
