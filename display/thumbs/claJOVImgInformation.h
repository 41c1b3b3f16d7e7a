#pragma once

// The shooting data and computed values of one image as rows of caption and value in a scroll
// box, with an empty 40-pixel strip at the left. Filled from an image data object or from a list
// item, whichever was set last.
//
// Thread contract: main thread only.

#include "claPanel.h"
#include "uJOVTypes.h"

#include <memory>

class TJOVDLData;
class TJOVDLDataListItem;
class TJOVFormatData;
class TJOVImgInformationItem;
class TJOVLanguage;
class TJOVScrollBox;
class TJOVScrollBoxPanel;
class TJOVShapePanel;

class TJOVImgInformation : public TCustomPanel
{
public:
    static constexpr TColor kOddRowColor = 15069433;
    static constexpr TColor kEvenRowColor = 14740468;

    explicit TJOVImgInformation(QWidget *AOwner = nullptr);
    ~TJOVImgInformation() override;

    // Appends a row of that kind, coloured by its position, and lays the rows out.
    TJOVImgInformationItem *AddItem(TImgInformationTyp ATyp);
    int ItemCount() const;
    TJOVImgInformationItem *Item(int AIndex) const;

    TJOVDLData *Data() const { return FData; }
    // Clears DataListItem, stores the image data (not owned) and refreshes.
    void SetData(TJOVDLData *Value);
    TJOVDLDataListItem *DataListItem() const { return FDataListItem; }
    // Clears Data, stores the item (not owned) and refreshes.
    void SetDataListItem(TJOVDLDataListItem *Value);
    // Every row gets its value text, when the shown object carries both EXIF and computed values.
    void UpdateData();

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);

    TJOVScrollBox *Box() const { return FBoxItems; }
    TJOVScrollBoxPanel *BoxPanel() const { return FBoxItemsPanel; }

protected:
    void Resize() override;

private:
    void LayoutRows();

    TJOVShapePanel *FPanButtons = nullptr;        // child control
    TCustomPanel *FPanClient = nullptr;           // child control
    TJOVScrollBox *FBoxItems = nullptr;           // child control
    TJOVScrollBoxPanel *FBoxItemsPanel = nullptr; // child control of the box; owns the rows
    TJOVDLData *FData = nullptr;                  // not owned
    TJOVDLDataListItem *FDataListItem = nullptr;  // not owned
    std::unique_ptr<TJOVFormatData> FFormatData;
    TJOVLanguage *FLanguage = nullptr; // not owned
};
