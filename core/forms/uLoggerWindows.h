#pragma once

// Registers the exception window (TfrmException) and the error window (TfrmError) with the logger,
// so that TTrace::OnException and TTrace::OnError show them, and the message that tells the user
// once that a file of the program's own was not saved. The window programs call this once at start;
// until then the logger hands its reports to the dialog seam without a window.
//
// Thread contract: call on the main thread. The windows themselves always open on the main thread:
// a report from another thread waits there until the main thread has shown it.
void InstallLoggerWindows();
