/*
 * Builds a scrolling list of rows and fills each with one formatted value of the current image.
 * AddItem creates the rows, SetData or SetDataListItem picks the source, and UpdateData goes by
 * each row's kind to choose the field that the format object turns into text. The two source
 * pointers are not set together, as each setter clears the other. Set the language before adding
 * rows, because a row takes its kind and caption only with a language.
 */
#include "claJOVImgInformation.h"

#include "cJOVDLData.h"
#include "cJOVDLDataListItem.h"
#include "claJOVFormatData.h"
#include "claJOVImgInformationItem.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVScrollboxScrollbar.h"
#include "claJOVShapePanel.h"

#include <algorithm>

TJOVImgInformation::TJOVImgInformation(QWidget *AOwner)
    : TCustomPanel(AOwner), FFormatData(std::make_unique<TJOVFormatData>())
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FPanButtons = new TJOVShapePanel(this);
    FPanButtons->SetBorder(1);
    FPanClient = new TCustomPanel(this);
    FPanClient->SetBevelOuter(bvNone);
    FPanClient->SetBevelInner(bvNone);
    FBoxItems = new TJOVScrollBox(FPanClient);
    FBoxItems->HorzScrollBar()->SetActive(false);
    FBoxItemsPanel = new TJOVScrollBoxPanel(FBoxItems);
    FBoxItems->SetControlPanel(FBoxItemsPanel);
    // Resize places the children, so it runs last, once they all exist.
    Resize();
}

// Defined here because destroying the unique_ptr needs the full TJOVFormatData, which the header
// only declares.
TJOVImgInformation::~TJOVImgInformation() = default;

// The new row gets its caption here; its value comes with the next UpdateData.
TJOVImgInformationItem *TJOVImgInformation::AddItem(TImgInformationTyp ATyp)
{
    auto *row = new TJOVImgInformationItem(FBoxItemsPanel);
    // The language has to come before SetItemTyp, which returns early without one; the row would
    // then stay iitNone and UpdateData would pass it over.
    row->SetLanguage(FLanguage);
    row->SetItemColor(ItemCount() % 2 == 1 ? kOddRowColor : kEvenRowColor);
    row->SetItemTyp(ATyp);
    row->SetAlign(alTop);
    LayoutRows();
    return row;
}

int TJOVImgInformation::ItemCount() const
{
    return FBoxItemsPanel->ControlCount();
}

TJOVImgInformationItem *TJOVImgInformation::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ItemCount())
        return nullptr;
    // A control of another class on the panel gives null too, so callers check the result even for
    // a valid index.
    return dynamic_cast<TJOVImgInformationItem *>(FBoxItemsPanel->Controls(AIndex));
}

// Only the pointer is kept, so the object must stay alive until another source or null is set.
void TJOVImgInformation::SetData(TJOVDLData *Value)
{
    FDataListItem = nullptr;
    FData = Value;
    UpdateData();
}

void TJOVImgInformation::SetDataListItem(TJOVDLDataListItem *Value)
{
    FData = nullptr;
    FDataListItem = Value;
    UpdateData();
}

// Hands the language on for later use; texts already shown change only when the kind or the value
// is set again.
void TJOVImgInformation::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FFormatData->SetLanguage(Value);
    for (int i = 0; i < ItemCount(); ++i)
        if (TJOVImgInformationItem *row = Item(i))
            row->SetLanguage(Value);
}

void TJOVImgInformation::UpdateData()
{
    const TJOVDLExifData *exif = nullptr;
    const TJOVDLCalcData *calc = nullptr;
    if (FDataListItem) {
        exif = FDataListItem->ExifData();
        calc = FDataListItem->CalcData();
    } else if (FData) {
        exif = FData->ExifData();
        calc = FData->CalcData();
    }
    // Both parts must be present before a row is touched; otherwise the rows keep the texts they
    // have.
    if (!exif || !calc)
        return;
    const TJOVFormatData &f = *FFormatData;
    for (int i = 0; i < ItemCount(); ++i) {
        TJOVImgInformationItem *row = Item(i);
        if (!row)
            continue;
        QString text;
        switch (row->ItemTyp()) {
        case iitNone:
            // This continues the loop over the rows, so a row without a kind keeps its value;
            // leaving the switch by break would write the empty text into it.
            continue;
        case iitExifShootingDate:
            text = f.FormatExifShootingDate(exif->ShootingDate());
            break;
        case iitExifModellHersteller:
            text = f.FormatExifManufacturerModell(exif->Manufacturer(), exif->Modell());
            break;
        case iitExifExposureTime:
            text = f.FormatExifExposureTime(exif->ExposureTime());
            break;
        case iitExifFNumber:
            text = f.FormatExifFNumber(exif->FNumber());
            break;
        case iitExifIsoSpeed:
            text = f.FormatExifIsoSpeed(exif->IsoSpeed());
            break;
        case iitExifSubjectDistance:
            text = f.FormatExifSubjectDistance(exif->SubjectDistance());
            break;
        case iitExifFocalLength:
            text = f.FormatExifFocalLength(exif->FocalLength());
            break;
        case iitExifGPSLatitude:
            text = f.FormatExifGPSLatitude(exif->GPSLatitude());
            break;
        case iitExifGPSLongitude:
            text = f.FormatExifGPSLongitude(exif->GPSLongitude());
            break;
        case iitExifGPSAltitude:
            text = f.FormatExifGPSAltitude(exif->GPSAltitude());
            break;
        case iitCalcAverageLightness:
            text = f.FormatCalcAverageLightness(calc->AverageLightness());
            break;
        case iitCalcExposureRating:
            text = f.FormatCalcExpsureRating(calc->ExposureRating());
            break;
        case iitCalcTonalCoverage:
            text = f.FormatCalcTonalCoverage(calc->TonalCoverage());
            break;
        }
        row->SetItemValue(text);
    }
}

void TJOVImgInformation::LayoutRows()
{
    // The rows take their places first, so that the scroll bars are worked out from the new
    // arrangement.
    FBoxItemsPanel->Realign();
    FBoxItems->UpdateScrollBars();
}

void TJOVImgInformation::Resize()
{
    TCustomPanel::Resize();
    // FBoxItems is made after the strip and the client panel, so testing it covers the three
    // controls placed below.
    if (!FBoxItems)
        return;
    FPanButtons->SetBounds(0, 0, 40, Height());
    // At a width of 300 the client gets 260 and the box 257; below 40 the maximum keeps the width
    // at 0 instead of negative.
    FPanClient->SetBounds(40, 0, std::max(0, Width() - 40), Height());
    FBoxItems->SetBounds(3, 0, std::max(0, FPanClient->Width() - 3), FPanClient->Height());
    LayoutRows();
}
