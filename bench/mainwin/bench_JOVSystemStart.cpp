// The JOVSystem main window, off screen at 1920 x 1080:
// - time from process start to the main window painted with a folder of 1,000 camera JPEGs
//   showing its first screen of thumbnails: each run is a fresh process (this program started
//   again as a child) doing what the program does at start (settings, language texts, main window,
//   the folder's first photo handed over as on the command line); the child reports the time from
//   its process start (/proc) and from its main(). The first run is cold for the folder's
//   thumbnails (nothing in the local cache file yet), the following runs are warm;
// - the window busy after a folder's list request: from the request until the EXIF pass has
//   handed over every photo's data and the window has nothing left to do, sorted by title and by
//   date, as a ratio to the folder query alone (the same list and EXIF pass without a window),
//   runs alternating in the same process; with the main thread's CPU time over the same span;
// - the very first start, where the program makes its own catalogue (an embedded Firebird file):
//   process start to the main window painted, and to the catalogue made, each run a fresh process
//   with a fresh home; the catalogue made before the window (as a start that waits for it) and
//   behind the shown window, runs alternating;
// - resident memory after browsing a catalogue of 10,000 images in the main window (needs the
//   private MariaDB server: scripts/services start; source its services.env; JOV_SOURCE_DIR
//   pointing at the source tree): connected, catalogue mode, the year of all images shown, then
//   paged through to the end. The catalogue's images carry the pictures a real import of the
//   camera JPEGs stores (JOV_BENCH_SEED=small: one tiny original and preview for all); the sizes,
//   the seeding time and the picture table's size are printed, and with each year's request the
//   pages the server read from disk meanwhile.
//
//   bench_JOVSystemStart [folder of JPEGs]
//   JOV_BENCH_FIRST_START=1 bench_JOVSystemStart     (the very first start alone)
//
// Without a folder, 1,000 copies of the shared camera JPEGs are made in a temporary folder.

#include "BenchTiming.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVThumbMatrix.h"
#include "claMenus.h"
#include "dlgMain.h"
#include "uDefaultCatalogue.h"
#include "uFiles.h"

#ifdef JOV_BENCH_CATALOGUE
#include "BenchCatalogue.h"
#include "BenchImportedPictures.h"
#include "cJOVDLSQLStatement.h"
#include "catalogue_seed.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claZQGeneralDBQuery.h"
#endif

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

QElapsedTimer gMainClock;

// Seconds since boot at which this process started, and now.
double ProcessStartSeconds()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // The fields after the command name in parentheses; start time is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19].toDouble() / double(sysconf(_SC_CLK_TCK)) : 0;
}

double UptimeSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double ResidentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Serves events until ADone holds, sleeping while there are none, as the program's event loop
// does (a loop that spins takes a core from the loader threads); a timer wakes the loop now and
// then, so that the condition is looked at even when nothing arrives.
bool Pump(const std::function<bool()> &ADone, int ATimeoutMs)
{
    QTimer wake;
    wake.start(5);
    QDeadlineTimer deadline(ATimeoutMs);
    while (!ADone()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Every thumbnail of the grid's visible range is in the cache.
bool ScreenLoaded(TfrmMain &AMain)
{
    TJOVDLQuery *query = AMain.CurrentQuery();
    TJOVThumbMatrix *grid = AMain.ThumbMatrix();
    TJOVDLDataList *list = query->DataList();
    if (list->Count() == 0 || grid->MaxVisible() < grid->MinVisible())
        return false;
    for (int i = grid->MinVisible(); i <= std::min(grid->MaxVisible(), list->Count() - 1); ++i) {
        const TJOVDLDataListItem *item = list->Get(i);
        const TBitmap32 *thumb =
            item ? query->DataCache()->GetThumbnail(item->Identifier()) : nullptr;
        if (!thumb || thumb->Empty())
            return false;
    }
    return true;
}

bool ReadSettings(TJOVOptionen &AOptions, TJOVLanguage &ALanguage)
{
    SetProgramName(QStringLiteral("JOVSystem"));
    if (!AOptions.ReadConfig())
        return false;
    ALanguage.SetJOVOptionen(&AOptions);
    return ALanguage.Init();
}

// One start, in a process of its own: prints "ms-from-process-start ms-from-main".
int Child(const QString &APhoto)
{
    const auto phase = [](const char *AName) {
        std::fprintf(stderr, "  %-28s %7.1f ms\n", AName, double(gMainClock.nsecsElapsed()) / 1e6);
    };
    phase("main");
    TJOVOptionen options;
    TJOVLanguage language;
    if (!ReadSettings(options, language))
        return 2;
    phase("settings and texts");
    options.JOV()->SetInitView(conInitViewMatrix);
    options.JOV()->SetDBAutoConnect(false);
    TfrmMain main(&options, &language);
    phase("window made");
    main.HandOverParameters({APhoto});
    main.SetBounds(0, 0, 1920, 1080);
    main.Show();
    phase("shown");
    Pump([&] { return main.QueryFile()->DataList()->Count() > 0; }, 120000);
    phase("list arrived");
    const int count = QDir(QFileInfo(APhoto).path()).entryList({QStringLiteral("*.jpg")}).size();
    if (!Pump([&] { return main.QueryFile()->DataList()->Count() == count && ScreenLoaded(main); },
              120000))
        return 3;
    main.ThumbMatrix()->Update();
    main.repaint();
    const double sinceStart = (UptimeSeconds() - ProcessStartSeconds()) * 1000.0;
    std::printf("%.1f %.1f\n", sinceStart, double(gMainClock.nsecsElapsed()) / 1e6);
    return 0;
}

// One very first start, in a process of its own with a fresh home: prints "ms-to-window
// ms-to-catalogue", both from the process start. ABehind: the catalogue is made behind the shown
// window; else before the window is made.
int FirstStartChild(bool ABehind)
{
    TJOVOptionen options;
    TJOVLanguage language;
    if (!ReadSettings(options, language))
        return 2;
    const auto sinceStart = [] { return (UptimeSeconds() - ProcessStartSeconds()) * 1000.0; };
    TDefaultCatalogueStart behind(&options, &language);
    bool ready = false;
    bool failed = false;
    bool building = false;
    if (ABehind) {
        building = behind.Start([&](const TDefaultCatalogueResult &AResult) {
            ready = true;
            failed = AResult.State == TDefaultCatalogueState::dcFailed;
        });
        ready = !building;
    } else {
        failed =
            PrepareDefaultCatalogue(&options, &language).State == TDefaultCatalogueState::dcFailed;
        ready = true;
    }
    const double catalogueBefore = ready ? sinceStart() : 0;
    TfrmMain main(&options, &language);
    main.AutoDBConnect(!building);
    main.SetBounds(0, 0, 1920, 1080);
    main.Show();
    main.repaint();
    QApplication::processEvents();
    const double window = sinceStart();
    if (!Pump([&] { return ready; }, 300000))
        return 3;
    const double catalogue = ABehind ? sinceStart() : catalogueBefore;
    if (failed)
        return 4;
    std::printf("%.1f %.1f\n", window, catalogue);
    return 0;
}

void FirstStartPart()
{
    std::printf("very first start (the own catalogue is made), process start to:\n");
    benchtiming::Samples window[2], catalogue[2];
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (int behind = 0; behind < 2; ++behind) {
            QTemporaryDir home;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
            env.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.path() + QStringLiteral("/.local/share"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--first-start"),
                         behind ? QStringLiteral("behind") : QStringLiteral("before")});
            if (!child.waitForFinished(300000) || child.exitCode() != 0) {
                std::printf("  run failed (exit %d) %s\n", child.exitCode(),
                            child.readAllStandardError().constData());
                return;
            }
            const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
            window[behind].Add(v.value(0).toDouble());
            catalogue[behind].Add(v.value(1).toDouble());
        }
    }
    const char *names[] = {"made before the window", "made behind the window"};
    for (int behind = 0; behind < 2; ++behind)
        std::printf("  catalogue %-23s first window %7.1f ms, catalogue made %7.1f ms%s\n",
                    names[behind], window[behind].Median(), catalogue[behind].Median(),
                    behind ? (window[behind].Median() < 2000 ? "  (aim: window under 2000 ms: met)"
                                                             : "  (aim: window under 2000 ms: "
                                                               "NOT met)")
                           : "");
    std::printf("  (medians of %d alternating runs)\n", kRounds);
}

QString MakeFolder(QTemporaryDir &ADir, int ACount)
{
    const QString camera =
        qEnvironmentVariable("JOV_TESTDATA_DIR", QStringLiteral(JOV_TESTDATA_DIR)) +
        QStringLiteral("/jpeg/camera/");
    const QStringList sources =
        QDir(camera).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (sources.isEmpty())
        return QString();
    const QString folder = ADir.path() + QStringLiteral("/fotos/");
    QDir().mkpath(folder);
    for (int i = 0; i < ACount; ++i)
        QFile::copy(camera + sources[i % sources.size()],
                    folder + QStringLiteral("bild_%1_").arg(i, 4, 10, QLatin1Char('0')) +
                        sources[i % sources.size()]);
    return folder;
}

void StartPart(const QString &AFolder, const QString &AHome)
{
    const QStringList photos =
        QDir(AFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (photos.isEmpty())
        return;
    std::printf("start to first screen of thumbnails, %lld photos, 1920 x 1080:\n",
                static_cast<long long>(photos.size()));
    std::vector<double> warm;
    for (int run = 0; run < 6; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), AHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), AHome + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), AFolder + photos.first()});
        if (!child.waitForFinished(180000) || child.exitCode() != 0) {
            std::printf("  run %d failed (exit %d) %s\n", run, child.exitCode(),
                        child.readAllStandardError().constData());
            return;
        }
        if (qEnvironmentVariableIsSet("JOV_BENCH_PHASES"))
            std::printf("%s", child.readAllStandardError().constData());
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        const double start = v.value(0).toDouble(), fromMain = v.value(1).toDouble();
        std::printf("  %-5s run %d: %7.1f ms from process start (%7.1f ms from main)\n",
                    run == 0 ? "cold" : "warm", run, start, fromMain);
        if (run > 0)
            warm.push_back(start);
    }
    std::sort(warm.begin(), warm.end());
    std::printf("  warm median %.1f ms (target under 1000 ms)\n", warm[warm.size() / 2]);
}

double MonotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The main thread's CPU time, in milliseconds.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Busy
{
    double WallMs = 0;
    double CpuMs = 0;
    int Rebuilds = 0;
};

// The list request of AFolder until every photo's EXIF data have been handed over (counted at
// the list thread's own event) and the events queued by then are served.
Busy LoadFolder(TJOVDLQueryFile &AQuery, const QString &AFolder, int ACount,
                const std::function<int()> &ARebuilds)
{
    TJOVDLImageListLoadThreadFile *thread = AQuery.ListThread();
    const TImageUpdateEvent inner = thread->OnImageUpdate;
    int updated = 0;
    thread->OnImageUpdate = [&](TObject *ASender, int AIndex, TJOVDLDataListItem *AItem) {
        if (inner)
            inner(ASender, AIndex, AItem);
        ++updated;
    };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(AFolder);
    const int rebuilds = ARebuilds();
    const double cpu = ThreadCpuMs();
    QElapsedTimer t;
    t.start();
    AQuery.DoImageListQuery(&params);
    Pump([&] { return updated >= ACount; }, 600000);
    // What the last hand-over left queued for the window.
    QApplication::processEvents();
    Busy busy{double(t.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu, ARebuilds() - rebuilds};
    thread->OnImageUpdate = inner;
    return busy;
}

void BusyPart(const QString &AFolder)
{
    const int count = int(QDir(AFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
    TJOVOptionen options;
    TJOVLanguage language;
    if (count == 0 || !ReadSettings(options, language))
        return;
    options.JOV()->SetInitView(conInitViewMatrix);
    options.JOV()->SetDBAutoConnect(false);
    TfrmMain main(&options, &language);
    main.SetBounds(0, 0, 1920, 1080);
    main.Show();
    Pump([] { return false; }, 300);
    TJOVThumbMatrix *grid = main.ThumbMatrix();
    const QString empty = QDir::tempPath() + QStringLiteral("/bench-busy-empty/");
    QDir().mkpath(empty);
    std::printf("window busy after a folder's list request, %d photos, 1920 x 1080 grid:\n", count);
    struct Order
    {
        const char *Name;
        const char *Command;
        benchtiming::Samples Window, Alone, Cpu;
        int Rebuilds = 0;
        int Partial = 0;
        int Painted = 0;
    } orders[] = {{"by title", "AcSubSortNameAsc", {}, {}, {}},
                  {"by date", "AcSubSortDatumAsc", {}, {}, {}}};
    constexpr int kRounds = 7;
    for (int round = 0; round < kRounds; ++round) {
        for (Order &o : orders) {
            main.Command(QString::fromLatin1(o.Command))->Execute();
            // Another folder first, so that every round lists the photos anew.
            LoadFolder(*main.QueryFile(), empty, 0, [] { return 0; });
            const int partial = grid->PartialUpdates();
            const int painted = grid->CellsPainted();
            const Busy w =
                LoadFolder(*main.QueryFile(), AFolder, count, [&] { return grid->Rebuilds(); });
            o.Partial = grid->PartialUpdates() - partial;
            o.Painted = grid->CellsPainted() - painted;
            // The folder query alone, in the same turn: the same list and EXIF pass, no window.
            TJOVDLOptionen queryOptions;
            TJOVDLQueryFile alone(&queryOptions);
            alone.DataList()->SetSortOrder(main.QueryFile()->DataList()->SortOrder());
            const Busy a = LoadFolder(alone, AFolder, count, [] { return 0; });
            o.Window.Add(w.WallMs);
            o.Cpu.Add(w.CpuMs);
            o.Alone.Add(a.WallMs);
            o.Rebuilds = w.Rebuilds;
        }
    }
    for (const Order &o : orders) {
        const double ratio = o.Window.Median() / std::max(0.001, o.Alone.Median());
        std::printf("  sorted %-8s window idle after %7.1f ms (main thread CPU %7.1f ms, %d grid"
                    " rebuilds, %d updates of changed cells, %d cells painted), folder query"
                    " alone %7.1f ms: %.2fx (aim <= 2x) %s\n",
                    o.Name, o.Window.Median(), o.Cpu.Median(), o.Rebuilds, o.Partial, o.Painted,
                    o.Alone.Median(), ratio, ratio <= 2.0 ? "met" : "NOT met");
    }
    std::printf("  (medians of %d alternating rounds)\n", kRounds);
}

#ifdef JOV_BENCH_CATALOGUE
// JOV_BENCH_IMAGES=100000 for a larger catalogue.
const int kImages = qEnvironmentVariableIntValue("JOV_BENCH_IMAGES") > 3
                        ? qEnvironmentVariableIntValue("JOV_BENCH_IMAGES")
                        : 10000;

// The identifiers of the grid's visible cells.
QStringList ScreenItems(TfrmMain &AMain)
{
    QStringList items;
    TJOVDLDataList *list = AMain.CurrentQuery()->DataList();
    TJOVThumbMatrix *grid = AMain.ThumbMatrix();
    for (int i = grid->MinVisible(); i <= std::min(grid->MaxVisible(), list->Count() - 1); ++i)
        items << list->Get(i)->Identifier();
    return items;
}

// A count from the environment, ADefault where it is not set or not above 0.
int EnvCount(const char *AName, int ADefault)
{
    const int value = qEnvironmentVariableIntValue(AName);
    return value > 0 ? value : ADefault;
}

// The requests each measuring process makes after its first (JOV_BENCH_REQUESTS).
int RequestsPerProcess()
{
    return EnvCount("JOV_BENCH_REQUESTS", 3);
}

// Where the catalogue lies, handed to a child that measures the list rounds.
struct CatalogueConfig
{
    QString Protocol, Odbc, Database;
    int Year = 0;
};

void ConfigureWindow(TJOVOptionen &AOptions, const CatalogueConfig &AConfig)
{
    AOptions.JOV()->SetInitView(conInitViewMatrix);
    AOptions.GEN()->SetDBProtocol(AConfig.Protocol);
    AOptions.GEN()->SetDBODBC(AConfig.Odbc);
    AOptions.GEN()->SetDBDatabase(AConfig.Database);
}

// The main window connected and in catalogue mode, with the tree shown; false when it did not
// connect.
bool ConnectWindow(TfrmMain &AMain)
{
    AMain.SetBounds(0, 0, 1920, 1080);
    AMain.Show();
    Pump([] { return false; }, 300);
    // The connect runs behind the window; its answer comes through the event loop.
    int result = -1;
    AMain.ConnectDB([&result](int AResult, const QString &) { result = AResult; });
    if (!Pump([&result] { return result >= 0; }, 60000) || result != 0)
        return false;
    AMain.ShowTreeSheet(true);
    // The user picks the year once the tree shows: what connecting started settles first.
    Pump([] { return false; }, 500);
    return true;
}

struct ListFigures
{
    // The pages the server read from disk per request: until its first screen, and in all.
    benchtiming::Samples FirstScreens, WholeLists, FirstPageReads, PageReads;
    bool SameScreen = true;
};

// The pages the server has read from disk into its buffer since it started; -1 without an
// answer.
double BufferPoolReads(TZQGeneralDB *ACon)
{
    if (!ACon || !ACon->Connected())
        return -1;
    const std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(
        *ACon,
        TJOVDLSQLStatement(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_buffer_pool_reads'")));
    return q && !q->Eof() ? q->FieldAsString(1).toDouble() : -1;
}

// ARounds requests of the year, each until its first screen of thumbnails and then until the
// whole list is there; with AStatus, a connection to the same server, the pages each request made
// the server read from disk (the server's count, whoever else uses it meanwhile).
ListFigures ListRounds(TfrmMain &AMain, int AYear, int ARounds, TZQGeneralDB *AStatus = nullptr)
{
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBDatumJahr);
    params.SetID(AYear);
    TJOVDLDataList *list = AMain.QueryDB()->DataList();
    ListFigures figures;
    int changed = 0;
    const TNotifyEvent onChange = list->OnChange;
    list->OnChange = [&](TObject *ASender) {
        ++changed;
        if (onChange)
            onChange(ASender);
    };
    for (int round = 0; round < ARounds; ++round) {
        changed = 0;
        // Every round reads its thumbnails anew, as for a year not shown before.
        AMain.QueryDB()->DataList()->Clear();
        AMain.QueryDB()->DataCache()->ClearCache();
        const double readsBefore = BufferPoolReads(AStatus);
        QElapsedTimer t;
        t.start();
        const double markStart = MonotonicSeconds();
        AMain.QueryDB()->DoImageListQuery(&params);
        // The first screen: the grid's cells of a list that has items, each with its thumbnail.
        double listed = -1;
        Pump(
            [&] {
                if (listed < 0 && list->Count() > 0)
                    listed = double(t.nsecsElapsed()) / 1e6;
                return ScreenLoaded(AMain);
            },
            120000);
        figures.FirstScreens.Add(double(t.nsecsElapsed()) / 1e6);
        const double markFirst = MonotonicSeconds();
        if (readsBefore >= 0)
            figures.FirstPageReads.Add(BufferPoolReads(AStatus) - readsBefore);
        if (qEnvironmentVariableIsSet("JOV_BENCH_PHASES"))
            std::printf("  round %d: first items listed after %7.1f ms\n", round, listed);
        const QStringList first = ScreenItems(AMain);
        Pump([&] { return changed > 0 && list->Count() >= kImages - 1 && ScreenLoaded(AMain); },
             300000);
        figures.WholeLists.Add(double(t.nsecsElapsed()) / 1e6);
        if (readsBefore >= 0)
            figures.PageReads.Add(BufferPoolReads(AStatus) - readsBefore);
        // For a profile of this step alone (perf record -k CLOCK_MONOTONIC, perf report --time).
        if (qEnvironmentVariableIsSet("JOV_BENCH_MARKS"))
            std::fprintf(stderr, "year step: monotonic %.6f,%.6f (first screen at %.6f)\n",
                         markStart, MonotonicSeconds(), markFirst);
        figures.SameScreen = figures.SameScreen && first == ScreenItems(AMain) && changed == 1;
        if (qEnvironmentVariableIsSet("JOV_BENCH_PHASES"))
            std::printf("  round %d: first screen %7.1f ms, whole list %7.1f ms, pages read %.0f"
                        " (%.0f before the first screen)\n",
                        round, figures.FirstScreens.Ms.back(), figures.WholeLists.Ms.back(),
                        figures.PageReads.Ms.empty() ? -1.0 : figures.PageReads.Ms.back(),
                        figures.FirstPageReads.Ms.empty() ? -1.0
                                                          : figures.FirstPageReads.Ms.back());
    }
    list->OnChange = onChange;
    return figures;
}

// One program's list rounds in a process of its own (the catalogue named by the environment):
// prints "first-screen-median whole-list-median same-screen items", then each request's first
// screen.
int CatalogueChild()
{
    CatalogueConfig config{qEnvironmentVariable("JOV_BENCH_CAT_PROTOCOL"),
                           qEnvironmentVariable("JOV_BENCH_CAT_ODBC"),
                           qEnvironmentVariable("JOV_BENCH_CAT_DATABASE"),
                           qEnvironmentVariableIntValue("JOV_BENCH_CAT_YEAR")};
    TJOVOptionen options;
    TJOVLanguage language;
    if (!ReadSettings(options, language))
        return 2;
    ConfigureWindow(options, config);
    TfrmMain main(&options, &language);
    if (!ConnectWindow(main))
        return 3;
    TZQGeneralDB status;
    status.SetDriver(gdADO);
    status.Connect(config.Odbc);
    // A first request warms the server and the connection up; the ones after it count.
    ListRounds(main, config.Year, 1);
    const ListFigures f = ListRounds(main, config.Year, RequestsPerProcess(), &status);
    std::printf("%.1f %.1f %d %d", f.FirstScreens.Median(), f.WholeLists.Median(),
                f.SameScreen ? 1 : 0, main.QueryDB()->DataList()->Count());
    for (const double ms : f.FirstScreens.Ms)
        std::printf(" %.1f", ms);
    std::printf("\n");
    // Beside the figures, so that the parent of any build reads the figures as before.
    std::fprintf(stderr, "page reads:");
    for (const double reads : f.PageReads.Ms)
        std::fprintf(stderr, " %.0f", reads);
    std::fprintf(stderr, "\n");
    main.DisConnectDB();
    return 0;
}

// One side of an alternating comparison: a program and the catalogue it lists.
struct Contender
{
    QString Program;
    CatalogueConfig Config;
    const char *Name;
};

// The list rounds of two contenders, each in fresh processes, alternating: JOV_BENCH_PROCESSES
// processes of each (5), JOV_BENCH_REQUESTS requests in each (3). Each request's first screen
// counts, so that the spread shows beside the median.
void AlternatingRuns(const Contender (&AContenders)[2], const QString &AWhat)
{
    benchtiming::Samples first[2], whole[2], requests[2], reads[2];
    bool same = true;
    int items = 0;
    const int processes = EnvCount("JOV_BENCH_PROCESSES", 5);
    for (int round = 0; round < processes; ++round) {
        for (int p = 0; p < 2; ++p) {
            const CatalogueConfig &config = AContenders[p].Config;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("JOV_BENCH_CAT_PROTOCOL"), config.Protocol);
            env.insert(QStringLiteral("JOV_BENCH_CAT_ODBC"), config.Odbc);
            env.insert(QStringLiteral("JOV_BENCH_CAT_DATABASE"), config.Database);
            env.insert(QStringLiteral("JOV_BENCH_CAT_YEAR"), QString::number(config.Year));
            env.insert(QStringLiteral("JOV_BENCH_IMAGES"), QString::number(kImages));
            child.setProcessEnvironment(env);
            child.start(AContenders[p].Program, {QStringLiteral("--catalogue-list")});
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::printf("  %s failed (exit %d) %s\n", qPrintable(AContenders[p].Program),
                            child.exitCode(), child.readAllStandardError().constData());
                return;
            }
            // The children's marks for a profile (JOV_BENCH_MARKS), with the contender they ran.
            for (const QByteArray &line : child.readAllStandardError().split('\n')) {
                if (line.startsWith("year step"))
                    std::fprintf(stderr, "%s (%s)\n", line.constData(), AContenders[p].Name);
                if (line.startsWith("page reads:"))
                    for (const QByteArray &n : line.mid(11).trimmed().split(' '))
                        if (!n.isEmpty())
                            reads[p].Add(n.toDouble());
            }
            const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
            first[p].Add(v.value(0).toDouble());
            whole[p].Add(v.value(1).toDouble());
            same = same && v.value(2) == "1";
            items = v.value(3).toInt();
            for (qsizetype i = 4; i < v.size(); ++i)
                requests[p].Add(v[i].toDouble());
        }
    }
    std::printf("catalogue year of %d images (MariaDB), %s, %d alternating processes of %d"
                " requests each after one to warm up (medians):\n",
                items, qPrintable(AWhat), processes, RequestsPerProcess());
    for (int p = 0; p < 2; ++p)
        std::printf("  %-14s first screen %7.1f ms (%.2fx the aim of 200 ms: %s), whole list"
                    " %7.1f ms\n",
                    AContenders[p].Name, first[p].Median(), first[p].Median() / 200.0,
                    first[p].Median() < 200 ? "met" : "NOT met", whole[p].Median());
    // A build that does not print its single requests has only its processes' medians here.
    for (int p = 0; p < 2; ++p)
        if (!requests[p].Ms.empty())
            std::printf("  %-14s %zu single requests: first screen median %7.1f ms, min %7.1f,"
                        " 90th percentile %7.1f, max %7.1f\n",
                        AContenders[p].Name, requests[p].Ms.size(), requests[p].Median(),
                        requests[p].Best(), requests[p].Percentile(0.9), requests[p].Worst());
    for (int p = 0; p < 2; ++p)
        if (!reads[p].Ms.empty())
            std::printf("  %-14s pages the server read from disk per request (first screen to"
                        " whole list): median %.0f, min %.0f, max %.0f\n",
                        AContenders[p].Name, reads[p].Median(), reads[p].Best(), reads[p].Worst());
    std::printf("  %s: first screen %.2fx, whole list %.2fx of the %s; the first screen stayed as"
                " it was and one list change: %s\n",
                AContenders[0].Name, first[0].Median() / std::max(0.001, first[1].Median()),
                whole[0].Median() / std::max(0.001, whole[1].Median()), AContenders[1].Name,
                same ? "yes" : "NO");
}

// The list rounds of this program and of another build of it (JOV_BENCH_OTHER: its path, e.g. a
// copy made before a change) over the same catalogue.
void AlternatingPart(const CatalogueConfig &AConfig)
{
    const QString other = qEnvironmentVariable("JOV_BENCH_OTHER");
    if (other.isEmpty())
        return;
    const Contender contenders[] = {
        {QCoreApplication::applicationFilePath(), AConfig, "this build"},
        {other, AConfig, "other build"}};
    AlternatingRuns(contenders, QStringLiteral("this build against ") + other);
}

// The catalogue query alone, without a window: the list request until the list is there and its
// first AVisible thumbnails are loaded; -1 when it did not connect or come.
double QueryAloneMs(const testcat::TSeededCatalogue &ASeeded,
                    const TJOVDLQueryParamsImageListDB &AParams, int AVisible)
{
    TJOVDLOptionen queryOptions;
    ASeeded.Configure(queryOptions);
    queryOptions.SetViewDuration(600000);
    TJOVDLQueryDB query(&queryOptions);
    if (query.ConnectDB() != 0)
        return -1;
    TJOVDLDataList *l = query.DataList();
    l->SetQueryImageOnActiveChange(false);
    bool changed = false;
    l->OnChange = [&](TObject *) {
        changed = true;
        query.DoDataCacheUpdate(0, AVisible - 1);
    };
    auto loaded = [&] {
        if (!changed)
            return false;
        for (int i = 0; i < AVisible; ++i) {
            const TJOVDLDataListItem *item = l->Get(i);
            const TBitmap32 *thumb =
                item ? query.DataCache()->GetThumbnail(item->Identifier()) : nullptr;
            if (!thumb || thumb->Empty())
                return false;
        }
        return true;
    };
    QElapsedTimer a;
    a.start();
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(AParams.Typ());
    params.SetID(AParams.ID());
    query.DoImageListQuery(&params);
    const double alone = Pump(loaded, 120000) ? double(a.nsecsElapsed()) / 1e6 : -1;
    query.DisConnectDB();
    return alone;
}

// The numbered images of the catalogue, with the pictures a real import of the camera JPEGs
// stores (the program's picture sizes and qualities: the whole file as the original, the preview
// and the thumbnail), or with ASmall as before: real thumbnails, one tiny original and preview
// for every image. How large the pictures are decides which of them the server keeps inside the
// rows of the picture table, and so how much of that table a whole list walks.
bool SeedNumberedImages(testcat::TCatalogueSeed &ASeed, const std::vector<QByteArray> &AThumbs,
                        TJOVOptionen &AOptions, bool ASmall)
{
    QElapsedTimer t;
    t.start();
    if (ASmall) {
        ASeed.AddNumberedImages(3, kImages, AThumbs);
        std::printf("seeded with real thumbnails and one tiny original (%lld bytes) and preview"
                    " (%lld bytes) for every image\n",
                    static_cast<long long>(ASeed.Original.size()),
                    static_cast<long long>(ASeed.Preview.size()));
    } else {
        TJOVDLOptionen dl;
        AOptions.SetDLOptionen(&dl, nullptr);
        const std::vector<testcat::TCatalogueSeed::TPictures> pictures =
            benchcatalogue::ImportedPictures(
                qEnvironmentVariable("JOV_TESTDATA_DIR", QStringLiteral(JOV_TESTDATA_DIR)) +
                    QStringLiteral("/jpeg/camera/"),
                dl);
        if (pictures.empty())
            return false;
        benchcatalogue::PrintPictureSizes(pictures, kImages);
        ASeed.AddNumberedImages(3, kImages, pictures);
    }
    // The table's figures are the server's statistics: brought up to date first.
    JOVDLOpenSQL(ASeed.Con(), TJOVDLSQLStatement(QStringLiteral("ANALYZE TABLE jov_imagedata")));
    const std::unique_ptr<TZQGeneralDBQuery> size = JOVDLOpenSQL(
        ASeed.Con(), TJOVDLSQLStatement(QStringLiteral(
                         "select DATA_LENGTH from information_schema.TABLES where TABLE_SCHEMA ="
                         " database() and TABLE_NAME = 'jov_imagedata'")));
    std::printf("  %d images seeded in %.1f s; the picture table's rows and pictures: %.2f GB on"
                " disk\n",
                kImages, double(t.elapsed()) / 1000.0,
                size && !size->Eof() ? size->FieldAsString(0).toDouble() / 1073741824.0 : -1.0);
    return true;
}

// A catalogue of its own with the numbered images (SeedNumberedImages) and where it lies.
bool SeededCatalogue(testcat::TSeededCatalogue &ASeeded, CatalogueConfig &AConfig,
                     TJOVOptionen &AOptions, bool ASmall)
{
    std::vector<QByteArray> stored;
    if (!benchcatalogue::OpenCameraCatalogue(ASeeded, stored))
        return false;
    ASeeded.SeedThreeImages();
    if (!SeedNumberedImages(*ASeeded.Seed, stored, AOptions, ASmall))
        return false;
    AConfig = {ASeeded.Cat->Protocol(), ASeeded.Cat->ConnectionString(),
               ASeeded.Cat->DatabaseName(), (*ASeeded.Seed)[QStringLiteral("Y")]};
    return true;
}

void CataloguePart()
{
    TJOVOptionen options;
    TJOVLanguage language;
    if (!ReadSettings(options, language)) {
        std::printf("catalogue: settings not readable\n");
        return;
    }
    // JOV_BENCH_SEED: "small" the tiny pictures alone, "both" a catalogue of each kind, listed
    // in turn, before the window's rounds over the one of real pictures.
    const QString seedKind = qEnvironmentVariable("JOV_BENCH_SEED");
    testcat::TSeededCatalogue seeded;
    CatalogueConfig config;
    if (!SeededCatalogue(seeded, config, options, seedKind == QStringLiteral("small")))
        return;
    AlternatingPart(config);
    if (seedKind == QStringLiteral("both")) {
        testcat::TSeededCatalogue small;
        CatalogueConfig smallConfig;
        if (!SeededCatalogue(small, smallConfig, options, true))
            return;
        const QString program = QCoreApplication::applicationFilePath();
        const Contender contenders[] = {{program, config, "real pictures"},
                                        {program, smallConfig, "tiny pictures"}};
        AlternatingRuns(contenders, QStringLiteral("real pictures against tiny originals and"
                                                   " previews"));
    }
    ConfigureWindow(options, config);
    const double before = ResidentMB();
    TfrmMain main(&options, &language);
    if (!ConnectWindow(main)) {
        std::printf("catalogue: the main window did not connect\n");
        return;
    }
    const double window = ResidentMB();
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBDatumJahr);
    params.SetID(config.Year);
    TJOVDLDataList *list = main.QueryDB()->DataList();
    const int listRounds = EnvCount("JOV_BENCH_ROUNDS", 5);
    const ListFigures figures = ListRounds(main, config.Year, listRounds, &seeded.Con);
    const double firstScreen = figures.FirstScreens.Median();
    // The catalogue query alone, without a window, in the same run: the same list request and
    // the same first screen of thumbnails.
    const int visible = std::min(main.ThumbMatrix()->MaxVisible() + 1, list->Count());
    const double alone = QueryAloneMs(seeded, params, visible);
    std::printf("catalogue year of %d images (MariaDB), first screen of %d thumbnails, 1920 x 1080"
                " (medians of %d):\n"
                "  window: first screen %7.1f ms (aim under 200 ms: %s), whole list %7.1f ms;"
                " the first screen stayed as it was and one list change: %s\n"
                "  the catalogue query alone, whole list and first screen %7.1f ms: first screen"
                " %.2fx, whole list %.2fx of it\n",
                list->Count(), visible, listRounds, firstScreen,
                firstScreen < 200 ? "met" : "NOT met", figures.WholeLists.Median(),
                figures.SameScreen ? "yes" : "NO", alone, alone > 0 ? firstScreen / alone : 0.0,
                alone > 0 ? figures.WholeLists.Median() / alone : 0.0);
    std::printf("  window: first screen min %7.1f ms, 90th percentile %7.1f, max %7.1f; pages the"
                " server read from disk per request median %.0f (%.0f of them before the first"
                " screen), max %.0f (%.0f)\n",
                figures.FirstScreens.Best(), figures.FirstScreens.Percentile(0.9),
                figures.FirstScreens.Worst(), figures.PageReads.Median(),
                figures.FirstPageReads.Median(), figures.PageReads.Worst(),
                figures.FirstPageReads.Worst());
    if (qEnvironmentVariableIsSet("JOV_BENCH_SKIP_PAGING")) {
        main.DisConnectDB();
        return;
    }
    const double listed = ResidentMB();
    // Paged through the whole list as the user would with Page Down.
    int pages = 0;
    while (list->ActiveItemIndex() < list->Count() - 1 && pages < 2000) {
        main.Command(QStringLiteral("AcNavPageDown"))->Execute();
        Pump([&] { return ScreenLoaded(main); }, 20000);
        ++pages;
    }
    const double browsed = ResidentMB();
    std::printf("catalogue of %d images (MariaDB), 1920 x 1080:\n", list->Count());
    std::printf("  resident: before window %6.1f MB, window %6.1f MB, listed %6.1f MB, after "
                "paging %d screens to the end %6.1f MB (target under 300 MB)\n",
                before, window, listed, pages, browsed);
    main.DisConnectDB();
}
#endif

} // namespace

int main(int argc, char **argv)
{
    gMainClock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return Child(QString::fromLocal8Bit(argv[2]));
#ifdef JOV_BENCH_CATALOGUE
    if (argc > 1 && QByteArray(argv[1]) == "--catalogue-list")
        return CatalogueChild();
#endif
    if (argc > 2 && QByteArray(argv[1]) == "--first-start")
        return FirstStartChild(QByteArray(argv[2]) == "behind");
    if (qEnvironmentVariableIsSet("JOV_BENCH_FIRST_START")) {
        FirstStartPart();
        return 0;
    }
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_FOLDER")) {
        const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/"
                                        : MakeFolder(dir, 1000);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "no camera JPEGs\n");
            return 1;
        }
        if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_START"))
            StartPart(folder, home);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        BusyPart(folder);
    }
#ifdef JOV_BENCH_CATALOGUE
    if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_CATALOGUE")) {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        CataloguePart();
    }
#endif
    return 0;
}
