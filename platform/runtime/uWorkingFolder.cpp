#include "uWorkingFolder.h"

#include "claFileLook.h"
#include "uFilePath.h"

#include <QDir>
#include <QtGlobal>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QString> &NotedStartFolder()
{
    static std::optional<QString> folder;
    return folder;
}

// A folder held open for nothing but to become the working folder (without a second look at its
// name); closed when it goes.
class TOpenFolder
{
public:
    TOpenFolder() = default;
    explicit TOpenFolder(int AFd) : FFd(AFd) {}
    TOpenFolder(TOpenFolder &&AOther) noexcept : FFd(std::exchange(AOther.FFd, -1)) {}
    TOpenFolder &operator=(TOpenFolder &&) = delete;
    TOpenFolder(const TOpenFolder &) = delete;
    TOpenFolder &operator=(const TOpenFolder &) = delete;
    ~TOpenFolder()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // Makes it the working folder; false when it is not held or cannot become it.
    bool Enter() const { return FFd >= 0 && ::fchdir(FFd) == 0; }

private:
    int FFd = -1;
};

// On the look's thread: the folder, held, once it has answered a look at itself; none when it is
// not there or no folder.
TOpenFolder OpenAnswering(const QByteArray &AFolder)
{
    const int fd = ::open(AFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    TOpenFolder folder(fd);
    // Its name may be answered from the system's memory; the folder itself answers here.
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return {};
    return folder;
}

} // namespace

void LeaveStartFolder()
{
    NotedStartFolder() = GetCurrentFolder();
    const QString home = QDir::homePath();
    bool moved = false;
    TFileLooks looks;
    looks.Look<TOpenFolder>(
        home, [native = Native(home)](TLookAt &) { return OpenAnswering(native); },
        [&moved](TOpenFolder &AHome) { moved = AHome.Enter(); }, {});
    // The system's own root answers whatever a share does. A late answer of the home finds
    // nobody (the looks are gone by then).
    if (!moved && ::chdir("/") != 0)
        qWarning("The working folder could not be moved to /");
}

QString ProgramStartFolder()
{
    const std::optional<QString> &noted = NotedStartFolder();
    return noted ? *noted : GetCurrentFolder();
}
