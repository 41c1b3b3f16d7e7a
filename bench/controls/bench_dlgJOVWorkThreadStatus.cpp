// The worker status dialog after large imports, under the offscreen platform:
//
//   bench_dlgJOVWorkThreadStatus [runs]
//
// Every imported photo leaves a finished task behind. For 1,000, 10,000 and 50,000 finished tasks
// (catalogue tasks that a worker without a catalogue refuses at once) it times, as the median of
// its runs (default 5):
//   - fill: the dialog made and handed the worker (its tables take their row counts);
//   - open: the same, shown at its size and painted for the first time (the finished tasks' page,
//     scrolled to the latest ones).
// The aim: open under 50 ms at 50,000 tasks.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "dlgJOVWorkThreadStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A worker whose list of finished tasks holds ACount records.
std::unique_ptr<TJOVDLWorker> WorkerWithDoneTasks(TJOVDLOptionen *AOptions, int ACount)
{
    auto worker = std::make_unique<TJOVDLWorker>(AOptions);
    for (int i = 0; i < ACount; ++i)
        worker->AddTask(std::make_unique<TJOVDLWorkerTaskDBAddImage>());
    QElapsedTimer limit;
    limit.start();
    while (worker->WorkerDoneCount() < ACount && limit.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The worker's last reports are handled before anything is timed.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return worker;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TJOVDLOptionen options;
    QWidget host;
    host.resize(800, 600);
    std::printf("%-8s %10s %10s\n", "tasks", "fill ms", "open ms");
    for (const int count : {1000, 10000, 50000}) {
        const auto worker = WorkerWithDoneTasks(&options, count);
        if (worker->WorkerDoneCount() < count) {
            std::printf("%-8d the worker finished only %d tasks\n", count,
                        worker->WorkerDoneCount());
            continue;
        }
        worker->Pause();
        std::vector<double> fill, open;
        // One opening first, untimed: the first dialog of the process loads fonts and styles.
        for (int r = -1; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            auto dialog = std::make_unique<TfrmJOVWorkThreadStatus>(&host);
            dialog->SetLanguage(nullptr);
            dialog->SetWorker(worker.get());
            const double filled = double(t.nsecsElapsed()) / 1e6;
            dialog->resize(784, 444);
            dialog->show();
            // The first paint, as the screen would get it.
            const QImage shown = dialog->grab().toImage();
            const double opened = double(t.nsecsElapsed()) / 1e6;
            if (r >= 0) {
                fill.push_back(filled);
                open.push_back(opened);
            }
            dialog->close();
            dialog.reset();
            QApplication::processEvents();
        }
        worker->Resume();
        std::printf("%-8d %10.1f %10.1f\n", count, Median(fill), Median(open));
        std::fflush(stdout);
    }
    return 0;
}
