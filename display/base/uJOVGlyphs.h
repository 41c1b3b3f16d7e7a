#pragma once

// The small pictures of the shared image modules, drawn in code: arrows, drop-down arrows, delete
// and button glyphs, and stars. Each function answers a picture of exactly the asked size in
// Format_ARGB32; "transparent" pictures keep a clear background, the others are opaque on the given
// background colour. Pure functions of their arguments, so they may run on any thread.

#include "uColor32.h"

#include <QImage>

enum class TJOVArrowDirection { Up, Down, Left, Right };

// A filled triangle pointing in ADirection, centred, on a clear background.
QImage JOVArrowGlyph(int ASize, TJOVArrowDirection ADirection, TColor AColor);

// A small downward triangle, centred, on a clear background.
QImage JOVDropDownGlyph(int ASize, TColor AColor);

// A cross in a round disc of ADisc, on a clear background.
QImage JOVDeleteGlyph(int ASize, TColor ADisc, TColor ACross);

// A check mark (save) or a cross (abort) on a clear background.
QImage JOVCheckGlyph(int ASize, TColor AColor);
QImage JOVCrossGlyph(int ASize, TColor AColor);

// The disabled look of a tool picture: every pixel grey (lighter by half) and half as opaque.
QImage JOVGreyedGlyph(const QImage &AImage);

// A five-pointed star filled with AFill and outlined in AOutline. ABackground clNone leaves the
// background clear; any other colour fills the whole picture first.
QImage JOVStarGlyph(int ASize, TColor AFill, TColor AOutline, TColor ABackground);
