#pragma once

// Enumerations of the settings, shared by the options and the components that show what they
// select.

// Where the language texts come from ([SPRACHE] TYP).
enum TConfigTyp { confFile, confDB };

// Which navigation tree the main window shows at start ([INIT] TREE).
enum TConfigInitTree { conInitTreeFile, conInitTreeDB };

// Which page the main window shows at start ([INIT] VIEW).
enum TConfigInitView { conInitViewMatrix, conInitViewBildListe, conInitViewBild, conInitViewInfo };

// Which rating a view shows ([INIT] RATINGIMAGE, RATINGTHUMB).
enum TConfigRating { conRatingNone, conRatingManuell, conRatingAuto };

// Names an option set for TJOVOptionen::ReadIniFile and WriteIniFile.
enum TConfigDef { cDefGen, cDefJOV, cDefADM };
