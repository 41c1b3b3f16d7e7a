#pragma once

// Colours, sizes, the centre sheets and the texts that the main window's parts share.

#include "uColor32.h"

namespace mainwindow {
inline constexpr TColor kSideColor = 15263976;
inline constexpr TColor kSheetColor = 14344679;
inline constexpr TColor kToolbarColor = 15528952;
inline constexpr TColor kToolbarBorder = 10132122;
inline constexpr int kSideWidth = 325;
// The smallest window.
inline constexpr int kMinWidth = 1000;
inline constexpr int kMinHeight = 750;
// The menu bar; the tool bar area, its row inside it and the free space left of the status panes.
inline constexpr int kMenuBarHeight = 25;
inline constexpr int kToolbarAreaHeight = 48;
inline constexpr int kToolbarAreaBorder = 4;
inline constexpr int kToolbarSpacer = 6;
// The view tool bars under the preview and the single image.
inline constexpr int kViewToolbarHeight = 55;
// Free space between a centre sheet's edge and the grid's panel or the information view.
inline constexpr int kSheetMargin = 6;
// The film strip's height at start and the heights its bar lets the user give it.
inline constexpr int kStripHeight = 265;
inline constexpr int kStripMinHeight = 200;
inline constexpr int kStripMaxHeight = 400;
inline constexpr int kCollapsed = 27;
inline constexpr int kFilterStatusWidth = 125;
inline constexpr int kViewLimitationWidth = 46;
// The status bar's panels: the connection's (at least this wide, wider when its text needs it),
// the shown folder's (the rest, at least this wide while the connection's widens) and the list
// position's.
inline constexpr int kStatusConnectionWidth = 300;
inline constexpr int kStatusFolderMinWidth = 150;
inline constexpr int kStatusPositionWidth = 250;
// The status bar's panels by index, left to right.
inline constexpr int kPanelConnection = 0;
inline constexpr int kPanelFolder = 1;
inline constexpr int kPanelListPosition = 2;

// Sheets of the centre page in page order.
enum TSheet { kSheetMatrix, kSheetStrip, kSheetImage, kSheetInfo };
} // namespace mainwindow

// The texts the main window shows, by their index in the language file.
namespace mainwindow {
// Captions.
inline constexpr int kTextProgramName = 0;
inline constexpr int kTextErrorBoxTitle = 5;  // "Fehler"
inline constexpr int kTextErrorBoxIntro = 6;  // "Es ist ein Fehler aufgetreten:"
inline constexpr int kTextErrorBoxButton = 1; // "OK"
inline constexpr int kTextFirstMenu = 7;      // program, view, tree, image, image list, help
inline constexpr int kTextSubActiveImage = 13;
inline constexpr int kTextSubMarkedImage = 14;
inline constexpr int kTextSubMarkedImages = 15;
inline constexpr int kTextSubSort = 16;
inline constexpr int kTextSubNavigation = 17;
inline constexpr int kTextSubRating = 18;
inline constexpr int kTextSubStartTree = 19;
inline constexpr int kTextSubStartView = 20;
inline constexpr int kTextSubRatingImage = 21;
inline constexpr int kTextSubRatingThumb = 22;
inline constexpr int kTextMarkSet = 54;    // the mark command on an unmarked image
inline constexpr int kTextMarkRemove = 55; // the mark command on a marked image
inline constexpr int kTextHeaderLeft = 154;
inline constexpr int kTextHeaderRight = 155;
// The sheets' captions and their hints, in sheet order: folders, catalogue, grid, strip, single
// image, information, meta data, user data, calculated.
inline constexpr int kTextFirstSheet = 156;
inline constexpr int kTextFirstSheetHint = 165;
inline constexpr int kTextNotConnected = 195;
inline constexpr int kTextConnectedTo = 196;
inline constexpr int kTextViewLimited = 197;
inline constexpr int kTextConnecting = 541;   // "Verbinde mit", the catalogue and " …" follow
inline constexpr int kTextListPosition = 198; // "Bild %d von %d"

// Messages.
inline constexpr int kErrorImageNotFound = 2;
inline constexpr int kErrorNotAJpeg = 3;
inline constexpr int kErrorTasksOpenOnClose = 6;
inline constexpr int kErrorConnectFailed = 10;
inline constexpr int kErrorAutoConnectFailed = 11;
inline constexpr int kErrorVersionUnreadable = 12;
inline constexpr int kErrorAutoVersionUnreadable = 13;
inline constexpr int kErrorOtherSchema = 14;
inline constexpr int kErrorImagesLeaveAlbum = 23; // "%d Bilder werden aus dem Album entfernt."
inline constexpr int kErrorImageLeavesAlbum = 24;
inline constexpr int kErrorTargetFolderMissing = 37; // "Der Zielordner existiert nicht."
inline constexpr int kErrorInfoUnsaved = 28;
inline constexpr int kErrorCatalogueUnreachable = 56;
inline constexpr int kErrorTitelNotSaved = 57;
inline constexpr int kErrorEditorTempFolder = 58; // "… „%s“ …" (the temporary folder)
inline constexpr int kErrorEditorNoCopy = 59;
inline constexpr int kErrorTaskGivenUp = 60; // "… „%s“ …" (the task and its parameter)
inline constexpr int kErrorImageNotLoaded = 61;
inline constexpr int kErrorCatalogueGone = 62;
} // namespace mainwindow
