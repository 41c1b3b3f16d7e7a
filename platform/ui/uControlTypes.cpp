/*
 * Translates the controls' own key codes, shift states, colours, rectangles, cursors and fonts to
 * Qt's types, some of them in both directions. Both key lookups handle letters, digits and
 * function keys by arithmetic and search one shared table for the rest. InstallUIDefaults builds
 * the application's font and palette with the same font and colour translations that other callers
 * use.
 */
#include "uControlTypes.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTextDocument>

#include <iterator>

namespace {

struct KeyPair
{
    int qt;
    int vk;
};

// Several Qt keys share one code, and QtKeyOf takes the first match, so the order counts: VK_TAB
// gives Qt::Key_Tab, not Key_Backtab, and VK_RETURN gives Key_Return, not Key_Enter.
const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},        {Qt::Key_Minus, VK_SUBTRACT}, {Qt::Key_Slash, VK_DIVIDE},
};

} // namespace

// Shift with the left button gives 1 | 8 = 9. ssDouble is not set here, since neither argument
// tells of a double click.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

int VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same character codes
    // Both ranges are contiguous, so the offset carries over: Qt::Key_F5 gives 0x70 + 4 = 0x74.
    // F13 and above fall through to 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyPair &k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int QtKeyOf(int virtualKey)
{
    // Upper-case letters only: a lower-case 'p' is 0x70, which is the code of VK_F1.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    for (const KeyPair &k : kKeys)
        if (k.vk == virtualKey)
            return k.qt;
    return Qt::Key_unknown;
}

QColor QColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QRect QRectOf(const TRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect TRectOf(const QRect &r)
{
    // Goes by width and height because QRect::right() is x + width - 1, one less than the edge.
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

Qt::CursorShape QtCursorOf(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    // Also takes crDefault, crArrow and numbers without a constant.
    default:
        return Qt::ArrowCursor;
    }
}

QFont QFontOf(const TFont32 &f)
{
    QFont font(f.Name);
    // Qt accepts only pixel sizes above 0, hence the lower bound of 1.
    font.setPixelSize(std::max(1, f.PixelHeight()));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

TFont32 DefaultFont()
{
    return TFont32{};
}

QString GetShortHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "Open|Opens a file" gives "Open"; a hint that starts with the bar gives an empty text.
    return bar < 0 ? hint : hint.left(bar);
}

QString PlainToolTip(const QString &text)
{
    // Plain text must go out unescaped, or "A & B" would show as "A &amp; B".
    if (text.isEmpty() || !Qt::mightBeRichText(text))
        return text;
    // Rich text that shows the characters as typed, line breaks and blanks kept.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void InstallUIDefaults()
{
    // An unavailable style yields null, and the current one then stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setFont(QFontOf(DefaultFont()));

    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, TColor c) {
        // Fills the active, inactive and disabled groups alike.
        p.setColor(QPalette::All, role, QColorOf(c));
    };
    set(QPalette::Window, clBtnFace);
    set(QPalette::WindowText, clWindowText);
    set(QPalette::Base, clWindow);
    set(QPalette::AlternateBase, clBtnFace);
    set(QPalette::Text, clWindowText);
    set(QPalette::Button, clBtnFace);
    set(QPalette::ButtonText, clBtnText);
    set(QPalette::Highlight, clHighlight);
    set(QPalette::HighlightedText, clHighlightText);
    set(QPalette::ToolTipBase, clInfoBk);
    set(QPalette::ToolTipText, clInfoText);
    set(QPalette::Light, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight);
    set(QPalette::Mid, clBtnShadow);
    set(QPalette::Dark, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow);
    set(QPalette::PlaceholderText, clGrayText);
    // The grey for disabled text has to follow the calls above, which would otherwise overwrite it
    // with the normal text colours.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColorOf(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::Text, QColorOf(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColorOf(clGrayText));
    QApplication::setPalette(p);
}
