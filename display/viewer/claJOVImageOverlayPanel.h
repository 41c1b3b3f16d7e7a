#pragma once

// A small movable window over the viewer's picture (navigation, loupe, histogram share it): a
// header with caption and close button by which it is dragged inside the viewer's image rectangle,
// and a client area in which each kind places its controls.
//
// Its place and size are kept as four numbers in units of 1/100000 of the viewer's image
// rectangle R (the layout string "left|top|width|height"), so that a layout survives a resize of
// the window and a restart:
//   left   = (panel left - R.Left) / R.Width * 100000      panel left   = R.Left + R.Width * left
//   top    = (panel top - R.Top) / R.Height * 100000       panel top    = R.Top + R.Height * top
//   width  = (panel width - R.Left) / R.Width * 100000     panel width  = R.Left + R.Width * width
//   height = (panel height - R.Left) / R.Width * 100000    panel height = R.Left + R.Width * height
// (all rounded half to even; the back direction divides by 100000). The height is measured against
// the rectangle's width, so a panel keeps its aspect ratio when the viewer changes size.
//
// Thread contract: main thread only.

#include "claPanel.h"

class TJOVImage;
class TJOVImageImages;
class TJOVLanguage;
class TJOVDLQuery;
class TJOVShapePanel;
class TLabel;
class TSpeedButton;

class TJOVImageOverlayPanel : public TPanel
{
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr TColor kHeaderColor = 11253181;
    static constexpr int kScale = 100000;

    // AOwner is the viewer, which becomes the parent; AIcons the viewer's icon module (not owned).
    TJOVImageOverlayPanel(QWidget *AOwner, TJOVImageImages *AIcons);
    ~TJOVImageOverlayPanel() override;

    TJOVShapePanel *Client() const { return FClient; }
    QString Caption() const;
    void SetCaption(const QString &Value);
    // The four layout numbers (empty unless the panel is visible inside a viewer).
    QString ParamStr() const;
    // The four numbers of the current place and size, visible or not (empty outside a viewer).
    QString LayoutStr() const;
    // Takes the numbers field by field (a field that is no number keeps its old value; missing
    // fields repeat the last one) and places the panel by them. Only inside a viewer.
    void SetParamStr(const QString &Value);
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value) { FQuery = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    virtual void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }
    TJOVImageImages *Icons() const { return FIcons; }

    // The viewer's image rectangle after every layout: the panel takes its stored layout there and,
    // when it would reach below the rectangle, moves up to end at the rectangle's bottom.
    void ResizeOverlay(int ALeft, int ATop, int AWidth, int AHeight);

    int RelLeft() const { return FRelLeft; }
    int RelTop() const { return FRelTop; }
    int RelWidth() const { return FRelWidth; }
    int RelHeight() const { return FRelHeight; }

    TJOVShapePanel *Header() const { return FHeader; }
    TLabel *HeaderCaption() const { return FHeaderCaption; }
    TSpeedButton *CloseButton() const { return FHeaderClose; }

    // Raised by the close button; the viewer then closes the overlay (keeping its layout).
    TNotifyEvent OnClose;

protected:
    void Resize() override;
    // The viewer that hosts the panel (nullptr when the parent is something else).
    TJOVImage *Viewer() const;

private:
    void LayoutHeader();
    TRect BoundsFromRel(const TRect &R) const;
    void HeaderMouseDown(TControl *AFrom, int X, int Y);
    void HeaderMouseMove(TControl *AFrom, int X, int Y);
    void HeaderMouseUp();

    TJOVImageImages *FIcons;              // not owned
    TJOVShapePanel *FHeader = nullptr;    // child control
    TLabel *FHeaderCaption = nullptr;     // child control of the header
    TSpeedButton *FHeaderClose = nullptr; // child control of the header
    TJOVShapePanel *FClient = nullptr;    // child control
    TJOVDLQuery *FQuery = nullptr;        // not owned
    TJOVLanguage *FLanguage = nullptr;    // not owned
    bool FMove = false;
    TPoint FMoveStart{0, 0};
    TPoint FMoveMouse{0, 0};
    int FRelLeft = 1000;
    int FRelTop = 1000;
    int FRelWidth = 20000;
    int FRelHeight = 15000;
};
