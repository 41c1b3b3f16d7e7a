#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

// What the logger's two message windows (TfrmException, TfrmError) share: their font, their
// picture and the places of their controls inside the group box.

// DejaVu Sans 8 pt: the windows' own font, independent of the desktop's. Text-dependent sizes are
// measured with it, never assumed.
QFont MessageWindowFont();

// Height of a line of text in the font, as a canvas measures it (ascent plus descent).
int TextHeight(const QFont &font, const QString &text);

// The 34 x 34 picture left of the message: a red disc with a white cross.
QPixmap MessageWindowPicture();

namespace messagewindow {
// Left edge of the picture and right margin of the texts inside the group box.
constexpr int kPictureLeft = 8;
constexpr int kPictureSize = 34;
// Left edge of the caption, the message and the hint, right of the picture.
constexpr int kTextLeft = 52;
constexpr int kTextRightMargin = 8;
constexpr int kCaptionTop = 4;
// Gap between the caption and the message.
constexpr int kCaptionGap = 2;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
} // namespace messagewindow
