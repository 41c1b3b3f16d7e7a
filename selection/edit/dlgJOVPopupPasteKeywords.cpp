/*
 * Shows a frameless table whose cells are read from a keyword buffer each time they are asked for;
 * nothing is copied into the popup. SetBuffer only stores the pointer, so UpdateBuffer has to
 * follow it, and follow each later change in the number of sets, to bring the row count up to
 * date. The columns exist only after SetLanguage was called with a language. A click runs from the
 * table through RowClick to the owner's handler and then closes the popup.
 */
#include "dlgJOVPopupPasteKeywords.h"

#include "cJOVDLKeywordList.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgJOVPopupModifyKeyword.h"

namespace {

constexpr int kTextKeptKeywords = 503;
constexpr int kTextKeywordsColumn = 504;

constexpr int kWidth = 586;
constexpr int kHeight = 218;

} // namespace

TfrmJOVPopupPasteKeywords::TfrmJOVPopupPasteKeywords(QWidget *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(kWidth);
    SetClientHeight(kHeight);

    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetColor(15528952);
    FPanClient->SetBorder(1);
    FPanClient->SetBorderColor(10132122);
    FPanClient->SetBounds(0, 0, kWidth, kHeight);
    FLblCaption = new TLabel(FPanClient);
    FLblCaption->SetBounds(8, 8, kWidth - 16, 16);
    FPanData = new TJOVShapePanel(FPanClient);
    FPanData->SetBorder(1);
    FPanData->SetBounds(8, 30, 569, 179);
    FDataTable = new TJOVTableView(FPanData);
    FDataTable->SetHeightHeader(25);
    FDataTable->SetHeightRow(20);
    FDataTable->SetRowSelect(true);
    FDataTable->SetBounds(1, 1, 567, 177);
    FDataTable->OnGetCellText = [this](TObject *, int x, int y, QString &AText) {
        AText = CellText(x, y);
    };
    FDataTable->OnRowClick = [this](TObject *, int ARow) { RowClick(ARow); };

    // The test keeps a deactivation that arrives while the popup is already hidden from closing it
    // again.
    OnDeactivate = [this](TObject *) {
        if (Visible())
            Close();
    };
}

TfrmJOVPopupPasteKeywords::~TfrmJOVPopupPasteKeywords() = default;

void TfrmJOVPopupPasteKeywords::SetLanguage(TJOVLanguage *AValue)
{
    FLanguage = AValue;
    if (!AValue)
        return;
    FLblCaption->SetCaption(AValue->Text(kTextKeptKeywords));
    // The columns are made once; a later language only renames them.
    if (FDataTable->ColumnCount() == 0) {
        // CellText relies on this order: column 0 holds the number, column 1 the keywords.
        FDataTable->AddColumn(QString(), 30);
        FDataTable->AddColumn(AValue->Text(kTextKeywordsColumn), -1);
    } else {
        FDataTable->Column(1)->SetTitel(AValue->Text(kTextKeywordsColumn));
    }
    FDataTable->PreInit();
}

QString TfrmJOVPopupPasteKeywords::CellText(int ACol, int ARow) const
{
    // The table's row count can be older than the buffer, so a row past the end gives an empty
    // text.
    if (!FBuffer || ARow < 0 || ARow >= int(FBuffer->size()))
        return QString();
    // Rows count from 0 but are shown from 1: row 0 reads "1".
    if (ACol == 0)
        return QString::number(ARow + 1);
    if (ACol == 1)
        return (*FBuffer)[std::size_t(ARow)]->Values();
    return QString();
}

void TfrmJOVPopupPasteKeywords::UpdateBuffer()
{
    FDataTable->SetRowCount(FBuffer ? int(FBuffer->size()) : 0);
    FDataTable->PreInit();
}

void TfrmJOVPopupPasteKeywords::Popup(int X, int Y)
{
    const QPoint at = JOVKeepInsideDesktop(QPoint(X, Y), QSize(Width(), Height()));
    ShowAt(at.x(), at.y());
}

void TfrmJOVPopupPasteKeywords::RowClick(int ARow)
{
    // The handler gets the table's row index, one less than the number shown in that row.
    if (OnAddKeywords)
        OnAddKeywords(this, ARow);
    Close();
}
