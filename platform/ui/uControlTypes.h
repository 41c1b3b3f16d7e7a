#pragma once

// Types shared by every control of the window layer: alignment and anchors, the shift state of
// mouse and key events, mouse buttons, cursors, key codes, the notify event, and the translation of
// colour numbers, fonts and hints to Qt.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claObject.h"
#include "uColor32.h"
#include "uGeometry.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// The event every control raises with itself as sender. The same type as the data layer's notify
// event, so that one handler can serve both.
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Where a control sits in its parent. Aligned controls are laid out in the order top, bottom,
// left, right, client; within one kind in creation order.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The edges of the parent a control keeps its distance to when the parent changes size.
enum TAnchorKind : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// Keys and buttons held during a mouse or key event (ssDouble: the press of a double click).
enum TShiftStateFlag : int {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = int;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

// Cursor numbers with their old values.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Virtual key codes as key events carry them (letters and digits are their upper-case character
// codes).
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
};

// Modifier keys and mouse buttons as a shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The virtual key code of a Qt key (0 for keys without one).
int VirtualKeyOf(int qtKey);
// The Qt key of a virtual key code (Qt::Key_unknown for codes without one).
int QtKeyOf(int virtualKey);

// A colour number (system colours resolved) as an opaque QColor.
QColor QColorOf(TColor color);
QRect QRectOf(const TRect &r);
TRect TRectOf(const QRect &r);

// The Qt cursor shape of a cursor number.
Qt::CursorShape QtCursorOf(TCursor cursor);

// A bitmap font as a Qt font: the pixel size fixed by its points at 96 dpi, so that text measures
// the same on every screen.
QFont QFontOf(const TFont32 &font);
// The font of every control that sets none: DejaVu Sans, 8 points at 96 dpi.
TFont32 DefaultFont();

// The part of a hint before the first '|' (the part a tooltip shows).
QString GetShortHint(const QString &hint);
// A tooltip text that Qt shows exactly as given: texts that Qt would take for rich text are
// escaped, so data in a tooltip is never formatted.
QString PlainToolTip(const QString &text);

// Applies the fixed look of the programs: the Fusion style, the default font and a palette from
// the system colour table. The application object calls it at start, the test support too, so
// that every picture is the same on every desktop.
void InstallUIDefaults();
