#include "claFileSystemModelEnd.h"

#include "claThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> gEnding{0};

// The models that wait for their end, by the folders their readers had not listed when they
// were handed over ("" for none): models whose readers list the same folders end one after the
// other on a thread of their own, which ends after the last of them. So a model whose reader waits
// for a share holds only the models that wait for the same listings, never one that has listed
// all it was asked for or one in another folder.
struct TEndQueue
{
    QObject *Worker = nullptr; // lives on the queue's thread; goes with it
    int Pending = 0;           // models handed to it and not ended yet
};

// What the ends share. Never freed: a thread that ends a model may come back while the process
// ends.
struct TEnds
{
    std::mutex Lock;
    // The folders whose listing the reader of a model handed over has not come back from, each
    // with the number of such models; guarded by Lock.
    QHash<QString, int> Out;
    QHash<QString, TEndQueue> Queues; // guarded by Lock
};

TEnds &Ends()
{
    static auto *const ends = new TEnds;
    return *ends;
}

void NoteOut(const QStringList &AFolders, int AStep)
{
    std::lock_guard<std::mutex> lock(Ends().Lock);
    QHash<QString, int> &out = Ends().Out;
    for (const QString &folder : AFolders) {
        auto it = out.find(folder);
        if (it == out.end())
            it = out.insert(folder, 0);
        *it += AStep;
        if (*it <= 0)
            out.erase(it);
    }
}

// A model's child that notes the folders its reader was asked to list (the folder the model
// shows, each time it changes) and those it has listed.
class TListings : public QObject
{
public:
    explicit TListings(QFileSystemModel *AFiles) : QObject(AFiles)
    {
        Asked(AFiles->rootPath());
        connect(AFiles, &QFileSystemModel::rootPathChanged, this, &TListings::Asked);
        connect(AFiles, &QFileSystemModel::directoryLoaded, this,
                [this](const QString &AFolder) { FLoaded.insert(QDir::cleanPath(AFolder)); });
    }

    // The folders asked for and not listed yet.
    QStringList Out() const
    {
        QStringList out;
        for (const QString &folder : FAsked)
            if (!FLoaded.contains(folder))
                out << folder;
        return out;
    }

private:
    void Asked(const QString &AFolder)
    {
        // No folder: the model shows the drives, which its reader does not list as a folder.
        if (!AFolder.isEmpty())
            FAsked.insert(QDir::cleanPath(AFolder));
    }

    QSet<QString> FAsked;
    QSet<QString> FLoaded;
};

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

// A model handed to its queue has ended: the queue's thread ends with its last model.
void Ended(const QString &AKey)
{
    std::lock_guard<std::mutex> lock(Ends().Lock);
    QHash<QString, TEndQueue> &queues = Ends().Queues;
    const auto it = queues.find(AKey);
    if (it == queues.end() || --it->Pending > 0)
        return;
    queues.erase(it);
    QThread::currentThread()->quit();
}

// The object whose thread ends the models of AKey, one more model counted in; nullptr when the
// system made no further thread.
QObject *EnderOf(const QString &AKey)
{
    std::lock_guard<std::mutex> lock(Ends().Lock);
    QHash<QString, TEndQueue> &queues = Ends().Queues;
    const auto it = queues.find(AKey);
    if (it != queues.end()) {
        ++it->Pending;
        return it->Worker;
    }
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("JOV file model end"));
    auto *worker = new QObject;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (!thread->isRunning()) {
        delete worker;
        delete thread;
        return nullptr;
    }
    queues.insert(AKey, TEndQueue{worker, 1});
    return worker;
}

} // namespace

void WatchFileSystemModel(QFileSystemModel *AFiles)
{
    if (AFiles)
        new TListings(AFiles);
}

void EndFileSystemModel(QFileSystemModel *AFiles)
{
    if (!AFiles)
        return;
    QStringList out;
    for (QObject *child : AFiles->children())
        if (const auto *listings = dynamic_cast<const TListings *>(child))
            out = listings->Out();
    ++gEnding;
    // Until it has ended, its reader may wait on a share: the process's end does not wait for it.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    NoteLeftThread([ended] { return ended->load(); });
    // Noted before the model goes deaf: what its reader brings from now on, the model no longer
    // sees.
    NoteOut(out, 1);
    AFiles->disconnect();
    // No folder that changes is read again.
    AFiles->setOption(QFileSystemModel::DontWatchForChanges);
    AFiles->installEventFilter(new TDeaf(AFiles));
    // The model's sort timer belongs to the window's thread and fires once, at once, after a
    // change of the folder shown; nothing starts it again now. The model goes to its end after it,
    // so that the timer never fires for a model that is gone.
    QTimer::singleShot(1, QCoreApplication::instance(), [AFiles, out, ended] {
        QStringList key = out;
        key.sort();
        const QString queue = key.join(QLatin1Char('\n'));
        QObject *ender = EnderOf(queue);
        // Without a thread the model stays, deaf, and never waits for anything; what its reader
        // lists stays noted as out.
        if (!ender)
            return;
        AFiles->moveToThread(ender->thread());
        QMetaObject::invokeMethod(
            ender,
            [AFiles, out, queue, ended] {
                delete AFiles;
                NoteOut(out, -1);
                --gEnding;
                ended->store(true);
                Ended(queue);
            },
            Qt::QueuedConnection);
    });
}

bool FolderListingOut(const QString &AFolder)
{
    std::lock_guard<std::mutex> lock(Ends().Lock);
    return Ends().Out.contains(QDir::cleanPath(AFolder));
}

int FileSystemModelsEnding()
{
    return gEnding.load();
}
