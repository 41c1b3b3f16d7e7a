/*
 * Shows rows of text under a fixed header and works in two modes. After SetRowCount each row is
 * one line high and its texts are asked from OnGetCellText whenever they are needed; after PreInit
 * the texts are stored in FRows, wrapped, and a row may take several lines. The scrollbar counts
 * lines in both modes, and FPageSize is -1 while everything fits. Rebuild draws the picture into
 * FBitmap and copies it to the image; while the control is not visible it only marks the picture
 * stale, and the image's next paint catches up. Columns, row count and the text handler must be in
 * place before PreInit.
 */
#include "claJOVTableView.h"

#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "uControlTypes.h"

#include <algorithm>
#include <cmath>

namespace {
// Room a cell's text leaves at the sides of its column: texts start 2 pixels in and keep 2 pixels
// to the next column; titles start 3 pixels in and keep 3.
constexpr int kCellPadding = 4;
constexpr int kTitlePadding = 6;
} // namespace

// A row may hold fewer values than there are columns, for example when a column was added after
// PreInit; the missing cells read as empty.
QString TJOVTableViewRow::Value(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FValues.size())
        return QString();
    return FValues.at(AIndex);
}

TJOVTableView::TJOVTableView(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentColor(false);
    SetColor(kBackColor);

    FScrollbar = new TJOVScrollbar(this);
    FScrollbar->SetKind(sbVertical);
    FScrollbar->SetTabStop(false);
    FScrollbar->SetParams(0, 0, 1);
    FScrollbar->SetMax(1);
    FScrollbar->SetSmallChange(1);
    FScrollbar->SetLargeChange(5);
    // Scrolling moves no pixels: each change of position draws the whole picture again.
    FScrollbar->OnChange = [this](TObject *) { Rebuild(); };
    FScrollbar->Hide();

    FImage = new TImage32(this);
    FImage->SetBounds(1, 1, std::max(0, Width() - 2), std::max(0, Height() - 2));
    FImage->OnBeforePaint = [this](TObject *) { BuildStalePicture(); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        ShowCellHint(X, Y);
        SurfaceMouseMove(Y);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int, int Y,
                               TCustomLayer *) {
        if (Button == mbLeft)
            SurfaceMouseUp(Y);
    };
    FImage->OnMouseLeave = [this](TObject *) { SurfaceMouseLeave(); };
    // The image covers the control and gets the wheel first, so it is passed on to the control's
    // own handling.
    FImage->OnMouseWheel = [this](TObject *, TShiftState Shift, int WheelDelta, TPoint MousePos,
                                  bool &Handled) {
        Handled = DoMouseWheel(Shift, WheelDelta, MousePos);
    };
    LayoutChildren();
}

TJOVTableView::~TJOVTableView() = default;

// Neither redraws nor fills the cache. Add columns before SetRowCount or PreInit, which do. A
// width of -1 stands for the room the other columns leave.
void TJOVTableView::AddColumn(const QString &ATitel, int AWidth)
{
    auto column = std::make_unique<TJOVTableViewColumn>();
    column->SetTitel(ATitel);
    column->SetWidth(AWidth);
    FColumns.push_back(std::move(column));
}

TJOVTableViewColumn *TJOVTableView::Column(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FColumns.size()))
        return nullptr;
    return FColumns[size_t(AIndex)].get();
}

// Rows exist only after PreInit; before it, and again after SetRowCount, the result is null.
TJOVTableViewRow *TJOVTableView::Row(int AIndex) const
{
    if (!FCached || AIndex < 0 || AIndex >= int(FRows.size()))
        return nullptr;
    return FRows[size_t(AIndex)].get();
}

// Drops the stored texts and goes back to one line per row, so PreInit has to be called again for
// wrapped rows. A negative count is ignored and keeps the cache. The highlight is cleared when its
// row no longer exists.
void TJOVTableView::SetRowCount(int Value)
{
    if (Value < 0)
        return;
    FRows.clear();
    FCached = false;
    FRowCount = Value;
    if (FMouseOver >= FRowCount)
        FMouseOver = -1;
    UpdateScrollbar(FRowCount);
    Rebuild();
}

void TJOVTableView::SetHeightHeader(int Value)
{
    FHeightHeader = std::max(0, Value);
    Rebuild();
}

// The lower bound of 1 matters because line counts and mouse rows are found by dividing by this
// height.
void TJOVTableView::SetHeightRow(int Value)
{
    FHeightRow = std::max(1, Value);
    Rebuild();
}

// The highlight is cleared because mouse moves are no longer followed once selection is off, and
// it would stay on its row.
void TJOVTableView::SetRowSelect(bool Value)
{
    FRowSelect = Value;
    FMouseOver = -1;
    Rebuild();
}

// A width of -1 gives the surface width less all positive widths: 300 pixels with columns of 80,
// 120 and -1 leave 100. Such a column belongs last, where this equals the rest of the width that
// drawing gives it. The result can be zero or negative when the fixed columns fill the surface,
// which WrapText allows for.
int TJOVTableView::ColumnWidth(int AIndex) const
{
    const int w = FColumns[size_t(AIndex)]->Width();
    if (w != -1)
        return w;
    // Before the bitmap has a size, the image's width stands in for it.
    int rest = FBitmap.Empty() ? FImage->Width() : FBitmap.Width();
    for (const auto &c : FColumns)
        if (c->Width() > 0)
            rest -= c->Width();
    return rest;
}

QString TJOVTableView::CellText(int ACol, int ARow)
{
    QString text;
    if (OnGetCellText)
        OnGetCellText(this, ACol, ARow, text);
    return text;
}

// Breaks the text at blanks, puts as many whole words on each line as fit, and returns the number
// of lines, at least 1. The same code measures and draws, so a count made with ADraw false matches
// the lines drawn into a rectangle of the same width. If "aa bb" fits but "aa bb cc" does not, the
// first line takes 6 characters including the blank and "cc" makes the second line.
int TJOVTableView::WrapText(TBitmap32 &ABitmap, const TRect &ARect, QString AText, bool ADraw)
{
    const int width = ARect.Width();
    // A column without room shows nothing of its text and takes one line.
    if (width <= 0)
        return 1;
    const int textHeight = ABitmap.TextHeight(QStringLiteral("Wg"));
    int lines = 0;
    while (!AText.isEmpty()) {
        int take = -1;
        int from = 0;
        for (;;) {
            const int blank = AText.indexOf(QLatin1Char(' '), from);
            const int end = blank < 0 ? int(AText.size()) : blank + 1;
            // The candidate is measured without its trailing blank, so a word that just fits is
            // not pushed to the next line by the blank after it.
            if (ABitmap.TextWidth(AText.left(end).trimmed()) > width)
                break;
            take = end;
            if (blank < 0)
                break;
            from = blank + 1;
        }
        // Not even the first word fits. It is taken whole and runs over the edge; taking nothing
        // would leave the text unchanged and the loop would never end.
        if (take <= 0) {
            const int blank = AText.indexOf(QLatin1Char(' '));
            take = blank < 0 ? int(AText.size()) : blank + 1;
        }
        if (ADraw)
            ABitmap.Textout(ARect.Left, ARect.Top + lines * textHeight, AText.left(take));
        AText.remove(0, take);
        ++lines;
    }
    return std::max(1, lines);
}

// WrapText needs a bitmap it may write to, so a scratch one with the same font does the measuring.
int TJOVTableView::WrapLineCount(const TBitmap32 &ABitmap, const QString &AText, int AWidth)
{
    TBitmap32 measure;
    measure.SetFont(ABitmap.Font());
    return WrapText(measure, Rect(0, 0, AWidth, 1), AText, false);
}

// The row is as high as its tallest cell. Texts narrower than the column skip the costlier
// wrapping.
int TJOVTableView::LinesOfRow(TJOVTableViewRow *ARow) const
{
    int lines = 1;
    for (int c = 0; c < int(FColumns.size()); ++c) {
        const int w = ColumnWidth(c);
        const QString text = ARow->Value(c);
        if (FBitmap.TextWidth(text) < w)
            continue;
        lines = std::max(lines, WrapLineCount(FBitmap, text, w));
    }
    return lines;
}

// Positions and heights are in lines, not pixels: rows of 1, 3 and 2 lines start at 0, 1 and 4 and
// give FLines = 6. Has to run again whenever the column widths change, since wrapping depends on
// them.
void TJOVTableView::LayoutRows()
{
    int top = 0;
    for (auto &row : FRows) {
        row->SetRowHeight(LinesOfRow(row.get()));
        row->SetTopPos(top);
        top += row->RowHeight();
    }
    FLines = top;
}

// Asks for each cell once and keeps the texts; later changes in the data show only after another
// PreInit or after SetRowCount.
void TJOVTableView::PreInit()
{
    FRows.clear();
    FRows.reserve(size_t(FRowCount));
    for (int y = 0; y < FRowCount; ++y) {
        auto row = std::make_unique<TJOVTableViewRow>();
        for (int x = 0; x < int(FColumns.size()); ++x)
            row->AddValue(CellText(x, y));
        FRows.push_back(std::move(row));
    }
    // Set before the scrollbar is updated, because a change of its position can trigger a redraw,
    // which must already use the stored rows. The layout comes before that too, as it supplies the
    // line total.
    FCached = true;
    LayoutRows();
    UpdateScrollbar(FLines);
    Rebuild();
}

// Without a page size everything is visible and the scrollbar's own position does not count.
int TJOVTableView::ScrollPosition() const
{
    return FPageSize == -1 ? 0 : FScrollbar->Position();
}

void TJOVTableView::SetScrollPosition(int Value)
{
    if (FPageSize != -1)
        FScrollbar->SetPosition(Value);
}

// Takes the row count in the plain mode and the line total in the cached one. A height of 221 with
// a header of 21 and rows of 20 holds 10 lines; with 25 lines the bar appears, and a position of
// 20 is drawn back to 15. When everything fits, the bar is hidden and the position returns to 0.
// Callers finish with Rebuild, since showing or hiding the bar resizes the bitmaps.
void TJOVTableView::UpdateScrollbar(int ALines)
{
    FLines = ALines;
    const int n = ALines;
    FScrollbar->SetMax(std::max(1, n));
    const int v = FHeightRow > 0 ? (FBitmap.Height() - FHeightHeader) / FHeightRow : 0;
    if (v > 0 && v < n) {
        FPageSize = v;
        FScrollbar->SetPageSize(v);
        // The last lines stay at the bottom: no position shows empty space below them.
        if (n < FScrollbar->Position() + v)
            FScrollbar->SetPosition(std::max(0, n - v));
        if (!FScrollbar->Visible()) {
            FScrollbar->Show();
            LayoutChildren();
        }
    } else {
        FPageSize = -1;
        FScrollbar->SetPosition(0);
        if (FScrollbar->Visible()) {
            FScrollbar->Hide();
            LayoutChildren();
        }
    }
}

// The scrollbar is placed first because the surface takes its width and height from it. With the
// bar hidden the surface uses the full width. FBitmap and the image's bitmap are kept at the same
// size.
void TJOVTableView::LayoutChildren()
{
    const int barWidth = FScrollbar->Width();
    FScrollbar->SetBounds(Width() - barWidth + 1, 1, barWidth, std::max(0, Height() - 1));
    const int surfaceWidth = FScrollbar->Visible() ? FScrollbar->Left() - 1 : Width();
    FImage->SetBounds(0, 0, std::max(0, surfaceWidth), FScrollbar->Height());
    if (FBitmap.Width() != FImage->Width() || FBitmap.Height() != FImage->Height()) {
        FBitmap.SetSize(FImage->Width(), FImage->Height());
        FImage->Bitmap().SetSize(FImage->Width(), FImage->Height());
    }
}

// The children may not exist yet when the first resize arrives. A new width changes how cached
// texts wrap, so those rows are laid out before the scrollbar gets their total; plain rows stay
// one line each.
void TJOVTableView::Resize()
{
    if (FImage && FScrollbar) {
        LayoutChildren();
        if (FCached) {
            LayoutRows();
            UpdateScrollbar(FLines);
        } else {
            UpdateScrollbar(FRowCount);
        }
        Rebuild();
    }
    TCustomPanel::Resize();
}

// One wheel notch is 120 units and moves 3 lines, so a delta of 240 scrolls up by 6. When there is
// nothing to scroll, the wheel goes to the inherited handling.
bool TJOVTableView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (FPageSize == -1)
        return TCustomPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    SetScrollPosition(ScrollPosition() - WheelDelta / 120 * 3);
    return true;
}

int TJOVTableView::RowOfLine(int ALine) const
{
    for (int r = 0; r < int(FRows.size()); ++r) {
        const TJOVTableViewRow *row = FRows[size_t(r)].get();
        if (ALine >= row->TopPos() && ALine <= row->TopPos() + row->RowHeight())
            return r;
    }
    return 0;
}

// AEnd is exclusive. In the plain mode lines and rows are the same, and one extra line is included
// for the row cut off at the bottom: position 5, a page of 10 and 25 rows give rows 5 to 15, so
// AEnd is 16. In the cached mode the line range is translated into rows.
void TJOVTableView::VisibleRows(int &AFirst, int &AEnd) const
{
    if (FPageSize == -1) {
        AFirst = 0;
        AEnd = FCached ? int(FRows.size()) : FRowCount;
        return;
    }
    const int pos = FScrollbar->Position();
    const int total = FCached ? FLines : FRowCount;
    const int endLine = std::min(pos + FPageSize + 1, total);
    if (!FCached) {
        AFirst = pos;
        AEnd = endLine;
        return;
    }
    AFirst = RowOfLine(pos);
    AEnd = std::min(int(FRows.size()), RowOfLine(std::max(pos, endLine - 1)) + 1);
}

int TJOVTableView::RowAt(int Y) const
{
    if (Y <= FHeightHeader || FHeightRow <= 0)
        return -1;
    const int line = int(std::trunc(double(Y - FHeightHeader) / FHeightRow)) + ScrollPosition();
    if (FCached) {
        const int total = FLines;
        if (line >= total)
            return -1;
        return RowOfLine(line);
    }
    return line < FRowCount ? line : -1;
}

// Paints one row at height AY, which may lie above the header's lower edge for a partly scrolled
// row. The highlight colour takes precedence over the alternating row colours.
void TJOVTableView::DrawRow(int ARow, int AY)
{
    const TJOVTableViewRow *cached = nullptr;
    int lines = 1;
    if (FCached) {
        if (ARow >= 0 && ARow < int(FRows.size())) {
            cached = FRows[size_t(ARow)].get();
            lines = cached->RowHeight();
        }
    }
    const TColor back = ARow == FMouseOver ? kMouseRowColor
                        : (ARow % 2 == 1)  ? kOddRowColor
                                           : kEvenRowColor;
    const int textHeight = FBitmap.TextHeight(QStringLiteral("Wg"));
    int x = 0;
    for (int c = 0; c < int(FColumns.size()); ++c) {
        const int width = FColumns[size_t(c)]->Width() == -1 ? FBitmap.Width() - x : ColumnWidth(c);
        QString text;
        if (FCached)
            text = cached ? cached->Value(c) : QStringLiteral("Fehler");
        else
            text = CellText(c, ARow);
        // The fill starts one pixel inside the cell, so the background shows through as the lines
        // between cells.
        FBitmap.FillRectS(x + 1, AY + 1, x + width - 1, AY + lines * FHeightRow - 1, Color32(back));
        if (FCached) {
            const TRect area = Rect(x + 2, AY, x + width, AY + lines * FHeightRow);
            // Counted first and drawn second, because centring needs the number of lines: a row of
            // 3 lines at 20 pixels and a text of 2 lines at 13 leave 60 - 26 = 34, so the text
            // starts 17 pixels down.
            const int counted = WrapText(FBitmap, area, text, false);
            TRect drawArea = area;
            drawArea.Top = AY + (lines * FHeightRow - textHeight * counted) / 2;
            WrapText(FBitmap, drawArea, text, true);
        } else {
            // A text wider than its cell ends in "…"; the cell's hint shows it whole.
            TRect area = Rect(x + 2, AY + (FHeightRow - textHeight) / 2, x + width - 2,
                              AY + (FHeightRow - textHeight) / 2 + textHeight);
            FBitmap.Textout(area, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, text);
        }
        x += width;
    }
}

// Draws the rows first and the header last, all into FBitmap; nothing reaches the screen until the
// bitmap is copied to the image.
void TJOVTableView::BuildPicture()
{
    if (FBitmap.Empty())
        return;
    FBitmap.ResetClipRect();
    FBitmap.Clear(Color32(kBackColor));
    TFont32 font = Font();
    font.Bold = false;
    FBitmap.SetFont(font);
    const int textHeight = FBitmap.TextHeight(QStringLiteral("Wg"));
    if (FRowCount == 0) {
        FBitmap.FillRectS(1, FHeightHeader + 1, FBitmap.Width() - 1, FHeightHeader + FHeightRow - 1,
                          Color32(kEvenRowColor));
        FBitmap.Textout(2, FHeightHeader + (FHeightRow - textHeight) / 2,
                        QStringLiteral("keine Einträge"));
    } else {
        int first = 0;
        int end = 0;
        VisibleRows(first, end);
        int y = FHeightHeader;
        if (FCached && first >= 0 && first < int(FRows.size()))
            y = FHeightHeader - (ScrollPosition() - FRows[size_t(first)]->TopPos()) * FHeightRow;
        for (int r = first; r < end && y < FBitmap.Height(); ++r) {
            DrawRow(r, y);
            const int lines = FCached && r < int(FRows.size()) ? FRows[size_t(r)]->RowHeight() : 1;
            y += lines * FHeightRow;
        }
    }
    // The header goes over the rows, so that a partly scrolled row slides under it.
    FBitmap.FillRectS(0, 0, FBitmap.Width(), FHeightHeader - 1, Color32(kBackColor));
    font.Bold = true;
    FBitmap.SetFont(font);
    const int headerTextHeight = FBitmap.TextHeight(QStringLiteral("Wg"));
    int x = 0;
    for (int c = 0; c < int(FColumns.size()); ++c) {
        const int width = FColumns[size_t(c)]->Width() == -1 ? FBitmap.Width() - x : ColumnWidth(c);
        FBitmap.FillRectS(x + 1, 1, x + width - 1, FHeightHeader - 1, Color32(kHeaderColor));
        TRect area = Rect(x + 3, (FHeightHeader - headerTextHeight) / 2, x + width - 3,
                          (FHeightHeader - headerTextHeight) / 2 + headerTextHeight);
        FBitmap.Textout(area, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                        FColumns[size_t(c)]->Titel());
        x += width;
    }
    // The regular font has to be back in the bitmap, because row heights and cut texts are
    // measured with it between two pictures.
    font.Bold = false;
    FBitmap.SetFont(font);
}

// The copy is enclosed in an update block and then reported as changed, so that the image repaints
// with the new pixels.
void TJOVTableView::CopyPicture()
{
    if (FBitmap.Empty())
        return;
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FBitmap);
    FImage->Changed();
    FImage->EndUpdate();
}

// Changes to content, size, highlight and scroll position come together here. While the control is
// not visible no drawing is done, however many changes arrive.
void TJOVTableView::Rebuild()
{
    if (!isVisible()) {
        // Rows are measured in the bitmap's font: it is the one a built picture leaves.
        if (!FBitmap.Empty()) {
            TFont32 font = Font();
            font.Bold = false;
            FBitmap.SetFont(font);
        }
        FPictureStale = true;
        return;
    }
    FPictureStale = false;
    BuildPicture();
    CopyPicture();
}

// Does nothing when the picture is current, so ordinary paints cost no drawing.
void TJOVTableView::BuildStalePicture()
{
    if (!FPictureStale)
        return;
    FPictureStale = false;
    BuildPicture();
    // At the surface's paint: it shows the pixels it is given without being told to paint again.
    if (!FBitmap.Empty())
        FImage->Bitmap().Assign(FBitmap);
}

// Returns the full text of the cell or title under the point if it is too wide, otherwise an empty
// string. In a column of 80 pixels a cell text of 77 counts as cut and one of 76 does not. Cached
// rows wrap their texts, so that mode gives no hint, for titles either.
QString TJOVTableView::CutCellText(int X, int Y)
{
    if (FCached || Y < 0)
        return QString();
    const bool header = Y < FHeightHeader;
    const int row = header ? -1 : RowAt(Y);
    if (!header && (row < 0 || row >= FRowCount))
        return QString();
    int left = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int width = ColumnWidth(c);
        if (X >= left && X < left + width) {
            if (!header) {
                const QString text = CellText(c, row);
                return FBitmap.TextWidth(text) > width - kCellPadding ? text : QString();
            }
            // Titles are measured in the bold font they are drawn in.
            TBitmap32 measure;
            TFont32 font = Font();
            font.Bold = true;
            measure.SetFont(font);
            const QString title = FColumns[size_t(c)]->Titel();
            return measure.TextWidth(title) > width - kTitlePadding ? title : QString();
        }
        left += width;
    }
    return QString();
}

// With row hints on, one cut cell is enough to show all non-empty cells of the row, one below the
// other. The header, the cached mode and points below the last row fall back to the single-cell
// rule.
QString TJOVTableView::HintAt(int X, int Y)
{
    const int row = FRowHints && !FCached && Y >= FHeightHeader ? RowAt(Y) : -1;
    if (row < 0 || row >= FRowCount)
        return CutCellText(X, Y);
    QStringList texts;
    bool cut = false;
    for (int c = 0; c < ColumnCount(); ++c) {
        const QString text = CellText(c, row);
        if (text.isEmpty())
            continue;
        texts << text;
        cut = cut || FBitmap.TextWidth(text) > ColumnWidth(c) - kCellPadding;
    }
    return cut ? texts.join(QLatin1Char('\n')) : QString();
}

void TJOVTableView::ShowCellHint(int X, int Y)
{
    // A text wider than its cell shows whole as the hint.
    const QString hint = HintAt(X, Y);
    // The hint is touched only when its text changes, not on each mouse move within the same cell.
    if (hint != FImage->Hint()) {
        FImage->SetDataHint(hint);
        FImage->SetShowHint(!hint.isEmpty());
    }
}

// Redraws only when the mouse reaches another row. Over the header or below the rows the row is
// -1, which removes the highlight.
void TJOVTableView::SurfaceMouseMove(int Y)
{
    if (!FRowSelect || FRowCount <= 0)
        return;
    const int row = RowAt(Y);
    if (row != FMouseOver) {
        FMouseOver = row;
        Rebuild();
    }
}

// The row under the mouse at release counts; where the button was pressed is not checked. Without
// row selection no click is reported.
void TJOVTableView::SurfaceMouseUp(int Y)
{
    if (!FRowSelect || FRowCount <= 0)
        return;
    const int row = RowAt(Y);
    if (row >= 0 && row < FRowCount && OnRowClick)
        OnRowClick(this, row);
}

// No further move arrives once the mouse is outside, so the highlight has to be removed here.
void TJOVTableView::SurfaceMouseLeave()
{
    if (!FRowSelect)
        return;
    if (FMouseOver != -1) {
        FMouseOver = -1;
        Rebuild();
    }
}
