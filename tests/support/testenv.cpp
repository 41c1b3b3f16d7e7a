#include "testenv.h"

#include "claThread.h"
#include "uFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ftw.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>

#ifdef JOV_TEST_GUI
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#endif

namespace testenv {
namespace {

std::unique_ptr<QTemporaryDir> gTemp;

// Removes from a folder what lies under a name that is not UTF-8: Qt's own removal of the test's
// folder cannot name such files and folders and would leave them (and their folders) behind.
void RemoveNamesThatAreNotUtf8(const QByteArray &AFolder)
{
    auto remove = [](const char *APath, const struct stat *, int, struct FTW *) {
        if (!QByteArrayView(APath).isValidUtf8())
            ::remove(APath);
        return 0;
    };
    ::nftw(AFolder.constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}
std::vector<TDialogRequest> gDialogs;
std::deque<int> gAnswers;
QString gBuildProgramFolder;
int gExpectedModals = 0;

#ifdef JOV_TEST_GUI
// Watches every window that opens: a modal one that the test did not announce fails the test and
// is closed, so that its modal loop ends.
class ModalGuard : public QObject
{
public:
    explicit ModalGuard(QObject *AOwner) : QObject(AOwner) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w->windowModality() == Qt::NonModal)
            return false;
        if (gExpectedModals > 0) {
            --gExpectedModals;
            return false;
        }
        ADD_FAILURE() << "a modal window opened that the test did not script: "
                      << w->metaObject()->className() << " \"" << w->windowTitle().toStdString()
                      << "\"";
        QPointer<QWidget> window = w;
        QTimer::singleShot(0, [window] {
            if (!window)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else
                window->close();
        });
        return false;
    }
};
#endif

class PerTestSetup : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // Every test's folder lies in the temporary folder the process started with: the folder
        // TMPDIR points to below is deleted with its test, and a temporary path asked for then
        // would come out empty, putting the next test's folder at the root of the file system.
        static const QString base = QDir::tempPath();
        gTemp = std::make_unique<QTemporaryDir>(base + QStringLiteral("/jovtest-XXXXXX"));
        const QString root = gTemp->path();
        for (const char *sub : {"data", "tmp", "run"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
        SetProgramFolder(gBuildProgramFolder);
        gDialogs.clear();
        gAnswers.clear();
        gExpectedModals = 0;
        TDialogs::SetPresenter([](const TDialogRequest &request, const std::function<int()> &) {
            gDialogs.push_back(request);
            if (!gAnswers.empty()) {
                const int answer = gAnswers.front();
                gAnswers.pop_front();
                return answer;
            }
            return TDialogs::DefaultAnswer(request.Buttons);
        });
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        CheckSynchronize(0);
        if (gTemp)
            RemoveNamesThatAreNotUtf8(QFile::encodeName(gTemp->path()));
        gTemp.reset();
    }
};

} // namespace

void Install()
{
#ifdef JOV_TEST_GUI
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(
            new ModalGuard(QCoreApplication::instance()));
#endif
    gBuildProgramFolder = GetProgramFolder();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestSetup);
}

QString TempFolder()
{
    return gTemp ? IncludeTrailingPathDelimiter(gTemp->path()) : QString();
}

QString MakeProgramFolder(const QStringList &deliveredFiles)
{
    const QString folder = TempFolder() + QStringLiteral("program/");
    QDir().mkpath(folder);
    for (const QString &file : deliveredFiles) {
        const QString target = folder + file;
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(gBuildProgramFolder + file, target);
    }
    SetProgramFolder(folder);
    return folder;
}

QString BuildProgramFolder()
{
    return gBuildProgramFolder;
}

namespace {

// Ends the running test: the test framework reports the exception as the test's one failure line
// ("C++ exception with description "test data missing: ..."), and nothing after the call runs, so
// that no later step works on an empty list of photos.
[[noreturn]] void ReportMissingTestData(const QString &APath, const char *AWhat)
{
    throw std::runtime_error(std::string(AWhat) + " missing: " + APath.toStdString());
}

} // namespace

QString TestDataFolder()
{
    const QString dir = qEnvironmentVariable("JOV_TESTDATA_DIR");
    if (dir.isEmpty())
        ReportMissingTestData(QStringLiteral("JOV_TESTDATA_DIR (names tests/data of the checkout)"),
                              "test data folder");
    if (!QFileInfo(dir).isDir())
        ReportMissingTestData(dir, "test data folder");
    return IncludeTrailingPathDelimiter(dir);
}

QString TestDataFile(const QString &ARelative)
{
    QString path = TestDataFolder() + ARelative;
    if (!QFileInfo::exists(path))
        ReportMissingTestData(path, "test data");
    return path;
}

const std::vector<TDialogRequest> &Dialogs()
{
    return gDialogs;
}

void ScriptAnswers(std::deque<int> answers)
{
    gAnswers = std::move(answers);
}

void ShowModalWindows()
{
    TDialogs::SetPresenter([](const TDialogRequest &request, const std::function<int()> &show) {
        gDialogs.push_back(request);
        return show();
    });
}

void ExpectModalWindow()
{
    ++gExpectedModals;
}

bool WaitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        CheckSynchronize(5);
        QCoreApplication::processEvents();
    }
    return true;
}

bool SpinUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace testenv
