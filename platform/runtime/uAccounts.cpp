#include "uAccounts.h"

#include "uFilePath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Tests: every look-up of the user and group database answers this error (0: the system answers).
std::atomic<int> gLookUpFailure{0};

// Runs one of the system's reentrant look-ups (getpwuid_r and its kind) with a buffer that grows
// while the look-up answers that it is too small: its answer.
template <typename TLookUp> int WithRoom(TLookUp ALookUp)
{
    if (const int failure = gLookUpFailure.load())
        return failure;
    std::vector<char> buf(16384);
    int err = 0;
    while ((err = ALookUp(buf.data(), buf.size())) == ERANGE && buf.size() < (size_t(1) << 24))
        buf.resize(buf.size() * 2);
    return err;
}

// An answer that says the entry is not there, not that the look-up failed.
bool NotKnown(int AErr)
{
    return AErr == 0 || AErr == ENOENT || AErr == ESRCH;
}

// What the user database holds on one account; Error: the look-up failed (0 when it answered,
// Found false when it knows no such account).
struct TAccountEntry
{
    int Error = 0;
    bool Found = false;
    QString Name;
    QString Home;
};

TAccountEntry LookUpAccount(uid_t AUid)
{
    TAccountEntry entry;
    const int err = WithRoom([&](char *ABuf, size_t ASize) {
        struct passwd pwd
        {
        };
        struct passwd *result = nullptr;
        const int answer = ::getpwuid_r(AUid, &pwd, ABuf, ASize, &result);
        entry.Found = answer == 0 && result;
        if (entry.Found) {
            entry.Name = result->pw_name ? QFile::decodeName(result->pw_name) : QString();
            entry.Home = result->pw_dir ? QFile::decodeName(result->pw_dir) : QString();
        }
        return answer;
    });
    entry.Error = NotKnown(err) ? 0 : err;
    return entry;
}

// What the group database holds on one group: its name and its listed members.
struct TGroupEntry
{
    int Error = 0;
    bool Found = false;
    QString Name;
    QStringList Members;
};

TGroupEntry LookUpGroup(gid_t AGid)
{
    TGroupEntry entry;
    const int err = WithRoom([&](char *ABuf, size_t ASize) {
        struct group grp
        {
        };
        struct group *result = nullptr;
        const int answer = ::getgrgid_r(AGid, &grp, ABuf, ASize, &result);
        entry.Found = answer == 0 && result;
        entry.Members.clear();
        if (entry.Found) {
            entry.Name = result->gr_name ? QFile::decodeName(result->gr_name) : QString();
            for (char **member = result->gr_mem; member && *member; ++member)
                entry.Members << QFile::decodeName(*member);
        }
        return answer;
    });
    entry.Error = NotKnown(err) ? 0 : err;
    return entry;
}

} // namespace

QString GroupName(gid_t AGid)
{
    const TGroupEntry entry = LookUpGroup(AGid);
    return entry.Found && !entry.Name.isEmpty() ? entry.Name : QString::number(AGid);
}

TOtherMember OtherMemberOf(gid_t AGid)
{
    const QString self = AccountName(::geteuid());
    const TGroupEntry group = LookUpGroup(AGid);
    if (group.Error)
        return {QString(), group.Error};
    for (const QString &name : group.Members)
        if (name != self && name != QLatin1String("root"))
            return {name, 0};
    // The user database has one cursor for the whole process, and the writer of the program's own
    // files may ask from any thread: one walk at a time, or two walks would each skip accounts. A
    // buffer too small leaves the cursor on the same account, which the larger one reads again.
    static std::mutex walk;
    const std::lock_guard<std::mutex> lock(walk);
    TOtherMember other;
    ::setpwent();
    for (bool more = true; more && other.Name.isEmpty() && !other.Error;) {
        const int err = WithRoom([&](char *ABuf, size_t ASize) {
            struct passwd pwd
            {
            };
            struct passwd *result = nullptr;
            const int answer = ::getpwent_r(&pwd, ABuf, ASize, &result);
            if (answer == ERANGE)
                return answer;
            more = answer == 0 && result;
            if (more && result->pw_gid == AGid && !TrustedAccount(result->pw_uid))
                other.Name = QFile::decodeName(result->pw_name);
            return answer;
        });
        // The end of the list answers ENOENT.
        if (!NotKnown(err))
            other.Error = err;
        if (err)
            more = false;
    }
    ::endpwent();
    return other;
}

bool UserInGroup(gid_t AGid)
{
    if (::getegid() == AGid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, AGid) != groups.begin() + got;
}

QString AccountName(uid_t AUid)
{
    const TAccountEntry entry = LookUpAccount(AUid);
    return entry.Found && !entry.Name.isEmpty() ? entry.Name : QString::number(AUid);
}

QString AccountHomeFolder(uid_t AUid)
{
    return LookUpAccount(AUid).Home;
}

void SetAccountLookUpFailure(int AErrno)
{
    gLookUpFailure.store(AErrno);
}

bool TrustedAccount(uid_t AUid)
{
    return AUid == ::geteuid() || AUid == 0;
}

QString GetUserHomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return ExcludeTrailingPathDelimiter(QDir::cleanPath(home));
    const QString dir = AccountHomeFolder(::geteuid());
    return QDir::isAbsolutePath(dir) ? ExcludeTrailingPathDelimiter(QDir::cleanPath(dir))
                                     : QString();
}

QString GetUserDataRoot()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return IncludeTrailingPathDelimiter(data);
    const QString home = GetUserHomeFolder();
    if (home.isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(QDir::cleanPath(home + QStringLiteral("/.local/share")));
}

QString GetLoginUserName()
{
    const uid_t user = ::geteuid();
    const QString name = AccountName(user);
    return name != QString::number(user) ? name : qEnvironmentVariable("USER");
}
