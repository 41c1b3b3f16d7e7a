#pragma once

// The folder a program was started in, and the process's own working folder.
//
// A program started from a terminal that stands in a folder of a share keeps that folder as its
// working folder. When the share stops answering, every look at the working folder waits, and Qt's
// file dialogs look at it on the window's thread while they are built. So each program notes the
// folder it was started in (relative arguments count from there, and the first file dialog starts
// there after a look of its own on a thread) and moves its own working folder to one that answers:
// the user's home when it answers within a moment, else "/".
//
// Thread contract: main thread only.

#include <QString>

// Notes the start folder (the name the system keeps for it: nothing on the file system is asked)
// and moves the process's working folder. Once, at the start, before any window; waits at most a
// moment.
void LeaveStartFolder();

// The folder the program was started in; before LeaveStartFolder, the working folder as it is now.
// Empty when unknown.
QString ProgramStartFolder();
