// The main window's view, zoom, rotation, sort and rating display commands, full screen, slide
// show, help and the application-wide message hook.

#include "dlgMain.h"

void TfrmMain::WireViewCommands() {}
