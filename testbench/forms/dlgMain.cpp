#include "dlgMain.h"

#include "claDialogs.h"
#include "claJOVShapePanel.h"
#include "claJOVTestConfig.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectView.h"
#include "dlgOptionen.h"

#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>

namespace {

// The tool bar's pictures, 30 x 30, drawn by code: close, new, open, save, settings, run.
QIcon ActionIcon(int aIndex)
{
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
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
    default: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        const QPointF tri[3] = {QPointF(8, 5), QPointF(25, 15), QPointF(8, 25)};
        p.drawPolygon(tri, 3);
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

std::function<QString(QWidget *, bool)> TfrmMain::ChooseFile = [](QWidget *parent, bool save) {
    const QString filter = QStringLiteral("XML-Dateien (*.xml)");
    if (save) {
        QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".xml");
        return name;
    }
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
};

TfrmMain::TfrmMain(QWidget *aOwner)
    : TForm(aOwner), FTestProject(std::make_unique<TJOVTestProject>()),
      FTestConfig(std::make_unique<TJOVTestConfig>())
{
    SetFormClassName(QStringLiteral("TfrmMain"));
    SetCaption(QStringLiteral("JOVSystem: Automatisierte Tests"));
    FOptionen = std::make_unique<TJOVTestOptionen>();
    FTestProject->SetOptionen(FOptionen.get());

    auto action = [this](const QString &aCaption, const QString &aHint, int aImage,
                         std::function<void()> aRun) {
        auto *a = new QAction(ActionIcon(aImage), aCaption, this);
        a->setToolTip(aHint);
        a->setStatusTip(aHint);
        connect(a, &QAction::triggered, this, [this, aRun] { Guarded(aRun); });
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
    AcTestRun->setShortcut(QKeySequence(Qt::Key_F9));
    AcTestRun->setShortcutContext(Qt::ApplicationShortcut);

    FMenu = new QMenuBar(this);
    QMenu *file = FMenu->addMenu(QStringLiteral("&Datei"));
    auto entry = [](QMenu *aMenu, QAction *aAction, const QString &aCaption) {
        auto *a = aMenu->addAction(aCaption);
        a->setIcon(aAction->icon());
        QObject::connect(a, &QAction::triggered, aAction, &QAction::trigger);
        QObject::connect(aAction, &QAction::changed, a,
                         [a, aAction] { a->setEnabled(aAction->isEnabled()); });
    };
    entry(file, AcNewTest, QStringLiteral("Te&stplan erstellen"));
    file->addSeparator();
    entry(file, AcOpenTest, QStringLiteral("&Testplan öffnen"));
    entry(file, AcSaveTest, QStringLiteral("T&estplan speichern"));
    file->addSeparator();
    entry(file, AcOptionen, QStringLiteral("E&instellungen"));
    file->addSeparator();
    entry(file, AcMainClose, QStringLiteral("&Programm schließen"));
    QMenu *plan = FMenu->addMenu(QStringLiteral("&Testplan"));
    entry(plan, AcTestRun, QStringLiteral("&Testplan ausführen"));
    addAction(AcTestRun);

    FToolBar = new QToolBar(this);
    FToolBar->setIconSize(QSize(30, 30));
    FToolBar->addAction(AcMainClose);
    FToolBar->addSeparator();
    FToolBar->addAction(AcNewTest);
    FToolBar->addAction(AcOpenTest);
    FToolBar->addAction(AcSaveTest);
    FToolBar->addSeparator();
    FToolBar->addAction(AcTestRun);
    FToolBar->addSeparator();
    FToolBar->addAction(AcOptionen);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FLeft = new TJOVShapePanel(FSplitter);
    FRight = new TJOVShapePanel(FSplitter);
    for (TJOVShapePanel *panel : {FLeft, FRight}) {
        panel->SetBorder(1);
        panel->SetColor(15528952);
        panel->SetBorderColor(10132122);
    }
    FSplitter->addWidget(FLeft);
    FSplitter->addWidget(FRight);
    FSplitter->setChildrenCollapsible(false);
    FSplitter->setSizes({400, 662});
    FProjectView = new TJOVTestProjectView(FLeft);
    FRunView = new TJOVTestProjectRunView(FRight);
    FRunView->SetConfig(FTestConfig.get());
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
    SetBounds(0, 0, 1062, 695);
}

TfrmMain::~TfrmMain()
{
    // The views refer to the plan and the catalogue: they go first.
    delete FSplitter;
    FSplitter = nullptr;
}

void TfrmMain::Resize()
{
    TForm::Resize();
    if (!FSplitter)
        return;
    const int w = Width();
    FMenu->setGeometry(0, 0, w, 25);
    FToolBar->setGeometry(0, 25, w, 41);
    FSplitter->setGeometry(0, 66, w, std::max(0, Height() - 66));
}

void TfrmMain::Guarded(const std::function<void()> &aCommand)
{
    try {
        aCommand();
    } catch (const std::exception &e) {
        TDialogs::MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK,
                             QStringLiteral("JOVTest"));
    }
}

bool TfrmMain::AskToSave()
{
    if (!FTestProject->ProjectChanged())
        return true;
    const int answer = TDialogs::MessageDlg(
        QStringLiteral("Sollen die Änderungen am aktuellen Projekt \"") +
            FTestProject->ProjectName() + QStringLiteral("\" gespeichert werden?"),
        TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, QStringLiteral("JOVTest"));
    if (answer == mrCancel)
        return false;
    if (answer == mrYes)
        SaveTest();
    return true;
}

void TfrmMain::NewTest()
{
    if (FRunning || !AskToSave())
        return;
    FRunView->Clear();
    FTestProject->Clear();
    FProjectView->RefreshData();
}

void TfrmMain::OpenTest()
{
    if (FRunning || !AskToSave())
        return;
    const QString file = ChooseFile(this, false);
    if (file.isEmpty())
        return;
    FTestProject->Clear();
    try {
        FTestProject->LoadFromXML(file);
    } catch (...) {
        FProjectView->RefreshData();
        throw;
    }
    FProjectView->RefreshData();
}

void TfrmMain::SaveTest()
{
    const QString file = ChooseFile(this, true);
    if (!file.isEmpty())
        FTestProject->SaveToXML(file);
}

void TfrmMain::ShowOptionen()
{
    TfrmOptionen dialog(this);
    dialog.SetOptionen(FOptionen.get());
    dialog.ShowModal();
}

void TfrmMain::SetRunning(bool aValue)
{
    FRunning = aValue;
    for (QAction *a : {AcNewTest, AcOpenTest, AcTestRun, AcOptionen})
        a->setEnabled(!aValue);
    FProjectView->setEnabled(!aValue);
}

void TfrmMain::TestRun()
{
    if (FRunning)
        return;
    FRunView->Clear();
    SetRunning(true);
    try {
        FTestProject->Run(FRunView);
    } catch (...) {
        SetRunning(false);
        throw;
    }
    SetRunning(false);
}
