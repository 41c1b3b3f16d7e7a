// The main window's album, keyword-category and tree commands of the catalogue tree.

#include "dlgMain.h"

void TfrmMain::WireTreeCommands() {}
