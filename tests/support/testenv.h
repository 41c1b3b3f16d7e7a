#pragma once

#include "claDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// Per-test surroundings, set up by the test main before each test:
// - XDG_DATA_HOME, TMPDIR, XDG_RUNTIME_DIR, HOME and ODBCINI point into a fresh folder of the
//   test's own (the configuration, cache and state folders into one of the process's own, made when
//   the program starts and removed at its end): no test reads or writes the account's real home,
// - every modal window and message box goes to a recorder that answers without showing anything.
namespace testenv {

// Sets up the per-test surroundings; the support library's main() calls it, a test program with a
// main() of its own (one that needs its own application object) calls it before RUN_ALL_TESTS.
void Install();

// The test's own scratch folder (ends with "/").
QString TempFolder();
// A fresh program folder of the test's own, filled with copies of the delivered files named
// (relative to the build's program folder); it becomes the program folder of the process.
QString MakeProgramFolder(const QStringList &deliveredFiles = {});
// The build's program folder with the delivered files (read only).
QString BuildProgramFolder();
// The test photos and reference tables (tests/data of the checkout, named to the tests by
// JOV_TESTDATA_DIR), ending with "/". When the folder is missing, the call ends the running test
// with one failure line that names it (an exception the test framework reports), so that nothing
// goes on without the photos; the result is never empty.
QString TestDataFolder();
// A file or folder of the test data, relative to its folder; when it (or the folder) is missing,
// the call ends the running test with one failure line that names it.
QString TestDataFile(const QString &ARelative);

// A case of a test's table that cannot run here (it needs root, say) is left out with its reason,
// while the other cases run: one line "[ LEFT OUT ] <case>; reason: <why>" in the test's output,
// which scripts/test counts beside the skipped tests.
void LeaveOut(const QString &ACase, const QString &AWhy);

// Removes the folder with everything in it, also under names that are not UTF-8 (which no removal
// by QString can name) and in folders whose rights a test took away; links are removed, never
// followed, and no other file system mounted inside is entered. True when the folder is gone (or
// was not there).
bool RemoveTree(const QByteArray &AFolder);
bool RemoveTree(const QString &AFolder);

// Dialog requests seen since the test started, and scripted answers (taken in order; when none
// is left the default button answers).
const std::vector<TDialogRequest> &Dialogs();
void ScriptAnswers(std::deque<int> answers);

// Every modal window of the rest of the test is shown for real (the requests are still recorded);
// the test answers each one from inside its modal loop (modaltest::AnswerNextModal).
void ShowModalWindows();

// Widget tests: a modal window that opens while the test announced none fails the test and is
// closed at once (instead of waiting for input that never comes). AnswerNextModal announces one.
void ExpectModalWindow();

// Pumps the main thread's queue of synchronised calls until pred() holds or the time is up.
bool WaitUntil(const std::function<bool()> &pred, int timeoutMs = 5000);
// Waits until pred() holds or the time is up without serving the main thread's queue, so that a
// thread blocked in a synchronised call stays blocked and queued calls stay where they are.
bool SpinUntil(const std::function<bool()> &pred, int timeoutMs = 5000);

} // namespace testenv
