// Scrolling a folder of 1,000 photos in JOVSystem's thumbnail grid with the mouse wheel: the real
// program on an X screen of its own (Xvfb, with openbox when it is installed), the wheel steps sent
// as a user's wheel sends them (xdotool), the processor time of the whole process read from
// /proc/<pid>/stat. The anchor in the same run is gThumb (Debian's photo viewer, installed with
// `apt-get install gthumb`) browsing the same folder; the two run by turns, each started afresh.
//
//   bench_JOVSystemScroll [rounds, default 3] [--through]
//
// With JOV_BENCH_OTHER naming another build's program folder, that build's JOVSystem runs in each
// round as well (an older build: the figures before and after a change in one run).
//
// Each run: the program starts with the folder, settles (its processor time stands still), the
// window is made to fill the screen and the pointer put over the thumbnails; the wheel pattern runs
// once unmeasured so that every thumbnail it reaches is loaded, the program settles again, and the
// pattern runs once more, measured from the first step until the program stands still again. The
// pattern: 60 times 5 steps towards the user and 5 back (600 steps, 20 ms apart), a few rows
// down from the top, so that the steps stay among loaded thumbnails and the figure is scrolling,
// not loading. With --through a second pattern follows in the same runs: 300 steps down from the
// top and 300 back up, unmeasured first as well; there the grid's cache, which keeps only the
// thumbnails around the visible rows, loads the pictures again on the way.
//
// The folder: 1,000 links (or copies) of the camera photos of the test data beside the checkout
// (JOV_TESTDATA_DIR at build time, or JOV_BENCH_FOLDER naming another folder) in a temporary
// folder.

#include "ProgramScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPhotos = 1000;
constexpr int kStepDelayMs = 20;

// Processor time of a process that still runs, in seconds.
double CpuSeconds(qint64 APid)
{
    return double(programscreen::ProcessTicks(APid)) * programscreen::MsPerTick() / 1000.0;
}

// Waits until the process's processor time stands still for AQuietMs (at most AMaxMs); false when
// it did not settle or the process ended.
bool WaitQuiet(const QProcess &AProgram, int AQuietMs, int AMaxMs)
{
    QElapsedTimer all;
    all.start();
    long long last = programscreen::ProcessTicks(AProgram.processId());
    QElapsedTimer still;
    still.start();
    while (all.elapsed() < AMaxMs && AProgram.state() == QProcess::Running) {
        QThread::msleep(250);
        const long long now = programscreen::ProcessTicks(AProgram.processId());
        if (now < 0)
            return false;
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= AQuietMs) {
            return true;
        }
    }
    return false;
}

// Runs xdotool on the screen with the arguments; its standard output.
QByteArray XDoTool(const QProcessEnvironment &AEnv, const QStringList &AArgs,
                   int ATimeoutMs = 60000)
{
    QProcess tool;
    tool.setProgram(QStringLiteral("xdotool"));
    tool.setArguments(AArgs);
    tool.setProcessEnvironment(AEnv);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start();
    tool.waitForFinished(ATimeoutMs);
    return tool.readAllStandardOutput();
}

// The largest visible window of the process, "" when it has none yet.
QString MainWindow(const QProcessEnvironment &AEnv, qint64 APid, QRect *AGeometry)
{
    const QList<QByteArray> ids =
        XDoTool(AEnv, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--pid"), QString::number(APid)})
            .split('\n');
    QString best;
    int bestArea = 0;
    for (const QByteArray &id : ids) {
        if (id.trimmed().isEmpty())
            continue;
        const QByteArray shell =
            XDoTool(AEnv, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                           QString::fromLatin1(id)});
        int x = 0, y = 0, w = 0, h = 0;
        for (const QByteArray &line : shell.split('\n')) {
            if (line.startsWith("X="))
                x = line.mid(2).toInt();
            else if (line.startsWith("Y="))
                y = line.mid(2).toInt();
            else if (line.startsWith("WIDTH="))
                w = line.mid(6).toInt();
            else if (line.startsWith("HEIGHT="))
                h = line.mid(7).toInt();
        }
        if (w * h > bestArea) {
            bestArea = w * h;
            best = QString::fromLatin1(id.trimmed());
            *AGeometry = QRect(x, y, w, h);
        }
    }
    return best;
}

// The xdotool arguments of a wheel pattern: runs of (steps, button), 4 away from the user, 5
// towards.
QStringList WheelArgs(const std::vector<std::pair<int, int>> &ARuns)
{
    QStringList args;
    for (const auto &[steps, button] : ARuns)
        args << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(steps)
             << QStringLiteral("--delay") << QString::number(kStepDelayMs)
             << QString::number(button);
    return args;
}

std::vector<std::pair<int, int>> AmongLoaded()
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < 60; ++i) {
        runs.emplace_back(5, 5);
        runs.emplace_back(5, 4);
    }
    return runs;
}

std::vector<std::pair<int, int>> Through()
{
    return {{300, 5}, {300, 4}};
}

struct TRun
{
    std::optional<double> Loaded;  // seconds of processor time, among loaded thumbnails
    std::optional<double> Through; // through the folder
};

struct TProgram
{
    QString Name;
    QString Path;
    QStringList Args;
    QProcessEnvironment Env;
};

// Sends the pattern unmeasured, lets the program settle, sends it again measured.
std::optional<double> MeasurePattern(const QProcess &AProgram, const QProcessEnvironment &AEnv,
                                     const QStringList &AArgs, bool AWarm)
{
    if (AWarm) {
        XDoTool(AEnv, AArgs, 300000);
        WaitQuiet(AProgram, 2000, 120000);
    }
    const double before = CpuSeconds(AProgram.processId());
    XDoTool(AEnv, AArgs, 300000);
    if (!WaitQuiet(AProgram, 1000, 120000))
        return std::nullopt;
    return CpuSeconds(AProgram.processId()) - before;
}

TRun RunOnce(const TProgram &AProgram, bool AThrough)
{
    TRun run;
    QProcess program;
    if (!programscreen::StartQuiet(program, AProgram.Path, AProgram.Args, AProgram.Env))
        return run;
    WaitQuiet(program, 2000, 90000);
    QRect geometry;
    QString window;
    for (int i = 0; i < 40 && window.isEmpty(); ++i) {
        window = MainWindow(AProgram.Env, program.processId(), &geometry);
        if (window.isEmpty())
            QThread::msleep(250);
    }
    if (!window.isEmpty()) {
        if (geometry.width() < kWidth - 40 || geometry.height() < kHeight - 80) {
            XDoTool(AProgram.Env, {QStringLiteral("windowmove"), window, QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("windowsize"), window,
                                   QStringLiteral("100%"), QStringLiteral("100%")});
            QThread::msleep(500);
            MainWindow(AProgram.Env, program.processId(), &geometry);
        }
        XDoTool(AProgram.Env, {QStringLiteral("windowactivate"), window});
        // Right of the side panels, below the tool bars: over the thumbnails in both programs.
        XDoTool(AProgram.Env,
                QStringList{QStringLiteral("mousemove"),
                            QString::number(geometry.x() + geometry.width() * 6 / 10),
                            QString::number(geometry.y() + geometry.height() * 55 / 100)});
        WaitQuiet(program, 2000, 60000);
        // A few rows down, so that the steps back do not stop at the top.
        XDoTool(AProgram.Env, WheelArgs({{10, 5}}));
        WaitQuiet(program, 2000, 60000);
        run.Loaded = MeasurePattern(program, AProgram.Env, WheelArgs(AmongLoaded()), true);
        if (AThrough) {
            XDoTool(AProgram.Env, WheelArgs({{40, 4}}));
            WaitQuiet(program, 2000, 60000);
            run.Through = MeasurePattern(program, AProgram.Env, WheelArgs(Through()), true);
        }
    }
    programscreen::End(program);
    return run;
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

QString Seconds(const std::optional<double> &AValue)
{
    return AValue ? QString::number(*AValue, 'f', 2) + QStringLiteral(" s")
                  : QStringLiteral("(no figure)");
}

// The folder of photos: links (copies where a link cannot be made) of the sample photos.
bool MakeFolder(const QString &ASource, const QString &ATarget)
{
    const QStringList photos =
        QDir(ASource).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (photos.isEmpty())
        return false;
    for (int i = 0; i < kPhotos; ++i) {
        const QString from = QDir(ASource).filePath(photos[i % photos.size()]);
        const QString to = QDir(ATarget).filePath(QStringLiteral("p%1_%2")
                                                      .arg(i, 4, 10, QLatin1Char('0'))
                                                      .arg(photos[i % photos.size()]));
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 &&
            !QFile::copy(from, to))
            return false;
    }
    return true;
}

// JOVSystem's first start makes its settings in the home; it then starts on the grid's page.
bool PrepareJOVSystem(const TProgram &AProgram, const QString &ADataHome)
{
    const QString settings = ADataHome + QStringLiteral("/JOVSystem/JOVSystem.ini");
    {
        QProcess first;
        if (!programscreen::StartQuiet(first, AProgram.Path, AProgram.Args, AProgram.Env))
            return false;
        QElapsedTimer wait;
        wait.start();
        while (!QFile::exists(settings) && wait.elapsed() < 60000)
            QThread::msleep(250);
        WaitQuiet(first, 2000, 60000);
        programscreen::End(first);
    }
    QFile file(settings);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    file.close();
    text.replace("VIEW=FILMSTREIFEN", "VIEW=MINIATURBILDER");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    bool through = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--through")
            through = true;
        else
            rounds = std::max(1, QByteArray(argv[i]).toInt());
    }

    QString source = qEnvironmentVariable("JOV_BENCH_FOLDER");
#ifdef JOV_TESTDATA_DIR
    if (source.isEmpty())
        source = QStringLiteral(JOV_TESTDATA_DIR "/jpeg/camera");
#endif
    QTemporaryDir photos;
    if (!MakeFolder(source, photos.path())) {
        std::fprintf(stderr, "no photos in %s\n", qPrintable(source));
        return 1;
    }
    const QString folder = photos.path() + QLatin1Char('/');
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "xdotool is missing (apt-get install xdotool)\n");
        return 1;
    }

    programscreen::TScreen screen;
    if (!screen.Start(kWidth, kHeight)) {
        std::fprintf(stderr, "no X screen (Xvfb missing or failed)\n");
        return 1;
    }

    QTemporaryDir jovHome;
    TProgram jov{QStringLiteral("JOVSystem"),
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("JOVSystem")),
                 {folder},
                 screen.Environment(jovHome)};
    if (!PrepareJOVSystem(jov, jovHome.filePath(QStringLiteral(".local/share")))) {
        std::fprintf(stderr, "JOVSystem made no settings at its first start\n");
        return 1;
    }

    // Another build of the program, with settings of its own.
    QTemporaryDir otherHome;
    std::optional<TProgram> other;
    if (const QString dir = qEnvironmentVariable("JOV_BENCH_OTHER"); !dir.isEmpty()) {
        other = TProgram{QStringLiteral("JOVSystem (%1)").arg(dir),
                         QDir(dir).filePath(QStringLiteral("JOVSystem")),
                         {folder},
                         screen.Environment(otherHome)};
        if (!PrepareJOVSystem(*other, otherHome.filePath(QStringLiteral(".local/share")))) {
            std::fprintf(stderr, "the other JOVSystem made no settings at its first start\n");
            return 1;
        }
    }

    // gThumb talks to a session bus: a private one for its runs.
    QTemporaryDir peerHome;
    TProgram peer{QStringLiteral("gThumb"),
                  QStandardPaths::findExecutable(QStringLiteral("gthumb")),
                  {folder},
                  screen.Environment(peerHome)};
    QProcess bus;
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (!peer.Path.isEmpty() && !busDaemon.isEmpty()) {
        bus.setProgram(busDaemon);
        bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
        bus.setProcessEnvironment(peer.Env);
        bus.start();
        if (bus.waitForStarted(5000) && bus.waitForReadyRead(5000))
            peer.Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QString::fromLatin1(bus.readLine().trimmed()));
    }
    if (peer.Path.isEmpty())
        std::printf("gThumb is not installed (apt-get install gthumb): no anchor in this run\n");

    std::printf("scrolling %d photos by 600 wheel steps, %d ms apart, on an X screen of %d x %d "
                "(%s)%s\n",
                kPhotos, kStepDelayMs, kWidth, kHeight, qPrintable(screen.Display()),
                screen.HasWindowManager() ? " with openbox" : "");
    std::printf("each program settles and its thumbnails are loaded first: the figures are "
                "scrolling, not loading\n");
    std::printf("among loaded thumbnails: 60 x (5 steps down, 5 back up), a few rows from the "
                "top\n");
    if (through)
        std::printf("through the folder: 300 steps down from the top and 300 back up (the grid's "
                    "cache loads pictures again on the way)\n");
    if (other)
        std::printf("the other build: %s\n", qPrintable(other->Name));
    std::vector<double> jovLoaded, peerLoaded, otherLoaded, jovThrough, peerThrough, otherThrough;
    for (int round = 1; round <= rounds; ++round) {
        const TRun j = RunOnce(jov, through);
        TRun p, o;
        if (!peer.Path.isEmpty())
            p = RunOnce(peer, through);
        if (other)
            o = RunOnce(*other, through);
        std::printf("round %d: JOVSystem %s, gThumb %s", round, qPrintable(Seconds(j.Loaded)),
                    qPrintable(Seconds(p.Loaded)));
        if (other)
            std::printf(", the other build %s", qPrintable(Seconds(o.Loaded)));
        if (through) {
            std::printf("; through the folder: JOVSystem %s, gThumb %s",
                        qPrintable(Seconds(j.Through)), qPrintable(Seconds(p.Through)));
            if (other)
                std::printf(", the other build %s", qPrintable(Seconds(o.Through)));
        }
        std::printf("; load average %s\n", qPrintable(programscreen::LoadAverage()));
        std::fflush(stdout);
        for (const auto &[value, list] :
             {std::pair{j.Loaded, &jovLoaded}, std::pair{p.Loaded, &peerLoaded},
              std::pair{o.Loaded, &otherLoaded}, std::pair{j.Through, &jovThrough},
              std::pair{p.Through, &peerThrough}, std::pair{o.Through, &otherThrough}})
            if (value)
                list->push_back(*value);
    }
    auto summary = [](const char *ATitle, const std::vector<double> &AJov,
                      const std::vector<double> &APeer, const std::vector<double> &AOther) {
        if (AJov.empty())
            return;
        std::printf("%s, median of %zu: JOVSystem %.2f s of processor time", ATitle, AJov.size(),
                    Median(AJov));
        if (!APeer.empty())
            std::printf(", gThumb %.2f s, ratio %.2f (aim: at most 1)", Median(APeer),
                        Median(AJov) / Median(APeer));
        if (!AOther.empty())
            std::printf("; the other build %.2f s", Median(AOther));
        std::printf("\n");
    };
    summary("among loaded thumbnails", jovLoaded, peerLoaded, otherLoaded);
    if (through)
        summary("through the folder", jovThrough, peerThrough, otherThrough);
    std::printf("load average at the end: %s\n", qPrintable(programscreen::LoadAverage()));
    if (bus.state() != QProcess::NotRunning) {
        bus.terminate();
        bus.waitForFinished(5000);
    }
    return jovLoaded.empty() ? 1 : 0;
}
