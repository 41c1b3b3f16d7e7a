#pragma once

// A small read-only table drawn on a raster surface: a header line with the column titles, rows
// in alternating colours, a vertical scroll bar, optionally the row under the mouse highlighted and
// a row-click event. It owns no data: every cell text comes from OnGetCellText.
//
// Two modes:
// - direct (the default): every row is one line of HeightRow pixels; the texts of the visible
//   rows are asked for at every paint, so a table of any length costs only its visible rows;
// - cached (after PreInit): the texts of all rows are fetched once, long texts are word-wrapped
//   and each row is as many lines high as its longest cell needs. Setting RowCount again drops the
//   cache and returns to direct mode.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TImage32;
class TJOVScrollbar;

using TOnGetCellText = std::function<void(TObject *aSender, int x, int y, QString &aText)>;
using TOnTableViewRowClick = std::function<void(TObject *ASender, int ARow)>;

class TJOVTableViewColumn : public TObject
{
public:
    QString Titel() const { return FTitel; }
    void SetTitel(const QString &Value) { FTitel = Value; }
    // -1: the rest of the table's width.
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

private:
    QString FTitel = QStringLiteral("Titel");
    int FWidth = 0;
};

class TJOVTableViewRow : public TObject
{
public:
    // The row's first line, counted in lines from the table's top (-1 until placed).
    int TopPos() const { return FTopPos; }
    void SetTopPos(int Value) { FTopPos = Value; }
    // The row's height in lines.
    int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int Value) { FRowHeight = Value; }
    void AddValue(const QString &AValue) { FValues.append(AValue); }
    // The text of a column; empty outside the list.
    QString Value(int AIndex) const;
    int ValueCount() const { return int(FValues.size()); }

private:
    int FTopPos = -1;
    int FRowHeight = 1;
    QStringList FValues;
};

class TJOVTableView : public TCustomPanel
{
public:
    static constexpr TColor kBackColor = 15528952;
    static constexpr TColor kEvenRowColor = 14740468;
    static constexpr TColor kOddRowColor = 15069433;
    static constexpr TColor kMouseRowColor = 11451850;
    static constexpr TColor kHeaderColor = 11253181;

    explicit TJOVTableView(QWidget *AOwner = nullptr);
    ~TJOVTableView() override;

    // Appends a column (AWidth -1: the rest of the width); does not repaint.
    void AddColumn(const QString &ATitel, int AWidth);
    int ColumnCount() const { return int(FColumns.size()); }
    TJOVTableViewColumn *Column(int AIndex) const;

    int RowCount() const { return FRowCount; }
    // Values below 0 are ignored; drops the row cache.
    void SetRowCount(int Value);
    int HeightHeader() const { return FHeightHeader; }
    void SetHeightHeader(int Value);
    int HeightRow() const { return FHeightRow; }
    void SetHeightRow(int Value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    // Fetches every row's texts once and lays the rows out with word wrapping (cached mode).
    void PreInit();
    bool Cached() const { return FCached; }
    // The cached row (nullptr in direct mode or outside the cache).
    TJOVTableViewRow *Row(int AIndex) const;

    // -1 when every line fits; else the number of lines that fit.
    int PageSize() const { return FPageSize; }
    int ScrollPosition() const;
    void SetScrollPosition(int Value);
    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    TImage32 *Surface() const { return FImage; }
    // The picture as it shows (built first when it is due).
    const TBitmap32 &Picture()
    {
        BuildStalePicture();
        return FBitmap;
    }
    // The row under the mouse (-1: none).
    int MouseOverRow() const { return FMouseOver; }
    // The visible rows [first, end).
    void VisibleRows(int &AFirst, int &AEnd) const;
    // The row at a point of the surface (-1: header or none).
    int RowAt(int Y) const;
    // In direct mode the text of the cell or column title at a point of the surface when it is
    // wider than its column (it shows cut, ending in "…"), else empty; the surface shows it as
    // its hint while the mouse is over it.
    QString CutCellText(int X, int Y);
    // With row hints on (off by default), the hint over a row of which any text shows cut holds
    // every text of the row whole, one per line, wherever the mouse is on the row; in direct mode.
    bool RowHints() const { return FRowHints; }
    void SetRowHints(bool Value) { FRowHints = Value; }
    // The hint the surface shows with the mouse at a point: the row's texts (row hints) or the
    // cut text at the point; empty when everything there shows whole.
    QString HintAt(int X, int Y);

    // Lines a text needs when wrapped into a width; a width of 0 or less needs one line per word.
    static int WrapLineCount(const TBitmap32 &ABitmap, const QString &AText, int AWidth);

    TOnGetCellText OnGetCellText;
    TOnTableViewRowClick OnRowClick;

protected:
    void Resize() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    int ColumnWidth(int AIndex) const;
    QString CellText(int ACol, int ARow);
    int LinesOfRow(TJOVTableViewRow *ARow) const;
    void LayoutRows();
    void UpdateScrollbar(int ALines);
    void LayoutChildren();
    int RowOfLine(int ALine) const;
    // Writes (or only counts, ADraw false) the text wrapped into the rectangle; returns the lines.
    static int WrapText(TBitmap32 &ABitmap, const TRect &ARect, QString AText, bool ADraw);
    void BuildPicture();
    void DrawRow(int ARow, int AY);
    void CopyPicture();
    // A table whose window is not on the screen builds its picture at its first paint or when the
    // picture is asked for.
    void Rebuild();
    void BuildStalePicture();
    void SurfaceMouseMove(int Y);
    void ShowCellHint(int X, int Y);
    void SurfaceMouseUp(int Y);
    void SurfaceMouseLeave();

    TJOVScrollbar *FScrollbar = nullptr; // child
    TImage32 *FImage = nullptr;          // child
    bool FPictureStale = false;          // built at the first paint or when asked for
    TBitmap32 FBitmap;
    std::vector<std::unique_ptr<TJOVTableViewColumn>> FColumns;
    std::vector<std::unique_ptr<TJOVTableViewRow>> FRows;
    bool FCached = false;
    int FHeightHeader = 20;
    int FHeightRow = 25;
    int FRowCount = 0;
    int FLines = 0; // lines the scroll bar was computed for
    int FPageSize = -1;
    bool FRowSelect = false;
    bool FRowHints = false;
    int FMouseOver = -1;
};
