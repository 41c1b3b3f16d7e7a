#pragma once

// The start logo of JOVSystem: a borderless 400 x 300 window in the middle of the screen showing
// one picture, stretched to the window, while the program starts.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <QImage>

class TfrmStartLogo : public TForm
{
public:
    explicit TfrmStartLogo(QWidget *AOwner = nullptr);

    // Shows the window and paints it on the screen before it returns (the start-up that follows
    // keeps the event loop busy): it waits until the window system shows the window, two seconds
    // at most.
    void ShowAndPaint();

    // The picture (drawn by the program; the window stretches it).
    static QImage Picture();
};
