// The main window's keyword, rating and title commands, export, photo index and the external
// editor.

#include "dlgMain.h"

void TfrmMain::WireEditCommands() {}
