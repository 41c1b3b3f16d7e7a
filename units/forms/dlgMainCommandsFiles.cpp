// The main window's image file commands (import, copy, cut, paste, delete, marks) and the context
// menus of the image list and the image views.

#include "dlgMain.h"

void TfrmMain::WireFileCommands() {}
