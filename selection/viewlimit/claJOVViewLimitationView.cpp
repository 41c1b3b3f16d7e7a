/*
 * Lets the user build a list of criteria and turns it into XML text and back. The criterion stack
 * holds the rows; the add button and ImportXML both create them through AddItem, which gives each
 * row the current options, query and language. GenerateXML asks the rows to write themselves and
 * skips the invalid ones. Options and query have to be set before the add button can be used.
 */
#include "claJOVViewLimitationView.h"

#include "claButtons.h"
#include "claException.h"
#include "claJOVCriterionRow.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVViewLimitationImages.h"
#include "claJOVViewLimitationViewItem.h"
#include "claTrace.h"
#include "uFreeUtilities.h"
#include "uJOVDLXMLDocument.h"

namespace {
const char *const kModul = "Mureth.bpl";
}

TJOVViewLimitationView::TJOVViewLimitationView(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(0);
    SetColor(14344679);
    FPanButtons = new TJOVShapePanel(this);
    FPanButtons->SetBorder(1);
    TBitmap32 glyph;
    JOVViewLimitationImages()->ViewImages.GetBitmap(0, glyph);
    FBtnAdd = JOVCreateAddRowButton(FPanButtons, glyph, [this] { AddItem(); });
    FPanBorder = new TJOVShapePanel(this);
    FPanBorder->SetColor(14344679);
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(1);
    FRows = std::make_unique<TJOVCriterionStack>(FPanClient);
    EnableAdd();
    Resize();
}

TJOVViewLimitationView::~TJOVViewLimitationView() = default;

// A row refills its kind chooser here and loses its chosen kind, so set the language before
// importing.
void TJOVViewLimitationView::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    for (TJOVViewLimitationViewItem *row : Items())
        row->SetLanguage(Value);
}

void TJOVViewLimitationView::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    EnableAdd();
}

void TJOVViewLimitationView::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    EnableAdd();
}

void TJOVViewLimitationView::EnableAdd()
{
    // A row gets both pointers when it is created, so adding stays off until both are set.
    FBtnAdd->SetEnabled(FQuery && FOptionen);
}

std::vector<TJOVViewLimitationViewItem *> TJOVViewLimitationView::Items() const
{
    return FRows->RowsAs<TJOVViewLimitationViewItem>();
}

TJOVViewLimitationViewItem *TJOVViewLimitationView::AddItem()
{
    // Rows keep the options and query they were created with; a later SetQuery reaches only new
    // rows.
    auto *row = new TJOVViewLimitationViewItem(FRows->Panel(), FOptionen, FQuery);
    // The kind list has to be filled before an import can choose a kind in this row.
    row->SetLanguage(FLanguage);
    FRows->Add(row);
    return row;
}

void TJOVViewLimitationView::ClearData()
{
    FRows->Clear();
}

void TJOVViewLimitationView::Restack()
{
    FRows->Restack();
}

void TJOVViewLimitationView::GenerateXML(QString &AText, int AConnectMode) const
{
    const std::vector<TJOVViewLimitationViewItem *> rows = Items();
    if (rows.empty())
        return;
    TJOVDLXMLElement root(FXML.Root());
    if (AConnectMode == 0)
        root.SetAttribute(FXML.ConnectMode(), FXML.ConnectModeAnd());
    else if (AConnectMode == 1)
        root.SetAttribute(FXML.ConnectMode(), FXML.ConnectModeOr());
    TJOVDLXMLElement *elemente = root.AddChild(FXML.Elemente());
    int written = 0;
    for (TJOVViewLimitationViewItem *row : rows)
        if (row->GenerateXML(FXML, elemente))
            ++written;
    // The root is built locally and replaces AText only when a row was written, so rows without a
    // valid criterion leave the caller's text alone.
    if (written > 0)
        AText = JOVDLWriteXMLText(root);
}

void TJOVViewLimitationView::ImportXML(const QString &AText, int &AConnectMode)
{
    // The old rows go first, so empty or unreadable text also leaves an empty list.
    ClearData();
    if (AText.isEmpty())
        return;
    std::unique_ptr<TJOVDLXMLElement> root;
    try {
        root = JOVDLParseXML(AText);
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(kModul, QStringLiteral("TJOVViewLimitationView.ImportXML"), e);
        return;
    }
    if (!root || root->Name() != FXML.Root() || !root->HasAttribute(FXML.ConnectMode()))
        return;
    // A value other than the "and" word counts as "or".
    AConnectMode = root->Attribute(FXML.ConnectMode()) == FXML.ConnectModeAnd() ? 0 : 1;
    if (const TJOVDLXMLElement *elemente = root->FindChild(FXML.Elemente())) {
        try {
            // The row is in the list before it reads its node, so when a node throws, its
            // half-read row stays as well.
            for (int i = 0; i < elemente->ChildCount(); ++i)
                AddItem()->ImportXML(FXML, elemente->Child(i));
        } catch (const std::exception &e) {
            GlobalTrace()->OnException(kModul, QStringLiteral("TJOVViewLimitationView.ImportXML"),
                                       e);
        }
    }
    Restack();
}

void TJOVViewLimitationView::Resize()
{
    TJOVShapePanel::Resize();
    // The stack is made late in the constructor; earlier resizes have nothing to arrange.
    if (!FRows)
        return;
    // The strip takes 44 pixels and the gap 3, which leaves the list to start at 47.
    FPanButtons->SetBounds(0, 0, 44, Height());
    FPanBorder->SetBounds(44, 0, 3, Height());
    FPanClient->SetBounds(47, 0, std::max(0, Width() - 47), Height());
    FRows->Box()->SetBounds(1, 1, std::max(0, FPanClient->Width() - 2),
                            std::max(0, FPanClient->Height() - 2));
    Restack();
}
