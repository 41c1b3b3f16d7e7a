/*
 * Paints the toolbar, tree and status pictures with QPainter and returns them as image lists that
 * belong to the caller. A command picture passes from CommandImage through Tile, which supplies
 * the transparent canvas and the ink, to one of three drawing functions chosen by the range its
 * index falls in. CreateMainImages follows the order of TIndex, CreateViewToolbarImages the order
 * of the view bar. The remaining lists are painted in loops of their own, with their own sizes and
 * colours. The order in which pictures are added matters throughout, because a picture is known
 * only by its position.
 */
#include "uMainImages.h"

#include "claImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace mainimages {

namespace {

// The side of a command or worker picture in pixels. The shapes use fixed coordinates made for 30,
// so another value would enlarge the canvas without scaling what is drawn on it.
constexpr int kSize = 30;

// A symbol on a rounded tile; the grey twin uses the same shapes in grey.
QImage Tile(bool ADisabled, const std::function<void(QPainter &, const QColor &)> &ADraw)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so whatever the symbol leaves uncovered has to be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the ink turns grey by itself. A drawing function that brings its own colours has to be
    // given ADisabled as well and choose the grey or pale variant.
    const QColor ink = ADisabled ? QColor(160, 160, 160) : QColor(40, 70, 120);
    ADraw(p, ink);
    return image;
}

// AX is the left edge of the triangle whichever way it points; it is 8 wide and 16 high, centred
// on y = 15. With AX = 12, a left arrow has its tip at x = 12 and its base at x = 20.
void Arrow(QPainter &p, const QColor &ink, bool ALeft, double AX)
{
    QPolygonF tri;
    if (ALeft)
        tri << QPointF(AX + 8, 7) << QPointF(AX, 15) << QPointF(AX + 8, 23);
    else
        tri << QPointF(AX, 7) << QPointF(AX + 8, 15) << QPointF(AX, 23);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(tri);
}

void Text(QPainter &p, const QColor &ink, const QString &AText, int APixel, QRect ARect = {})
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text in proportion to the fixed tile; a size in points would vary
    // with the resolution.
    font.setPixelSize(APixel);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    // The default rectangle is null and stands for the whole tile.
    p.drawText(ARect.isNull() ? QRect(0, 0, kSize, kSize) : ARect, Qt::AlignCenter, AText);
}

// Takes the right strip of the tile, x from 19 to 27, so the symbol beside it has to end before
// that. The tip is at y = 5 for up and y = 25 for down.
void SortArrow(QPainter &p, const QColor &ink, bool AUp)
{
    p.setPen(QPen(ink, 2));
    p.drawLine(QPointF(23, 6), QPointF(23, 24));
    QPolygonF head;
    if (AUp)
        head << QPointF(19, 11) << QPointF(23, 5) << QPointF(27, 11);
    else
        head << QPointF(19, 19) << QPointF(23, 25) << QPointF(27, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(head);
}

void Rotate(QPainter &p, const QColor &ink, bool ALeft)
{
    p.setPen(QPen(ink, 3));
    p.setBrush(Qt::NoBrush);
    const QRectF r(7, 7, 16, 16);
    // Qt counts arcs in sixteenths of a degree, from three o'clock, with positive spans running
    // counter-clockwise. Left runs from 90° through 270° on to three o'clock, right from three
    // o'clock back to the top. Both cover the same three quarters and leave the upper right open,
    // so the head at the top is what shows the direction.
    p.drawArc(r, ALeft ? 90 * 16 : 0, ALeft ? 270 * 16 : -270 * 16);
    QPolygonF head;
    if (ALeft)
        head << QPointF(15, 2) << QPointF(9, 7) << QPointF(15, 12);
    else
        head << QPointF(15, 2) << QPointF(21, 7) << QPointF(15, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(head);
}

void Loupe(QPainter &p, const QColor &ink, const QString &ASign)
{
    p.setPen(QPen(ink, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 16, 16));
    p.drawLine(QPointF(18, 18), QPointF(26, 26));
    // The sign comes last because Text replaces the pen, and the lens and handle need the thick
    // one.
    Text(p, ink, ASign, 13, QRect(4, 3, 16, 16));
}

void Plug(QPainter &p, const QColor &ink, bool AConnected, bool ADisabled)
{
    p.setPen(QPen(ink, 2.5));
    p.setBrush(Qt::NoBrush);
    // A database drum.
    p.drawEllipse(QRectF(5, 4, 14, 6));
    p.drawLine(QPointF(5, 7), QPointF(5, 20));
    p.drawLine(QPointF(19, 7), QPointF(19, 20));
    // The lower half of an ellipse whose centre is at y = 20, so its ends meet the side lines at
    // (5, 20) and (19, 20).
    p.drawArc(QRectF(5, 17, 14, 6), 180 * 16, 180 * 16);
    if (AConnected) {
        // The tick, like the cross below, has a signal colour only when enabled; disabled it takes
        // the ink, so the whole tile is grey.
        p.setPen(QPen(ADisabled ? ink : QColor(30, 150, 60), 3));
        p.drawLine(QPointF(19, 23), QPointF(22, 26));
        p.drawLine(QPointF(22, 26), QPointF(28, 16));
    } else {
        p.setPen(QPen(ADisabled ? ink : QColor(190, 40, 40), 3));
        p.drawLine(QPointF(19, 17), QPointF(27, 25));
        p.drawLine(QPointF(27, 17), QPointF(19, 25));
    }
}

// The whole picture fitted into the window: a landscape that fills the window's frame, and from
// the four sides arrows pressing it into the frame (nothing of it crosses the middle as lines: a
// cross there would read as "close").
void FitPicture(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 8, 16, 14));
    // the landscape: a mountain range along the foot and the sun in the upper left corner
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{QPointF(8, 21), QPointF(12, 15), QPointF(14.5, 18), QPointF(18, 13),
                            QPointF(22, 19), QPointF(22, 21)});
    p.drawEllipse(QRectF(9.5, 10, 3, 3));
    // arrows from outside onto the middle of each side
    const auto head = [&](QPointF ATip, QPointF ADir) {
        // ADir has length 1, and side is perpendicular to it. For the tip (15, 6) and direction
        // (0, 1), side is (-1, 0) and the base corners are (11.5, 2) and (18.5, 2).
        const QPointF side(-ADir.y(), ADir.x());
        p.drawPolygon(QPolygonF{ATip, ATip - 4 * ADir + 3.5 * side, ATip - 4 * ADir - 3.5 * side});
    };
    // The frame's pen is 2 wide, so its top line covers y from 7 to 9; the tip at 6 leaves a gap
    // of one pixel. The other three tips keep the same distance. The heads use the brush and the
    // absent outline set for the landscape.
    head(QPointF(15, 6), QPointF(0, 1));
    head(QPointF(15, 24), QPointF(0, -1));
    head(QPointF(5, 15), QPointF(1, 0));
    head(QPointF(25, 15), QPointF(-1, 0));
}

// Program and catalogue commands: close, connect, meta data, sort order.
void DrawProgramImage(QPainter &p, const QColor &ink, TIndex AIndex, bool ADisabled)
{
    // An index without a case here draws nothing, and its tile stays transparent.
    switch (AIndex) {
    case imClose:
        p.setPen(QPen(ADisabled ? ink : QColor(180, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 22, 22);
        p.drawLine(22, 8, 8, 22);
        break;
    case imConnect:
        Plug(p, ink, true, ADisabled);
        break;
    case imDisconnect:
        Plug(p, ink, false, ADisabled);
        break;
    case imMetaOn:
        Text(p, ink, QStringLiteral("M+"), 13);
        break;
    case imMetaOff:
        Text(p, ink, QStringLiteral("M−"), 13);
        break;
    case imSortNameAsc:
    case imSortNameDesc:
        Text(p, ink, QStringLiteral("A"), 14, QRect(1, 0, 18, kSize));
        // Both directions share one case; the comparison passes on which of the two was asked for.
        SortArrow(p, ink, AIndex == imSortNameAsc);
        break;
    case imSortDateAsc:
    case imSortDateDesc:
        // Two digits need more room than the single "A", hence the smaller type; the box still
        // ends where the arrow's strip begins.
        Text(p, ink, QStringLiteral("31"), 11, QRect(0, 0, 19, kSize));
        SortArrow(p, ink, AIndex == imSortDateAsc);
        break;
    case imSortFilterAsc:
    case imSortFilterDesc: {
        QPolygonF funnel;
        funnel << QPointF(2, 7) << QPointF(17, 7) << QPointF(11, 15) << QPointF(11, 23)
               << QPointF(8, 21) << QPointF(8, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(funnel);
        SortArrow(p, ink, AIndex == imSortFilterAsc);
        break;
    }
    default:
        break;
    }
}

// Moving through the list, turning and zooming the picture.
void DrawNavigationImage(QPainter &p, const QColor &ink, TIndex AIndex)
{
    // Everything here is drawn in the ink alone, so the disabled state needs no parameter.
    switch (AIndex) {
    case imNavFirst:
        // Bar and arrow fill x from 7 to 20 with a gap of 2. The picture for imNavLast is its
        // mirror image about x = 15, from 10 to 23.
        p.fillRect(QRectF(7, 7, 3, 16), ink);
        Arrow(p, ink, true, 12);
        break;
    case imNavPrev:
        Arrow(p, ink, true, 11);
        break;
    case imNavNext:
        Arrow(p, ink, false, 11);
        break;
    case imNavLast:
        Arrow(p, ink, false, 10);
        p.fillRect(QRectF(20, 7, 3, 16), ink);
        break;
    case imRotateLeft:
        Rotate(p, ink, true);
        break;
    case imRotateRight:
        Rotate(p, ink, false);
        break;
    case imZoomIn:
        Loupe(p, ink, QStringLiteral("+"));
        break;
    case imZoomOut:
        Loupe(p, ink, QStringLiteral("−"));
        break;
    case imZoom100:
        Text(p, ink, QStringLiteral("1:1"), 11);
        break;
    case imZoomFit:
        FitPicture(p, ink);
        break;
    default:
        break;
    }
}

// A colour half way to white: the look of a button that is off.
QColor Paler(const QColor &AColour)
{
    // The mean of each channel and white, rounded down: (220, 60, 60) becomes (237, 157, 157). The
    // result is opaque, since alpha is not carried over.
    return QColor((AColour.red() + 255) / 2, (AColour.green() + 255) / 2,
                  (AColour.blue() + 255) / 2);
}

// How the picture is shown: colour or grey, full screen, slide show, editing.
void DrawViewImage(QPainter &p, const QColor &ink, TIndex AIndex, bool ADisabled)
{
    switch (AIndex) {
    case imColour: {
        // Colours in both states: the button shown off while the picture is in colour still says
        // what it does, in paler colours.
        const QColor colours[] = {QColor(220, 60, 60), QColor(60, 170, 70), QColor(60, 90, 210)};
        for (int c = 0; c < 3; ++c) {
            p.setPen(Qt::NoPen);
            p.setBrush(ADisabled ? Paler(colours[c]) : colours[c]);
            // The discs start at x = 4, 11 and 18 and are 11 wide, so neighbours overlap by 4 and
            // the later one lies on top. The middle one sits 5 lower.
            p.drawEllipse(QRectF(4 + c * 7, 8 + (c % 2) * 5, 11, 11));
        }
        break;
    }
    case imGray:
        for (int c = 0; c < 3; ++c) {
            // Gives the greys 60, 120 and 180; the disabled twin has 157, 187 and 217.
            const int g = 60 + c * 60;
            p.setPen(Qt::NoPen);
            p.setBrush(ADisabled ? Paler(QColor(g, g, g)) : QColor(g, g, g));
            p.drawEllipse(QRectF(4 + c * 7, 8 + (c % 2) * 5, 11, 11));
        }
        break;
    case imFullScreen:
        p.setPen(QPen(ink, 2.5));
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 5, 5, 11);
        p.drawLine(25, 5, 19, 5);
        p.drawLine(25, 5, 25, 11);
        p.drawLine(5, 25, 11, 25);
        p.drawLine(5, 25, 5, 19);
        p.drawLine(25, 25, 19, 25);
        p.drawLine(25, 25, 25, 19);
        break;
    case imSlideShow:
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 6, 22, 16));
        Arrow(p, ink, false, 12);
        break;
    case imEdit:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 22, 21, 9);
        // The thin line continues the thick stroke on the same diagonal and forms the pencil's
        // point.
        p.setPen(QPen(ink, 1.5));
        p.drawLine(5, 25, 8, 22);
        break;
    default:
        break;
    }
}

} // namespace

namespace {

QImage CommandImage(TIndex AIndex, bool ADisabled)
{
    return Tile(ADisabled, [&](QPainter &p, const QColor &ink) {
        // The comparisons rely on the order of TIndex: program commands up to imSortFilterDesc,
        // then navigation up to imZoomFit, then the view. A new command has to be inserted within
        // the group whose function draws it, or it ends in a default and stays blank.
        if (AIndex <= imSortFilterDesc)
            DrawProgramImage(p, ink, AIndex, ADisabled);
        else if (AIndex <= imZoomFit)
            DrawNavigationImage(p, ink, AIndex);
        else
            DrawViewImage(p, ink, AIndex, ADisabled);
    });
}

} // namespace

std::unique_ptr<TImageList> CreateMainImages(bool ADisabled)
{
    auto list = std::make_unique<TImageList>(kSize, kSize);
    // A picture is added for each value, even if nothing was drawn on it, so that a position in
    // the list equals its TIndex value.
    for (int i = 0; i < imCount; ++i)
        list->Add(CommandImage(TIndex(i), ADisabled));
    return list;
}

std::unique_ptr<TImageList> CreateViewToolbarImages(bool ADisabled)
{
    // The view bar's positions: first, previous, next, last; zoom in, out, 100 %, fit; slide
    // show; colour, grey; full screen; rotate left, right; the external editor.
    static constexpr TIndex kOrder[] = {imNavFirst,   imNavPrev,     imNavNext, imNavLast,
                                        imZoomIn,     imZoomOut,     imZoom100, imZoomFit,
                                        imSlideShow,  imColour,      imGray,    imFullScreen,
                                        imRotateLeft, imRotateRight, imEdit};
    auto list = std::make_unique<TImageList>(kSize, kSize);
    // Here the position comes from kOrder and not from TIndex: position 4, counted from 0, shows
    // imZoomIn. A change to the bar's order has to be made in the table too.
    for (const TIndex index : kOrder)
        list->Add(CommandImage(index, ADisabled));
    return list;
}

std::unique_ptr<TImageList> CreateWorkerImages()
{
    auto list = std::make_unique<TImageList>(kSize, kSize);
    // The order of the colours is the order in the list: 0 red, 1 grey, 2 green.
    const QColor colours[] = {QColor(200, 50, 50), QColor(150, 150, 150), QColor(40, 160, 70)};
    for (const QColor &c : colours) {
        QImage image(kSize, kSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.darker(130), 2));
        p.setBrush(c);
        p.drawEllipse(QRectF(5, 5, 20, 20));
        // Painting is ended before the image is handed on, so the list does not receive one with
        // an active painter.
        p.end();
        list->Add(image);
    }
    return list;
}

std::unique_ptr<TImageList> CreateTreeImages()
{
    auto list = std::make_unique<TImageList>(16, 16);
    const QColor folder(230, 180, 60), edge(150, 110, 30), blue(60, 100, 170), grey(120, 120, 120);
    // The 16 here counts the pictures; the 16 in the sizes is their side in pixels.
    for (int i = 0; i < 16; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        switch (i) {
        case 0:
        case 1:
            p.setBrush(folder.darker(110));
            // Coordinates ending in .5 put a pen of width 1 exactly over one row or column of
            // pixels, which keeps the edges sharp despite antialiasing.
            p.drawRect(QRectF(1.5, 3.5, 6, 3));
            // Position 1 differs from 0 only in its lighter front.
            p.setBrush(i == 1 ? folder.lighter(115) : folder);
            p.drawRect(QRectF(1.5, 5.5, 13, 8));
            break;
        case 2: // own files: a house
            p.setPen(QPen(blue, 1));
            p.setBrush(QColor(200, 220, 245));
            p.drawPolygon(QPolygonF{QPointF(2, 8), QPointF(8, 2), QPointF(14, 8), QPointF(12.5, 8),
                                    QPointF(12.5, 14), QPointF(3.5, 14), QPointF(3.5, 8)});
            break;
        case 3: // computer
            p.setPen(QPen(grey, 1));
            p.setBrush(QColor(200, 225, 250));
            p.drawRect(QRectF(1.5, 2.5, 13, 9));
            p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
            break;
        case 4: // network
        case 7:
            p.setPen(QPen(blue, 1.5));
            p.drawLine(QPointF(8, 3), QPointF(8, 12));
            p.drawLine(QPointF(3, 12), QPointF(13, 12));
            p.setBrush(QColor(200, 220, 245));
            p.drawEllipse(QRectF(5, 1, 6, 5));
            break;
        case 10: // dates: a calendar sheet
            p.setPen(QPen(QColor(160, 60, 60), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 2.5, 13, 12));
            // The band starts at (2, 3), just inside the outline, and leaves the left and top
            // lines visible.
            p.fillRect(QRectF(2, 3, 12, 3), QColor(200, 70, 70));
            break;
        case 11: // albums: a stack of pictures
        case 12:
            p.setPen(QPen(QColor(70, 120, 70), 1));
            p.setBrush(QColor(170, 215, 170));
            p.drawRect(QRectF(4.5, 1.5, 10, 8));
            // Position 12 has a grey front sheet where 11 has a green one.
            p.setBrush(i == 12 ? QColor(230, 230, 230) : QColor(120, 190, 120));
            p.drawRect(QRectF(1.5, 5.5, 10, 8));
            break;
        case 13: // categories and keywords: a label
        case 14:
        case 15:
            p.setPen(QPen(QColor(120, 80, 150), 1));
            // Positions 13 and 14 look alike; 15 is grey.
            p.setBrush(i == 15 ? QColor(230, 230, 230) : QColor(205, 180, 230));
            p.drawPolygon(QPolygonF{QPointF(1.5, 8), QPointF(6, 3.5), QPointF(14.5, 3.5),
                                    QPointF(14.5, 12.5), QPointF(6, 12.5)});
            break;
        // Reached by positions 5, 6, 8 and 9.
        default: // drives
            p.setPen(QPen(grey, 1));
            p.setBrush(QColor(215, 215, 215));
            p.drawRect(QRectF(1.5, 5.5, 13, 6));
            p.fillRect(QRectF(11, 8, 2, 1.5), QColor(60, 170, 60));
            break;
        }
        p.end();
        list->Add(image);
    }
    return list;
}

std::unique_ptr<TImageList> CreateFilterStatusImages()
{
    auto list = std::make_unique<TImageList>(23, 22);
    for (int frame = 0; frame < 2; ++frame) {
        QImage image(23, 22, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF funnel;
        funnel << QPointF(2, 3) << QPointF(21, 3) << QPointF(13, 12) << QPointF(13, 20)
               << QPointF(10, 18) << QPointF(10, 12);
        p.setPen(Qt::NoPen);
        // Both frames have the same shape; the second is a lighter blue.
        p.setBrush(frame == 0 ? QColor(40, 70, 120) : QColor(90, 140, 210));
        p.drawPolygon(funnel);
        p.end();
        list->Add(image);
    }
    return list;
}

std::unique_ptr<TImageList> CreateFavoritImages()
{
    auto list = std::make_unique<TImageList>(22, 22);
    // normal, active, down, disabled, selected (the shown node is a favourite)
    const QColor fills[] = {QColor(255, 255, 255), QColor(255, 236, 160), QColor(240, 200, 80),
                            QColor(235, 235, 235), QColor(240, 190, 40)};
    const QColor edges[] = {QColor(120, 95, 40), QColor(150, 110, 20), QColor(120, 80, 0),
                            QColor(170, 170, 170), QColor(150, 100, 0)};
    // The index picks from fills and edges together, so a further state needs an entry in both
    // arrays and a higher bound here.
    for (int i = 0; i < 5; ++i) {
        QImage image(22, 22, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF star;
        // Ten corners, 36° apart, alternate between the radii 9.5 and 4 and so form five points.
        // The angle starts at -90°, which is up because y grows downwards: k = 0 gives (11, 2), k
        // = 1 about (13.35, 8.26).
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? 9.5 : 4.0;
            const double a = -M_PI / 2 + k * M_PI / 5;
            star << QPointF(11 + r * std::cos(a), 11.5 + r * std::sin(a));
        }
        p.setPen(QPen(edges[i], 1.2));
        p.setBrush(fills[i]);
        p.drawPolygon(star);
        p.end();
        list->Add(image);
    }
    return list;
}

} // namespace mainimages
