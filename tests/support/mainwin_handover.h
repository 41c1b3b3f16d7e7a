#pragma once

// Hands names to the main window as a start or a later start of the program does
// (HandOverParameters), and waits until the window has taken them in: their look has answered, or
// has outlasted its bound and been told.

#include "dlgMain.h"
#include "testenv.h"

#include <QStringList>

namespace testmain {

// False when the hand-over has not settled within the wait.
inline bool HandOver(TfrmMain &AMain, const QStringList &ANames)
{
    AMain.HandOverParameters(ANames);
    return testenv::WaitUntil([&] { return !AMain.HandOverPending(); }, 20000);
}

} // namespace testmain
