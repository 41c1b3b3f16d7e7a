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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Every folder of the tree gets its owner's rights back (a test may have taken them away), so that
// what lies in it can go.
int OpenUp(const char *APath, const struct stat *AStat, int AType, struct FTW *)
{
    if (AType == FTW_D || AType == FTW_DNR)
        ::chmod(APath, (AStat->st_mode & 07777) | S_IRWXU);
    return 0;
}

int RemoveEntry(const char *APath, const struct stat *, int, struct FTW *)
{
    ::remove(APath);
    return 0;
}

} // namespace

bool RemoveTree(const QByteArray &AFolder)
{
    struct stat st
    {
    };
    if (AFolder.isEmpty() || ::lstat(AFolder.constData(), &st) != 0)
        return true;
    ::nftw(AFolder.constData(), OpenUp, 16, FTW_PHYS | FTW_MOUNT);
    ::nftw(AFolder.constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return ::lstat(AFolder.constData(), &st) != 0;
}

bool RemoveTree(const QString &AFolder)
{
    return RemoveTree(QFile::encodeName(AFolder));
}

void LeaveOut(const QString &ACase, const QString &AWhy)
{
    std::cout << "[ LEFT OUT ] " << ACase.toStdString() << "; reason: " << AWhy.toStdString()
              << std::endl;
}

namespace {

// A part of a test that runs as a child process in a home its parent made and filled (see
// unprivileged.h) keeps that home.
bool HomeGivenByParent()
{
    const char *child = std::getenv("JOV_UNPRIVILEGED_CHILD");
    return child && std::string_view(child) == "1";
}

// A home of the process's own, made before anything of the test runs (the application object, the
// font cache, the ODBC driver manager) and removed at its end: nothing the process or a program it
// starts writes into a home lands in the account's real one, nor into the temporary folder (a
// runtime folder of Qt's making). Qt's settings and the font cache keep the folders they found at
// their first use, so the configuration and cache folders stay these for the whole process; each
// test gets a HOME and an ODBC data source file of its own beside them.
class TProcessHome
{
public:
    TProcessHome()
    {
        if (HomeGivenByParent())
            return;
        const char *tmp = std::getenv("TMPDIR");
        const QByteArray base = tmp && tmp[0] == '/' ? QByteArray(tmp) : QByteArray("/tmp");
        RemoveAbandoned(base);
        QByteArray path = base + "/" + kPrefix + "XXXXXX";
        if (!::mkdtemp(path.data()))
            return;
        FPath = path;
        for (const char *sub : {"/.config", "/.cache", "/.local", "/.local/state", "/run"})
            ::mkdir((FPath + sub).constData(), 0700);
        // Whose home it is: the process and its program (a folder left by a process that was
        // killed is known by it).
        char exe[4096] = {};
        const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (FILE *owner = std::fopen((FPath + "/owner").constData(), "w")) {
            std::fprintf(owner, "%d\n%s\n", int(::getpid()), length > 0 ? exe : "");
            std::fclose(owner);
        }
        ::setenv("HOME", FPath.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (FPath + "/.config").constData(), 1);
        ::setenv("XDG_CACHE_HOME", (FPath + "/.cache").constData(), 1);
        ::setenv("XDG_STATE_HOME", (FPath + "/.local/state").constData(), 1);
        // Without one (a start through su or cron), Qt would make a runtime folder in /tmp.
        ::setenv("XDG_RUNTIME_DIR", (FPath + "/run").constData(), 1);
        ::setenv("ODBCINI", (FPath + "/.odbc.ini").constData(), 1);
    }
    ~TProcessHome()
    {
        // A child made by fork() that ends through exit() runs this too: the folder is its
        // parent's.
        if (!FPath.isEmpty() && ::getpid() == FOwner)
            RemoveTree(FPath);
    }
    TProcessHome(const TProcessHome &) = delete;
    TProcessHome &operator=(const TProcessHome &) = delete;

private:
    static constexpr const char *kPrefix = "jovtest-home-";

    // The homes of this account's test processes that ended without removing theirs (killed, or
    // ended by a signal) go.
    static void RemoveAbandoned(const QByteArray &ABase)
    {
        DIR *dir = ::opendir(ABase.constData());
        if (!dir)
            return;
        std::vector<QByteArray> abandoned;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            const QByteArray path = ABase + "/" + name;
            struct stat st
            {
            };
            if (!name.startsWith(kPrefix) || ::lstat(path.constData(), &st) != 0 ||
                !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
                continue;
            int pid = 0;
            if (FILE *owner = std::fopen((path + "/owner").constData(), "r")) {
                if (std::fscanf(owner, "%d", &pid) != 1)
                    pid = 0;
                std::fclose(owner);
            }
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                abandoned.push_back(path);
        }
        ::closedir(dir);
        for (const QByteArray &path : abandoned)
            RemoveTree(path);
    }

    QByteArray FPath;
    pid_t FOwner = ::getpid();
};

const TProcessHome gProcessHome;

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
        for (const char *sub : {"data", "tmp", "run", "home"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
        if (!HomeGivenByParent()) {
            qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
            qputenv("ODBCINI", (root + QStringLiteral("/home/.odbc.ini")).toUtf8());
        }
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
        // Qt's own removal cannot name files under names that are not UTF-8.
        if (gTemp)
            RemoveTree(gTemp->path());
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
