/*
 * Loads the work folder from the per-user ini file on construction and writes it back on
 * SaveConfig. SetWorkDir alone changes only the value in memory.
 */
#include "claJOVTestOptionen.h"

#include "claIniFile.h"
#include "uFiles.h"

namespace {
const char *const kSection = "SYSTEM";
const char *const kWorkDir = "WORKDIR";
} // namespace

TJOVTestOptionen::TJOVTestOptionen()
{
    const QString name = GetProgramName();
    FConfigFileName = name + QStringLiteral(".ini");
    // The folder has to be known first, since it is both the ini file's location and the default
    // work folder.
    FAppDataFolder = ForceUserDataFolder(name);
    FIni = std::make_unique<TIniFile>(FAppDataFolder + FConfigFileName);
    FWorkDir = FIni->ReadString(QLatin1String(kSection), QLatin1String(kWorkDir), FAppDataFolder);
}

TJOVTestOptionen::~TJOVTestOptionen() = default;

bool TJOVTestOptionen::IsValidPath(const QString &s)
{
    if (s.isEmpty() || !s.startsWith(QLatin1Char('/')))
        return false;
    QString rest = s;
    if (!rest.endsWith(QLatin1Char('/')))
        rest += QLatin1Char('/');
    rest.remove(0, 1);
    static const QString forbidden = QStringLiteral("\\:*?\"<>|");
    // The closing slash guarantees that indexOf finds one. "/a//b" becomes "a//b/": part "a"
    // passes, the next part is empty and the path is refused.
    while (!rest.isEmpty()) {
        const int slash = rest.indexOf(QLatin1Char('/'));
        const QString part = rest.left(slash);
        if (part.isEmpty())
            return false;
        for (const QChar c : part)
            if (forbidden.contains(c))
                return false;
        rest.remove(0, slash + 1);
    }
    return true;
}

void TJOVTestOptionen::SaveConfig()
{
    FIni->WriteString(QLatin1String(kSection), QLatin1String(kWorkDir), FWorkDir);
}
