/*
 * Turns worker result codes into their names through one table whose index is the code, so a
 * single lookup and the filled list share the same order.
 */
#include "uJOVTestGlobal.h"

namespace {
const char *const kNames[] = {"cTRSucsess",   "cTRException",  "cTRTaskCheck", "cTRDBConnection",
                              "cTRDuplicate", "cTRFileExists", "cTRCopyError", "cTRMoveError"};
}

QString WorkerResultName(int aCode)
{
    if (aCode < 0 || aCode >= int(std::size(kNames)))
        return QString();
    return QString::fromLatin1(kNames[aCode]);
}

void FillWorkerResultNames(QStringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (const char *name : kNames)
        aList->append(QString::fromLatin1(name));
}
