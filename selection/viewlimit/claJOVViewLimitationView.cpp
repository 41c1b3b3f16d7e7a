#include "claJOVViewLimitationView.h"

#include "claButtons.h"
#include "claException.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVScrollboxScrollbar.h"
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
    FBtnAdd = new TSpeedButton(FPanButtons);
    FBtnAdd->SetFlat(true);
    FBtnAdd->SetBounds(4, 4, 36, 36);
    FBtnAdd->SetShowHint(true);
    TBitmap32 glyph;
    JOVViewLimitationImages()->ViewImages.GetBitmap(0, glyph);
    FBtnAdd->SetGlyph(glyph);
    FBtnAdd->OnClick = [this](TObject *) { AddItem(); };
    FPanBorder = new TJOVShapePanel(this);
    FPanBorder->SetColor(14344679);
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(1);
    FBoxItems = new TJOVScrollBox(FPanClient);
    FBoxItems->SetBorderStyle(bsNone);
    FBoxPanel = new TJOVScrollBoxPanel(FBoxItems);
    FBoxPanel->SetColor(15528952);
    FBoxItems->SetControlPanel(FBoxPanel);
    EnableAdd();
    Resize();
}

TJOVViewLimitationView::~TJOVViewLimitationView() = default;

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
    FBtnAdd->SetEnabled(FQuery && FOptionen);
}

std::vector<TJOVViewLimitationViewItem *> TJOVViewLimitationView::Items() const
{
    std::vector<TJOVViewLimitationViewItem *> rows;
    for (QObject *child : FBoxPanel->children())
        if (auto *row = dynamic_cast<TJOVViewLimitationViewItem *>(child))
            if (row->Visible())
                rows.push_back(row);
    return rows;
}

TJOVViewLimitationViewItem *TJOVViewLimitationView::AddItem()
{
    auto *row = new TJOVViewLimitationViewItem(FBoxPanel, FOptionen, FQuery);
    row->SetLanguage(FLanguage);
    row->OnChangeItem = [this](TObject *) { Restack(); };
    row->SetVisible(true);
    Restack();
    if (FBoxItems->VertScrollBar())
        FBoxItems->ScrollInView(row);
    return row;
}

void TJOVViewLimitationView::ClearData()
{
    std::vector<TJOVViewLimitationViewItem *> rows;
    for (QObject *child : FBoxPanel->children())
        if (auto *row = dynamic_cast<TJOVViewLimitationViewItem *>(child))
            rows.push_back(row);
    for (TJOVViewLimitationViewItem *row : rows)
        delete row;
}

void TJOVViewLimitationView::Restack()
{
    int top = 0;
    const int width = FBoxItems->BoxClientWidth();
    for (TJOVViewLimitationViewItem *row : Items()) {
        row->SetBounds(0, top, width, row->Height());
        top += row->Height();
    }
    FBoxPanel->SetHeight(std::max(top, FBoxItems->BoxClientHeight()));
    FBoxItems->UpdateScrollBars();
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
    if (written > 0)
        AText = JOVDLWriteXMLText(root);
}

void TJOVViewLimitationView::ImportXML(const QString &AText, int &AConnectMode)
{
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
    AConnectMode = root->Attribute(FXML.ConnectMode()) == FXML.ConnectModeAnd() ? 0 : 1;
    if (const TJOVDLXMLElement *elemente = root->FindChild(FXML.Elemente())) {
        try {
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
    if (!FPanClient)
        return;
    FPanButtons->SetBounds(0, 0, 44, Height());
    FPanBorder->SetBounds(44, 0, 3, Height());
    FPanClient->SetBounds(47, 0, std::max(0, Width() - 47), Height());
    FBoxItems->SetBounds(1, 1, std::max(0, FPanClient->Width() - 2),
                         std::max(0, FPanClient->Height() - 2));
    Restack();
}
