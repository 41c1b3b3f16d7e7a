#include "claFileSystemModelEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemModel>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "claThread.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<int> gEnding{0};

// Swallows whatever reaches the model: its reader's late answers, which the model would take in,
// and its timers.
class TDeaf : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        return AEvent->type() == QEvent::MetaCall || AEvent->type() == QEvent::Timer;
    }
};

// The thread where the models end, and an object of it that ends them (both left to the
// process: an end that waits for a share holds them to the last). Nullptr when the system made no
// further thread.
QObject *Ender()
{
    static QObject *ender = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("JOV file model end"));
        thread->start();
        if (!thread->isRunning())
            return static_cast<QObject *>(nullptr);
        auto *object = new QObject;
        object->moveToThread(thread);
        return object;
    }();
    return ender;
}

} // namespace

void EndFileSystemModel(QFileSystemModel *AFiles)
{
    if (!AFiles)
        return;
    ++gEnding;
    // Until it has ended, its reader may wait on a share: the process's end does not wait for it.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    NoteLeftThread([ended] { return ended->load(); });
    AFiles->disconnect();
    // No folder that changes is read again.
    AFiles->setOption(QFileSystemModel::DontWatchForChanges);
    AFiles->installEventFilter(new TDeaf(AFiles));
    // The model's sort timer belongs to the window's thread and fires once, at once, after a
    // change of the folder shown; nothing starts it again now. The model goes to its end after it,
    // so that the timer never fires for a model that is gone.
    QTimer::singleShot(1, QCoreApplication::instance(), [AFiles, ended] {
        QObject *ender = Ender();
        // Without a thread the model stays, deaf, and never waits for anything.
        if (!ender) {
            ended->store(true);
            return;
        }
        AFiles->moveToThread(ender->thread());
        QMetaObject::invokeMethod(
            ender,
            [AFiles, ended] {
                delete AFiles;
                --gEnding;
                ended->store(true);
            },
            Qt::QueuedConnection);
    });
}

int FileSystemModelsEnding()
{
    return gEnding.load();
}
