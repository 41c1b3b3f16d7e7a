#pragma once

#include <QString>
#include <QStringList>

// The names under which a plan stores and compares the expected result of a worker task: code 0
// "cTRSucsess" to 7 "cTRMoveError"; any other code has the empty name.
QString WorkerResultName(int aCode);
// Clears the list and adds the eight names in code order; nothing for nullptr.
void FillWorkerResultNames(QStringList *aList);
