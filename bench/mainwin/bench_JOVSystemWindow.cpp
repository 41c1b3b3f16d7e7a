// JOVSystem's first window on a real X screen (an Xvfb server of its own, 1920 x 1080, with
// openbox when it is installed, as the program tests run), against a bare Qt window measured in
// the same run:
// - a bare Qt window: this program started again as a child that shows a plain maximized window;
//   once more with a line of text in it (an extra anchor: the bare window never draws text);
// - JOVSystem warm: the program (beside this one) with a home of its own that an earlier start
//   made, its own catalogue already there;
// - JOVSystem's very first start: a fresh home each time, where the program makes its own
//   catalogue behind the window.
// Each run is a fresh process; the time runs from just before the start until the first window of
// the screen's width is mapped and painted (a pixel of its top left corner is no longer the black
// of the empty screen), looked at every millisecond by this program over its own X connection.
// The runs of the three kinds alternate. With JOV_BENCH_OTHER naming another build of JOVSystem
// (its program folder beside it, e.g. one of an earlier state), that program's warm start runs in
// every round too, with a warm home of its own, and the two are compared.
//
// With JOV_BENCH_BARE_PRELOAD naming libraries (as LD_PRELOAD takes them), the bare window runs
// once more in every round with those libraries loaded into it: what loading them alone costs.
//
//   bench_JOVSystemWindow [rounds]
//   JOV_BENCH_OTHER=/path/to/other/JOVSystem bench_JOVSystemWindow [rounds]
//   JOV_BENCH_BARE_PRELOAD="libQt6Network.so.6 libfbclient.so.2" bench_JOVSystemWindow [rounds]
//
// With JOV_BENCH_MARKS set, JOVSystem's warm start and the bare window write the times of their
// steps (JOV_START_MARKS: main reached, window made, shown, exposed, first paint, its turn ended),
// and the benchmark prints the timeline of both, medians in milliseconds since the start, with
// the pixels seen on the screen as the last steps, and the window thread's processor time until
// its first paint has ended (cpu-to-paint, not a point of the timeline).
//   JOV_BENCH_MARKS=1 bench_JOVSystemWindow [rounds]

#include "BenchSamples.h"
#include "XvfbStart.h"
#include "uStartMarks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using benchsamples::Samples;

// The steps of a start in their order, each with its runs (milliseconds since the start).
using TMarks = std::vector<std::pair<std::string, Samples>>;

// The bare window: a plain widget that fills the screen and paints the usual window background.
// With AText, a line of text at its top as well: every real window draws text, and the bare one
// never asks for a font (the font configuration is read at the first text).
int BareChild(int argc, char **argv, bool AText)
{
    startmarks::Mark("main");
    QApplication app(argc, argv);
    startmarks::Mark("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    if (AText) {
        auto *label = new QLabel(QStringLiteral("Programm  Ansicht  Baum  Bild"), &window);
        label->move(4, 4);
    }
    startmarks::Mark("made");
    startmarks::TFirstPaint marks(&window);
    app.installEventFilter(&marks);
    startmarks::Mark("show");
    window.showMaximized();
    startmarks::Mark("shown");
    return app.exec();
}

// Adds the steps a start wrote to AFile ("mark <step> <monotonic ns>") to AMarks, as
// milliseconds since AStartNs, and the pixels seen at APixelMs (the window or its frame) and
// AClientMs (the program's own window) as the last steps.
void AddMarks(TMarks &AMarks, const QString &AFile, std::int64_t AStartNs, double APixelMs,
              std::optional<double> AClientMs)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::vector<std::pair<std::string, double>> steps;
    double cpuMs = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 4 && parts[0] == "mark") {
            steps.emplace_back(parts[1].toStdString(),
                               double(parts[2].toLongLong() - AStartNs) / 1e6);
            if (parts[1] == "painted")
                cpuMs = double(parts[3].toLongLong()) / 1e6;
        }
    }
    // The window thread's processor time from its start to the end of its first paint.
    if (cpuMs > 0)
        steps.emplace_back("cpu-to-paint", cpuMs);
    steps.emplace_back("pixel", APixelMs);
    if (AClientMs)
        steps.emplace_back("client", *AClientMs);
    for (const auto &step : steps) {
        auto it = std::find_if(AMarks.begin(), AMarks.end(),
                               [&](const auto &AStep) { return AStep.first == step.first; });
        if (it == AMarks.end())
            it = AMarks.insert(AMarks.end(), {step.first, Samples()});
        it->second.Add(step.second);
    }
}

// The median of a step, or blank when the start did not have it.
QByteArray MarkText(const TMarks &AMarks, const std::string &AStep)
{
    for (const auto &[name, samples] : AMarks)
        if (name == AStep)
            return QByteArray::number(samples.Median(), 'f', 1);
    return "-";
}

// The steps of all starts in their order, one column per start.
void PrintTimeline(const std::vector<std::pair<const char *, const TMarks *>> &AStarts)
{
    std::printf("timeline, medians in ms since the start (mark:");
    for (const auto &[title, marks] : AStarts)
        std::printf(" %s%s", title, &title == &AStarts.back().first ? "" : " /");
    std::printf("):\n");
    TMarks steps;
    for (const auto &start : AStarts)
        for (const auto &step : *start.second)
            if (MarkText(steps, step.first) == "-")
                steps.push_back(step);
    // The processor time is no point of the timeline: it comes last.
    const auto key = [](const auto &AStep) {
        return AStep.first == "cpu-to-paint" ? 1e30 : AStep.second.Median();
    };
    std::stable_sort(steps.begin(), steps.end(),
                     [&](const auto &A, const auto &B) { return key(A) < key(B); });
    for (const auto &step : steps) {
        std::printf("  %-12s", step.first.c_str());
        for (const auto &start : AStarts)
            std::printf(" %8s", MarkText(*start.second, step.first).constData());
        std::printf("\n");
    }
}

// An X server of this benchmark's own, with a window manager when one is installed.
class TScreen
{
public:
    ~TScreen()
    {
        for (QProcess *p : {FManager.get(), FServer.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        if (FConnection)
            xcb_disconnect(FConnection);
    }

    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        FServer = std::make_unique<QProcess>();
        FServer->setProgram(xvfb);
        FServer->setStandardInputFile(QProcess::nullDevice());
        FServer->setStandardErrorFile(QProcess::nullDevice());
        // A black empty screen: an unpainted window shows black.
        FDisplay = xvfbstart::Start(*FServer, kWidth, kHeight, {QStringLiteral("-br")});
        if (FDisplay.isEmpty())
            return false;
        FConnection = xcb_connect(FDisplay.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(FConnection))
            return false;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            FManager = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), FDisplay);
            FManager->setProcessEnvironment(env);
            FManager->setProgram(openbox);
            FManager->setArguments({QStringLiteral("--sm-disable")});
            FManager->setStandardOutputFile(QProcess::nullDevice());
            FManager->setStandardErrorFile(QProcess::nullDevice());
            FManager->start();
            // The manager has taken the screen when the root window names its check window.
            QElapsedTimer wait;
            wait.start();
            while (!Managed() && wait.elapsed() < 20000)
                QThread::msleep(20);
        }
        return true;
    }

    const QString &Display() const { return FDisplay; }
    bool HasManager() const { return FManager != nullptr; }

    // A top-level window of about the screen's width that is mapped and painted at its top left
    // corner (below a frame, where the manager draws one).
    bool WindowPainted()
    {
        return AnyChild(FRoot, [&](xcb_window_t AChild) { return Painted(AChild, 0); });
    }

    // The program's own window (the one the manager marks with WM_STATE; without a manager the
    // top-level window itself) of about the screen's width, viewable, its top left corner painted
    // by the program. The manager's frame and title, which WindowPainted may see first, do not
    // count here.
    bool ClientPainted()
    {
        if (!FWmState)
            FWmState = Atom("WM_STATE");
        return AnyClientPainted(FRoot, 0);
    }

private:
    xcb_atom_t Atom(const char *AName)
    {
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(AName)), AName),
            nullptr);
        const xcb_atom_t result = atom ? atom->atom : 0;
        std::free(atom);
        return result;
    }

    bool IsClient(xcb_window_t AWindow, int ADepth)
    {
        if (!HasManager())
            return ADepth == 1;
        xcb_get_property_reply_t *prop = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, AWindow, FWmState, XCB_ATOM_ANY, 0, 1),
            nullptr);
        const bool client = prop && prop->type != XCB_ATOM_NONE;
        std::free(prop);
        return client;
    }

    bool AnyClientPainted(xcb_window_t AWindow, int ADepth)
    {
        if (ADepth > 0 && IsClient(AWindow, ADepth))
            return Wide(AWindow) && CornerPainted(AWindow);
        if (ADepth >= 3)
            return false;
        return AnyChild(AWindow,
                        [&](xcb_window_t AChild) { return AnyClientPainted(AChild, ADepth + 1); });
    }

    // Whether ATest holds for one of AWindow's children (asked in their order, up to the first).
    template <typename TTest> bool AnyChild(xcb_window_t AWindow, TTest ATest)
    {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, AWindow), nullptr);
        bool found = false;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                found = ATest(children[i]);
            std::free(tree);
        }
        return found;
    }

    bool Wide(xcb_window_t AWindow)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            FConnection, xcb_get_window_attributes(FConnection, AWindow), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            return false;
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, AWindow), nullptr);
        const bool wide = geometry && geometry->width >= kWidth * 3 / 4;
        std::free(geometry);
        return wide;
    }

    // A small square at the corner: any pixel that is not black.
    bool CornerPainted(xcb_window_t AWindow)
    {
        constexpr int kSide = 8;
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            FConnection,
            xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, AWindow, 2, 2, kSide, kSide, ~0u),
            nullptr);
        bool painted = false;
        if (image) {
            const uint8_t *data = xcb_get_image_data(image);
            for (int i = 0; i < xcb_get_image_data_length(image) && !painted; ++i)
                painted = data[i] != 0;
            std::free(image);
        }
        return painted;
    }

    bool Managed()
    {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 1, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        xcb_get_property_reply_t *prop = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, FRoot, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool managed = prop && xcb_get_property_value_length(prop) > 0;
        std::free(prop);
        std::free(atom);
        return managed;
    }

    // AWindow or (one level down, a manager's frame) its child: wide, viewable, and its top left
    // corner painted.
    bool Painted(xcb_window_t AWindow, int ADepth)
    {
        if (!Wide(AWindow))
            return false;
        if (ADepth == 0 && HasManager())
            return AnyChild(AWindow, [&](xcb_window_t AChild) { return Painted(AChild, 1); });
        return CornerPainted(AWindow);
    }

    std::unique_ptr<QProcess> FServer, FManager;
    QString FDisplay;
    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FRoot = 0;
    xcb_atom_t FWmState = 0;
};

// Starts the program with its arguments and environment; the milliseconds until its first wide
// window is painted (nullopt when none came within a minute). The program is then left ASettleMs
// to go on, ended and waited for.
// With AClient given, the milliseconds until the program's own window (below the manager's
// frame) is painted are added there. With AMarks given, the program writes the times of its
// steps, which are added there.
std::optional<double> TimeToWindow(TScreen &AScreen, const QString &AProgram,
                                   const QStringList &AArgs, const QProcessEnvironment &AEnv,
                                   int ASettleMs = 1500, Samples *AClient = nullptr,
                                   TMarks *AMarks = nullptr)
{
    QProcess child;
    QProcessEnvironment env = AEnv;
    QTemporaryDir marksDir;
    const QString marksFile = marksDir.path() + QStringLiteral("/marks");
    if (AMarks)
        env.insert(QStringLiteral("JOV_START_MARKS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(AMarks ? marksFile : QProcess::nullDevice());
    QElapsedTimer timer;
    const std::int64_t startNs = startmarks::Ns(CLOCK_MONOTONIC);
    timer.start();
    child.start(AProgram, AArgs);
    std::optional<double> ms, client;
    while (timer.elapsed() < 60000 && child.state() != QProcess::NotRunning) {
        if (!ms && AScreen.WindowPainted())
            ms = double(timer.nsecsElapsed()) / 1e6;
        if (AClient && !client && AScreen.ClientPainted())
            client = double(timer.nsecsElapsed()) / 1e6;
        if (ms && (!AClient || client))
            break;
        QThread::usleep(1000);
    }
    if (AClient && client)
        AClient->Add(*client);
    // Let the program settle before it is asked to end, so that it leaves its files whole.
    QThread::msleep(ms ? ulong(ASettleMs) : 0);
    child.terminate();
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    // The window is gone from the screen before the next run looks.
    QElapsedTimer gone;
    gone.start();
    while (AScreen.WindowPainted() && gone.elapsed() < 5000)
        QThread::msleep(5);
    if (AMarks && ms)
        AddMarks(*AMarks, marksFile, startNs, *ms, client);
    return ms;
}

QProcessEnvironment ProgramEnvironment(const TScreen &AScreen, const QString &AHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), AScreen.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), AHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), AHome + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), AHome + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), AHome + QStringLiteral("/run"));
    QDir().mkpath(AHome + QStringLiteral("/run"));
    QFile::setPermissions(AHome + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (QByteArray(argv[1]) == "--bare" || QByteArray(argv[1]) == "--bare-text"))
        return BareChild(argc, argv, QByteArray(argv[1]) == "--bare-text");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/JOVSystem");
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "JOVSystem is not beside this program\n");
        return 1;
    }
    TScreen screen;
    if (!screen.Start()) {
        std::fprintf(stderr, "no X screen (Xvfb missing or failed)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString warmHome = dir.path() + QStringLiteral("/warm");
    QDir().mkpath(warmHome);
    const QProcessEnvironment warmEnv = ProgramEnvironment(screen, warmHome);
    // The warm home's first start makes its settings and catalogue; it is not counted.
    const std::optional<double> made = TimeToWindow(screen, program, {}, warmEnv, 30000);
    if (!made) {
        std::fprintf(stderr, "JOVSystem showed no window\n");
        return 1;
    }
    // Another build to compare with, warm in a home of its own.
    const QString other = qEnvironmentVariable("JOV_BENCH_OTHER");
    const QString otherHome = dir.path() + QStringLiteral("/other");
    if (!other.isEmpty()) {
        QDir().mkpath(otherHome);
        if (!TimeToWindow(screen, other, {}, ProgramEnvironment(screen, otherHome), 30000)) {
            std::fprintf(stderr, "%s showed no window\n", qPrintable(other));
            return 1;
        }
    }
    const QString preload = qEnvironmentVariable("JOV_BENCH_BARE_PRELOAD");
    const bool marked = qEnvironmentVariableIsSet("JOV_BENCH_MARKS");
    TMarks bareMarks, warmMarks, otherMarks;
    Samples bare, warm, first, otherWarm, barePreloaded, bareClient, warmClient, otherClient,
        bareText, bareTextClient;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<double> b = TimeToWindow(
            screen, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")},
            ProgramEnvironment(screen, warmHome), 1500, &bareClient, marked ? &bareMarks : nullptr);
        const std::optional<double> t = TimeToWindow(
            screen, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-text")},
            ProgramEnvironment(screen, warmHome), 1500, &bareTextClient);
        if (t)
            bareText.Add(*t);
        if (!preload.isEmpty()) {
            QProcessEnvironment env = ProgramEnvironment(screen, warmHome);
            env.insert(QStringLiteral("LD_PRELOAD"), preload);
            const std::optional<double> p = TimeToWindow(
                screen, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
            if (!p) {
                std::fprintf(stderr, "round %d: the bare window with preloads did not come\n",
                             round);
                return 1;
            }
            barePreloaded.Add(*p);
        }
        const std::optional<double> w = TimeToWindow(screen, program, {}, warmEnv, 1500,
                                                     &warmClient, marked ? &warmMarks : nullptr);
        std::optional<double> o = 0.0;
        if (!other.isEmpty())
            o = TimeToWindow(screen, other, {}, ProgramEnvironment(screen, otherHome), 1500,
                             &otherClient, marked ? &otherMarks : nullptr);
        const QString freshHome = dir.path() + QStringLiteral("/fresh%1").arg(round);
        QDir().mkpath(freshHome);
        const std::optional<double> f =
            TimeToWindow(screen, program, {}, ProgramEnvironment(screen, freshHome));
        if (!b || !w || !f || !o) {
            std::fprintf(stderr, "round %d: a window did not come\n", round);
            return 1;
        }
        bare.Add(*b);
        warm.Add(*w);
        first.Add(*f);
        if (!other.isEmpty())
            otherWarm.Add(*o);
        if (qEnvironmentVariableIsSet("JOV_BENCH_PHASES"))
            std::printf("  round %d: bare %7.1f ms, warm %7.1f ms, other warm %7.1f ms, very first"
                        " %7.1f ms\n",
                        round, *b, *w, *o, *f);
    }
    const double ratio = warm.Median() / std::max(0.001, bare.Median());
    std::printf("first window on an X screen (Xvfb %dx%d%s), start to the window painted, medians"
                " of %d alternating runs:\n",
                kWidth, kHeight, screen.HasManager() ? ", openbox" : "", rounds);
    std::printf("  bare Qt window          %7.1f ms (best %7.1f)\n", bare.Median(), bare.Best());
    std::printf("  JOVSystem warm          %7.1f ms (best %7.1f): %.2fx the bare window (aim <= "
                "1.5x and under 1000 ms: %s)\n",
                warm.Median(), warm.Best(), ratio,
                ratio <= 1.5 && warm.Median() < 1000 ? "met" : "NOT met");
    std::printf("  JOVSystem very first    %7.1f ms (best %7.1f): %.2fx the bare window (aim: "
                "under 2000 ms, the catalogue made behind it: %s)\n",
                first.Median(), first.Best(), first.Median() / std::max(0.001, bare.Median()),
                first.Median() < 2000 ? "met" : "NOT met");
    if (!preload.isEmpty())
        std::printf("  bare with preloads      %7.1f ms (best %7.1f): %.2fx the bare window (%s)\n",
                    barePreloaded.Median(), barePreloaded.Best(),
                    barePreloaded.Median() / std::max(0.001, bare.Median()), qPrintable(preload));
    if (!other.isEmpty())
        std::printf("  other JOVSystem warm    %7.1f ms (best %7.1f): %.2fx the bare window; this "
                    "build's warm start is %.2fx the other's\n",
                    otherWarm.Median(), otherWarm.Best(),
                    otherWarm.Median() / std::max(0.001, bare.Median()),
                    warm.Median() / std::max(0.001, otherWarm.Median()));
    // An anchor that draws text as every window does; the aim stays on the bare window.
    std::printf("  bare with a line of text %6.1f ms (best %7.1f); JOVSystem warm is %.2fx it\n",
                bareText.Median(), bareText.Best(),
                warm.Median() / std::max(0.001, bareText.Median()));
    // The pixel above may be the manager's frame around a window the program has not painted
    // yet: the program's own first paint, seen in its window.
    std::printf("  own window painted, below the manager's frame: bare %.1f ms, bare with text %.1f"
                " ms, JOVSystem warm %.1f ms (%.2fx the bare, %.2fx the bare with text)",
                bareClient.Median(), bareTextClient.Median(), warmClient.Median(),
                warmClient.Median() / std::max(0.001, bareClient.Median()),
                warmClient.Median() / std::max(0.001, bareTextClient.Median()));
    if (!other.isEmpty())
        std::printf(", other JOVSystem warm %.1f ms (this build %.2fx the other's)",
                    otherClient.Median(),
                    warmClient.Median() / std::max(0.001, otherClient.Median()));
    std::printf("\n");
    if (marked && other.isEmpty())
        PrintTimeline({{"bare window", &bareMarks}, {"JOVSystem warm", &warmMarks}});
    else if (marked)
        PrintTimeline({{"bare window", &bareMarks},
                       {"JOVSystem warm", &warmMarks},
                       {"other warm", &otherMarks}});
    return 0;
}
