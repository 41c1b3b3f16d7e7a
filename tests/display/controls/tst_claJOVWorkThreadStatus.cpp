// The worker status part and its dialog over the real write worker running real file tasks:
// glyph and text follow the worker, the dialog lists queued and finished tasks with their shown
// names and results, and the worker runs again after the dialog, however it ended.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDummy.h"
#include "cJOVDLWorkerThreadDB.h"
#include "cJOVDLWorkerThreadDBBase.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claIniFile.h"
#include "claJOVLanguage.h"
#include "claJOVPageControl.h"
#include "claJOVTableView.h"
#include "claJOVWorkThreadStatus.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "dlgJOVWorkThreadStatus.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "uControlTypes.h"
#include "uFileWrite.h"
#include "webdb_catalogue.h"
#include "webdbpeer.h"
#include "window_answers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

namespace {

QString Cell(TJOVTableView *table, int x, int y)
{
    QString text;
    table->OnGetCellText(table, x, y, text);
    return text;
}

class WorkThreadStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        for (int i = 0; i < 3; ++i) {
            TBitmap32 icon;
            icon.SetSize(30, 30);
            icon.Clear(i == 0 ? clRed32 : i == 1 ? clGray32 : Color32(0, 200, 0));
            FIcons.Add(icon);
        }
        FWorker = std::make_unique<TJOVDLWorker>(&FOptions);
        FHost = std::make_unique<QWidget>();
        FHost->resize(260, 60);
        FStatus = new TJOVWorkThreadStatus(FHost.get());
        FStatus->SetBounds(5, 5, 250, 40);
        FStatus->SetImageList(&FIcons);
        FStatus->SetLanguage(&FLanguage);
        FStatus->SetWorker(FWorker.get());
        FWorker->OnWorkerStatusChange = [this](TObject *) { FStatus->UpdateStatus(); };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    void TearDown() override
    {
        FWorker.reset(); // stops the thread before the status part goes
    }
    void ClickStatusButton()
    {
        QWidget *button = FStatus->StatusButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 10));
    }
    // A copy task whose target already exists: the file executor refuses it with result 5.
    std::unique_ptr<TJOVDLWorkerTask>
    CopyOntoExisting(const QString &AName = QStringLiteral("bild.jpg"))
    {
        const QString src = testenv::TempFolder() + QStringLiteral("src/");
        const QString dst = testenv::TempFolder() + QStringLiteral("dst/");
        QDir().mkpath(src);
        QDir().mkpath(dst);
        for (const QString &folder : {src, dst}) {
            QFile f(folder + AName);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("bytes");
        }
        auto copy = std::make_unique<TJOVDLWorkerTaskFileCopyImage>();
        copy->SetFileName(src + AName);
        copy->SetDestination(dst);
        return copy;
    }

    // A catalogue of the web back-end's peer, made as an SQLite file; empty when it failed.
    static QString WebCatalogueFile()
    {
        QString dbFile = testenv::TempFolder() + QStringLiteral("webcatalogue.db");
        {
            QFile create(dbFile);
            if (!create.open(QIODevice::WriteOnly))
                return QString();
        }
        TZQGeneralDB catalogue;
        catalogue.SetDriver(gdSQLite);
        catalogue.Connect(dbFile);
        const QStringList statements = testweb::CatalogueStatements();
        if (!catalogue.Connected() || statements.size() <= 20)
            return QString();
        for (const QString &sql : statements)
            catalogue.ExecSQL(sql);
        return dbFile;
    }
    // A worker of its own over the peer's catalogue, watched by the status part; whether it
    // connected.
    bool ConnectWebCatalogue(const TWebDBPeer &APeer)
    {
        FWorker.reset();
        FOptions.SetDBProtocol(QStringLiteral("jov-web-db"));
        FOptions.SetDBODBC(
            TIniFile(qEnvironmentVariable("JOV_SOURCE_DIR") + QStringLiteral("/data/odbc.ini"))
                .ReadString(QStringLiteral("WEBDB"), QStringLiteral("jov-web-db"), QString()));
        FOptions.SetDBHostName(APeer.Base());
        FOptions.SetDBUser(QStringLiteral("importer"));
        FOptions.SetDBPassword(QStringLiteral("word"));
        FOptions.SetLoadImageSize(300);
        FOptions.SetCompressionImage(90);
        FOptions.SetLoadThumbSize(80);
        FOptions.SetCompressionThumbnail(70);
        FOptions.SetMetaHistogramCutMin(0.002);
        FOptions.SetMetaHistogramCutMax(0.002);
        FOptions.SetMetaConnectAktiv(false);
        RegisterWorkerThreadDB();
        FWorker = std::make_unique<TJOVDLWorker>(&FOptions);
        FStatus->SetWorker(FWorker.get());
        FWorker->OnWorkerStatusChange = [this](TObject *) { FStatus->UpdateStatus(); };
        return FWorker->ConnectDB();
    }
    // An import of the photo (one task), as the import command queues it.
    void QueueImport(const QString &APhoto)
    {
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(APhoto);
        task->SetOrientation(dlOrientationUnknown);
        FWorker->AddTask(std::move(task));
    }

    TJOVLanguage FLanguage;
    TImageList FIcons{30, 30};
    TJOVDLOptionen FOptions;
    std::unique_ptr<TJOVDLWorker> FWorker;
    std::unique_ptr<QWidget> FHost;
    TJOVWorkThreadStatus *FStatus = nullptr;
};

} // namespace

TEST_F(WorkThreadStatusTest, TextAndGlyphFollowTheWorker)
{
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glIdle);
    FStatus->UpdateStatus();
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("Keine Aufgaben"));
    EXPECT_EQ(FStatus->StatusButton()->Hint(), QStringLiteral("Aufgaben anzeigen"));

    FWorker->Pause();
    for (int i = 0; i < 3; ++i)
        FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>());
    ASSERT_EQ(FWorker->WorkerTodoCount(), 3);
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glRun);
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("3 Aufgaben offen"));
    EXPECT_TRUE(FStatus->StatusText().contains(QStringLiteral("3")));
    testscreens::Save(FHost.get(), QStringLiteral("TJOVWorkThreadStatus"));

    FWorker->Resume();
    // one task left: the singular text
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return FStatus->StatusText() == QStringLiteral("1 Aufgabe offen"); }, 20000));
    EXPECT_EQ(FWorker->WorkerTodoCount(), 1);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return FStatus->StatusText() == QStringLiteral("Keine Aufgaben"); }, 20000));
    EXPECT_EQ(FWorker->WorkerDoneCount(), 3);
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glIdle);
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("Keine Aufgaben"));

    FStatus->SetWorker(nullptr);
    FStatus->UpdateTaskCount();
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("Kein Schreibdienst"));
}

TEST_F(WorkThreadStatusTest, DialogListsTasksWhileTheWorkerWaitsAndTheWorkerGoesOnAfterwards)
{
    FWorker->AddTask(CopyOntoExisting());
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>(QStringLiteral("fertig")));
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 2; }, 20000));
    FWorker->Pause();
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>(QStringLiteral("wartet")));

    int seen = 0;
    FStatus->OnDialogShown = [&](TfrmJOVWorkThreadStatus *dialog) {
        ++seen;
        EXPECT_EQ(dialog->Caption(), QStringLiteral("Aufgaben im Hintergrund"));
        // the close command in the menu bar and as a 37 x 36 picture button
        ASSERT_EQ(dialog->MenuBar()->CategoryCount(), 1);
        EXPECT_EQ(dialog->MenuBar()->Categories(0)->Caption(), QStringLiteral("Datei"));
        EXPECT_NE(dialog->MenuBar()->EntryOf(dialog->AcClose()), nullptr);
        EXPECT_EQ(dialog->CloseButton()->Width(), 37);
        EXPECT_EQ(dialog->CloseButton()->Height(), 36);
        EXPECT_EQ(dialog->CloseButton()->Action(), dialog->AcClose());
        EXPECT_EQ(dialog->Pages()->ActivePage(), dialog->TabDone());
        EXPECT_EQ(dialog->TabAktiv()->Caption(), QStringLiteral("Wartende Aufgaben"));
        EXPECT_EQ(dialog->TabDone()->Caption(), QStringLiteral("Erledigte Aufgaben"));
        TJOVTableView *done = dialog->TvDone();
        EXPECT_EQ(done->RowCount(), 2);
        EXPECT_EQ(done->ColumnCount(), 4);
        EXPECT_EQ(Cell(done, 1, 0), QStringLiteral("Bild kopieren")); // copy
        EXPECT_EQ(Cell(done, 3, 0),
                  QStringLiteral("Im Zielordner gibt es schon eine Datei dieses Namens."));
        EXPECT_EQ(Cell(done, 1, 1), QStringLiteral("Testaufgabe (Datei)")); // test task
        EXPECT_EQ(Cell(done, 3, 1), QStringLiteral("Erledigt"));            // done
        EXPECT_EQ(Cell(done, 1, 7), QString());                             // no such record
        TJOVTableView *aktiv = dialog->TvAktiv();
        EXPECT_EQ(aktiv->RowCount(), 1);
        EXPECT_EQ(Cell(aktiv, 1, 0), QStringLiteral("Testaufgabe (Datei)"));
        EXPECT_EQ(Cell(aktiv, 2, 0), FWorker->GetTask(0)->GetTaskParameter());
        dialog->resize(784, 444);
        dialog->Pages()->Realign();
        testscreens::Save(dialog, QStringLiteral("TfrmJOVWorkThreadStatus"));
    };
    ClickStatusButton();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Caption, QStringLiteral("Aufgaben im Hintergrund"));
    // the worker was resumed by the dialog's end: the waiting task runs
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 3; }, 20000));

    // an exception while the dialog is open still lets the worker go on
    FStatus->OnDialogShown = [](TfrmJOVWorkThreadStatus *) { throw std::runtime_error("Abbruch"); };
    EXPECT_THROW(FStatus->ShowTaskDialog(), std::runtime_error);
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>());
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 4; }, 20000));
}

// Failed tasks are counted in the text until the user has looked at the list; the hint names the
// latest eight with their reasons and counts the rest; a successful task is not counted.
TEST_F(WorkThreadStatusTest, FailuresAreCountedAndNamedUntilTheListWasSeen)
{
    FWorker->AddTask(CopyOntoExisting());
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 1; }, 20000));
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("1 Fehler"));
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glError);
    EXPECT_EQ(FStatus->StatusLabel()->Hint(),
              QStringLiteral("Aufgaben anzeigen\n"
                             "1 Fehler:\n"
                             "Datei: bild.jpg – Im Zielordner gibt es schon eine Datei dieses "
                             "Namens."));

    FWorker->Pause();
    for (int i = 0; i < 9; ++i)
        FWorker->AddTask(CopyOntoExisting());
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>(QStringLiteral("gut")));
    // Running: the queue; the failures so far are named in the hint.
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("10 Aufgaben offen"));
    EXPECT_TRUE(FStatus->StatusLabel()->Hint().contains(QStringLiteral("1 Fehler:")));
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glRun);
    FWorker->Resume();
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 11; }, 20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerStatus() == wsIdle; }, 20000));
    EXPECT_EQ(FStatus->FailedCount(), 10);
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("10 Fehler"));
    const QStringList lines = FStatus->StatusLabel()->Hint().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1 + 1 + 8 + 1) << FStatus->StatusLabel()->Hint().toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("… und 2 weitere"));
    testscreens::Save(FHost.get(), QStringLiteral("TJOVWorkThreadStatus_failed"));

    // Seen in the list: plain again.
    FStatus->OnDialogShown = [](TfrmJOVWorkThreadStatus *) {};
    ClickStatusButton();
    EXPECT_EQ(FStatus->FailedCount(), 0);
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("Keine Aufgaben"));
    EXPECT_EQ(FStatus->ShownGlyph(), TJOVWorkThreadStatus::glIdle);
}

// What the user reads when the mouse rests on APart: the tooltip it shows ("" for none).
QString Hover(QWidget *APart)
{
    const QPoint at(APart->width() / 2, APart->height() / 2);
    QWidget *under = APart->childAt(at) ? APart->childAt(at) : APart;
    const QPoint local = under->mapFrom(APart, at);
    QTest::mouseMove(under, local);
    QHelpEvent help(QEvent::ToolTip, local, under->mapToGlobal(local));
    QApplication::sendEvent(under, &help);
    QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// A failed file whose name holds a '|': the button and the text of the status both show the
// whole hint when the mouse rests on them, the name exactly as it is (its bar is no other
// character) and the reason after it.
TEST_F(WorkThreadStatusTest, BothPartsShowTheWholeHintOfAFileNameWithABar)
{
    FWorker->AddTask(CopyOntoExisting(QStringLiteral("a|b.jpg")));
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 1; }, 20000));
    ASSERT_EQ(FStatus->StatusText(), QStringLiteral("1 Fehler"));
    const QString whole = QStringLiteral("Aufgaben anzeigen\n"
                                         "1 Fehler:\n"
                                         "Datei: a|b.jpg – Im Zielordner gibt es schon eine "
                                         "Datei dieses Namens.");
    const struct
    {
        const char *Name;
        QWidget *Part;
    } parts[] = {{"button", FStatus->StatusButton()}, {"text", FStatus->StatusLabel()}};
    for (const auto &p : parts) {
        SCOPED_TRACE(p.Name);
        EXPECT_EQ(Hover(p.Part), whole);
    }
}

// Photos an import could not take are told in one box once the worker is idle: how many and why.
// Other failed tasks are not counted there, and a box is not told twice.
TEST_F(WorkThreadStatusTest, PhotosNotImportedAreToldInOneBoxWithTheirReason)
{
    FWorker->Pause();
    // No catalogue is connected: the worker refuses each photo for that reason.
    for (int i = 0; i < 3; ++i)
        FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskDBAddImage>(
            testenv::TempFolder() + QStringLiteral("bild_%1.jpg").arg(i)));
    FWorker->AddTask(CopyOntoExisting());
    FWorker->Resume();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return FWorker->WorkerDoneCount() == 4 && FWorker->WorkerStatus() == wsIdle; },
        20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !testenv::Dialogs().empty(); }, 20000));
    EXPECT_EQ(FStatus->StatusText(), QStringLiteral("4 Fehler"));
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    // The reason as the list of finished tasks shows it.
    const QString reason =
        TfrmJOVWorkThreadStatus::ResultText(&FLanguage, FWorker->GetTaskDone(0)->Return());
    EXPECT_EQ(FWorker->GetTaskDone(0)->Return(), wtrNotConnected);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(testenv::Dialogs()[0].Text,
              QStringLiteral("3 Fotos wurden nicht importiert. Grund: ") + reason);
    // The next status change tells nothing new.
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>());
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return FWorker->WorkerDoneCount() == 5 && FWorker->WorkerStatus() == wsIdle; },
        20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(testenv::Dialogs().size(), 1u);
}

// An import through the web back-end whose commits the server answers with an error or never
// answers: the photos refused are told as not imported, with the German reason; those whose
// commit got no answer are told as photos of which it is not known whether they were imported,
// so that the user looks at the catalogue instead of importing them again blindly.
TEST_F(WorkThreadStatusTest, PhotosWhoseCommitGotNoAnswerAreNotToldAsNotImported)
{
    const QString dbFile = WebCatalogueFile();
    ASSERT_FALSE(dbFile.isEmpty());
    TWebDBPeer peer(dbFile);
    ASSERT_TRUE(peer.Running()) << "python3 peer did not start";
    ASSERT_TRUE(ConnectWebCatalogue(peer));

    const QString photo =
        testenv::TestDataFolder() + QStringLiteral("/jpeg/gps/deb-goexif__sample1.jpg");
    const struct
    {
        const char *Name;
        int Status; // of the commit's answer; 0: the connection drops before any answer
        int Photos;
        QString Told;
    } cases[] = {
        // The peer keeps a transaction open whose commit it was told to answer so: one photo
        // a case.
        {"an error answer", 500, 1,
         QStringLiteral("1 Foto wurde nicht importiert. Grund: Die Änderungen wurden nicht "
                        "gespeichert: Der Server hat beim Speichern mit einem Fehler geantwortet "
                        "(HTTP-Status 500).")},
        {"no answer", 0, 1,
         QStringLiteral("Ob 1 Foto importiert wurde, ist nicht bekannt. Grund: Die Verbindung zum "
                        "Server ist beim Speichern abgerissen. Ob die Änderungen gespeichert "
                        "wurden, ist nicht bekannt; bitte im Katalog nachsehen.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t told = testenv::Dialogs().size();
        peer.Reset();
        peer.SetReply(QStringLiteral("committrans.php"), "", c.Status);
        const int before = FWorker->WorkerDoneCount();
        FWorker->Pause();
        for (int i = 0; i < c.Photos; ++i)
            QueueImport(photo);
        FWorker->Resume();
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                return FWorker->WorkerDoneCount() == before + c.Photos &&
                       FWorker->WorkerStatus() == wsIdle;
            },
            60000));
        ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() > told; }, 20000));
        QCoreApplication::processEvents();
        ASSERT_EQ(testenv::Dialogs().size(), told + 1);
        EXPECT_EQ(testenv::Dialogs()[told].Text, c.Told);
        peer.Reset();
    }
    FWorker->DisConnectDB();
    FWorker.reset();
    SetWorkerDBExecutorFactory(nullptr);
}

// The user imports a photo into a catalogue of the web back-end whose server refuses the commit at
// once: the import fails while the box that says the photo is being taken into the catalogue is
// still open. The box that tells the failure comes after that box is closed, never over it: the
// outcome is the last thing the user reads.
TEST_F(WorkThreadStatusTest, AnImportThatFailsWhileItsBoxIsOpenIsToldAfterThatBox)
{
    const QString dbFile = WebCatalogueFile();
    ASSERT_FALSE(dbFile.isEmpty());
    TWebDBPeer peer(dbFile);
    ASSERT_TRUE(peer.Running()) << "python3 peer did not start";
    ASSERT_TRUE(ConnectWebCatalogue(peer));
    peer.SetReply(QStringLiteral("committrans.php"), "", 500);
    const QString queued = QStringLiteral("Das Bild wird in den Katalog aufgenommen.");
    QStringList seen; // "<text>" when a box opens, "/<text>" when it closes
    TDialogs::SetPresenter([&](const TDialogRequest &ARequest, const std::function<int()> &) {
        seen << ARequest.Text;
        if (ARequest.Text == queued) {
            // The user reads the box while the import runs and fails; the window goes on with
            // whatever the failure queued.
            EXPECT_TRUE(testenv::WaitUntil(
                [&] {
                    return FWorker->WorkerDoneCount() == 1 && FWorker->WorkerStatus() == wsIdle;
                },
                60000));
            EXPECT_TRUE(testwin::HandlesAnEvent(*FHost));
            EXPECT_TRUE(testwin::HandlesAnEvent(*FHost));
        }
        seen << QLatin1Char('/') + ARequest.Text;
        return int(mrOk);
    });
    struct TPresenterOff
    {
        ~TPresenterOff() { TDialogs::SetPresenter(nullptr); }
    } presenterOff;
    QueueImport(testenv::TestDataFolder() + QStringLiteral("/jpeg/gps/deb-goexif__sample1.jpg"));
    TDialogs::MessageDlg(queued, TMsgDlgType::mtConfirmation, mbOK);
    ASSERT_TRUE(testenv::WaitUntil([&] { return seen.size() >= 4; }, 20000))
        << seen.join(QStringLiteral(" | ")).toStdString();
    const QString failed =
        QStringLiteral("1 Foto wurde nicht importiert. Grund: Die Änderungen wurden nicht "
                       "gespeichert: Der Server hat beim Speichern mit einem Fehler geantwortet "
                       "(HTTP-Status 500).");
    EXPECT_EQ(seen,
              (QStringList{queued, QLatin1Char('/') + queued, failed, QLatin1Char('/') + failed}));
    FWorker->DisConnectDB();
    FWorker.reset();
    SetWorkerDBExecutorFactory(nullptr);
}

// The disk fills during an import: the photos are refused, and the error log that should record
// why cannot be written either. The user reads one box with both, never a second box over the
// first; a note while no photo fails is told on its own once the worker is idle. A file-size
// limit stands in for the full disk: the write past it fails with "File too large".
TEST_F(WorkThreadStatusTest, AnErrorLogNotSavedDuringAnImportIsToldInTheImportsBox)
{
    ResetFileNotSavedNotes();
    // As the program tells a file not saved on the worker's thread: a box once the main loop runs.
    SetFileNotSavedHandler([](const QString &AText) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [AText] { TDialogs::MessageDlg(AText, TMsgDlgType::mtWarning, mbOK); },
            Qt::QueuedConnection);
    });
    const QString log = testenv::TempFolder() + QStringLiteral("joverror.log");
    TTrace trace;
    trace.ErrorInitialize(log);
    trace.ErrorWriteMessage(QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("früher"));
    // A write to the log on another thread, as the worker's is, while the disk is full; the
    // cause as the user reads it.
    QString cause;
    const auto writeLogOnAFullDisk = [&] {
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        ASSERT_LT(QFileInfo(log).size(), 1000);
        tight.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        cause = FileSizeLimitText();
        std::thread([&] {
            trace.ErrorWriteMessage(QStringLiteral("M"), QStringLiteral("F"),
                                    QString(2000, QLatin1Char('e')));
        }).join();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    };
    const auto note = [&] {
        return QStringLiteral("Das Fehlerprotokoll wurde nicht gespeichert (Datei \"%1\"): %2. "
                              "Die bisherige Fassung der Datei bleibt erhalten.")
            .arg(log, cause);
    };

    FWorker->Pause();
    for (int i = 0; i < 3; ++i)
        FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskDBAddImage>(
            testenv::TempFolder() + QStringLiteral("bild_%1.jpg").arg(i)));
    writeLogOnAFullDisk();
    FWorker->Resume();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return FWorker->WorkerDoneCount() == 3 && FWorker->WorkerStatus() == wsIdle; },
        20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !testenv::Dialogs().empty(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    const QString reason =
        TfrmJOVWorkThreadStatus::ResultText(&FLanguage, FWorker->GetTaskDone(0)->Return());
    EXPECT_EQ(testenv::Dialogs()[0].Text,
              QStringLiteral("3 Fotos wurden nicht importiert. Grund: ") + reason +
                  QStringLiteral("\n\n") + note());

    // No photo fails: the note is held while the worker runs and told alone at its end.
    ResetFileNotSavedNotes();
    FWorker->Pause();
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>());
    writeLogOnAFullDisk();
    QCoreApplication::processEvents();
    EXPECT_EQ(testenv::Dialogs().size(), 1u);
    FWorker->Resume();
    ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() == 2; }, 20000));
    QCoreApplication::processEvents();
    ASSERT_EQ(testenv::Dialogs().size(), 2u);
    EXPECT_EQ(testenv::Dialogs()[1].Text, note());
    SetFileNotSavedHandler(nullptr);
    ResetFileNotSavedNotes();
    trace.ErrorFree();
}

TEST_F(WorkThreadStatusTest, TheCloseButtonEndsTheDialogAndTheWorkerGoesOn)
{
    FWorker->Pause();
    FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskFileDummy>());
    testenv::ShowModalWindows();
    testenv::ExpectModalWindow();
    bool clicked = false;
    FStatus->OnDialogShown = [&](TfrmJOVWorkThreadStatus *dialog) {
        QPointer<TfrmJOVWorkThreadStatus> shown(dialog);
        QTimer::singleShot(0, dialog, [&clicked, shown] {
            if (!shown)
                return;
            EXPECT_EQ(shown->AcClose()->Caption(), QStringLiteral("Schließen"));
            clicked = true;
            QTest::mouseClick(shown->CloseButton(), Qt::LeftButton, {}, QPoint(10, 10));
        });
        // a window that stays open in spite of the click still ends, so that the test can fail
        QTimer::singleShot(5000, dialog, [shown] {
            if (shown)
                shown->SetModalResult(mrAbort);
        });
    };
    ClickStatusButton();
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == 1; }, 20000));
}

// After a large import the list of finished tasks is long: opening the dialog asks for the texts
// of the rows in view only, the latest tasks among them.
TEST_F(WorkThreadStatusTest, OpeningTheDialogAsksForTheRowsInViewOnly)
{
    constexpr int kTasks = 400;
    // Catalogue tasks, which a worker without a catalogue refuses at once.
    for (int i = 0; i < kTasks; ++i)
        FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskDBAddImage>());
    ASSERT_TRUE(testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == kTasks; }, 60000));

    TfrmJOVWorkThreadStatus dialog(FHost.get());
    std::set<int> asked;
    TJOVTableView *done = dialog.TvDone();
    const TOnGetCellText texts = done->OnGetCellText;
    done->OnGetCellText = [&](TObject *ASender, int x, int y, QString &AText) {
        asked.insert(y);
        texts(ASender, x, y, AText);
    };
    dialog.SetLanguage(&FLanguage);
    dialog.SetWorker(FWorker.get());
    dialog.resize(784, 444);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = testscreens::Grab(&dialog);
    EXPECT_EQ(done->RowCount(), kTasks);
    EXPECT_LE(asked.size(), size_t(444 / 25 + 2)) << "texts of rows out of view were asked for";
    EXPECT_EQ(asked.count(kTasks - 1), 1u) << "the latest task is not in view";
    dialog.close();
}

// Every text the status box shows fits inside its box, a little off its frame: the box has the
// main window's size.
TEST_F(WorkThreadStatusTest, EveryStatusTextFitsItsBox)
{
    TJOVWorkThreadStatus box(FHost.get());
    box.SetBounds(0, 0, 125, 40);
    box.SetLanguage(&FLanguage);
    TLabel *label = box.StatusLabel();
    const QRect room = label->rect().adjusted(2, 1, -2, -1);
    const QFontMetrics metrics(QFontOf(label->Font()));
    const auto text = [&](int AIndex, int ACount = 0) {
        QString t = FLanguage.Strings()->Strings(AIndex);
        return t.replace(QStringLiteral("%d"), QString::number(ACount));
    };
    // Idle, one and many tasks queued, the worker's error, one and many failures.
    const QString shownTexts[] = {
        text(199), text(200), text(201, 12345), text(202), text(538), text(539, 12345),
    };
    for (const QString &shown : shownTexts) {
        const QRect needs = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, shown);
        EXPECT_TRUE(room.contains(needs))
            << shown.toStdString() << ": needs " << needs.width() << " x " << needs.height()
            << ", the box holds " << room.width() << " x " << room.height();
    }
}

TEST(WorkThreadStatusTexts, NamesAndResults)
{
    TJOVLanguage language;
    LoadTexts(language);
    EXPECT_EQ(
        TfrmJOVWorkThreadStatus::TaskNameText(&language, QStringLiteral("WORKERTASKDBEXPORT")),
        QStringLiteral("Bilder exportieren"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::TaskNameText(&language,
                                                    QStringLiteral("WORKERTASKDBKEYWORDMERGE")),
              QStringLiteral("Stichwörter zusammenführen"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::TaskNameText(&language, QStringLiteral("EIGENE")),
              QStringLiteral("EIGENE"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::TaskNameText(nullptr, QStringLiteral("WORKERTASKDBEXPORT")),
              QStringLiteral("WORKERTASKDBEXPORT"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::ResultText(&language, 4),
              QStringLiteral("Bild schon im Katalog oder Zieldatei vorhanden"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::ResultText(&language, 10),
              QStringLiteral("Datenbank nicht beschreibbar"));
    EXPECT_EQ(TfrmJOVWorkThreadStatus::ResultText(&language, 11), QString());
    EXPECT_EQ(TfrmJOVWorkThreadStatus::ResultText(&language, -1), QString());
}
