#pragma once

#include "claDialogs.h"

// The real message box behind TDialogs::MessageDlg: a QMessageBox with the German button texts,
// the text always shown as plain text (never rich text), centred on TApplication::MainForm().
//
// Thread contract: main thread only.

// Shows the box modally and returns the modal result of the pressed button (mrYes, mrNo, mrOk,
// mrCancel); closing the box without a button answers like the Escape key: Cancel when offered,
// else No, else OK.
int ShowMessageBox(const TDialogRequest &request);

// Registers ShowMessageBox with the dialog seam (TApplication does this at start).
void InstallMessageBox();
