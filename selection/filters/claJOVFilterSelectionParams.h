#pragma once

// The parameter editors of the filter rows, one per filter kind. Every editor fires OnChange when
// the user changes a value; the row then unticks itself and calls ChangeValues with its filter
// item, which gives the item a new ident, unchecks it and writes the editor's values into it (an
// item of another kind is left alone). ReInit puts the editor back to its defaults when its row is
// reset. Editors whose defaults are values (ranges, dates, the title, the keywords) report the
// reset through OnChange, so the row's item takes the defaults; the lists (camera, owner) and the
// star pickers only clear what they show and fire nothing, so the row's (now unticked) item keeps
// its last values until the user picks again. An editor fixes its own height; OnHeightChange tells
// the row when that height changes.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"
#include "uFormat.h"

class TComboBox;
class TEdit;
class TJOVDLDB;
class TJOVDLFilterItem;
class TJOVDLQuery;
class TJOVDateTimePicker;
class TJOVDualTrackbar;
class TJOVDualTrackbarFocalLength;
class TJOVDualTrackbarISOSpeed;
class TJOVDualTrackbarImageSize;
class TJOVImageRatingSingleStarImage;
class TJOVKeywordFilterView;
class TJOVLanguage;
class TImageList;
class TLabel;
class TSpeedButton;

class TJOVFilterSelectionParams : public TJOVShapePanel
{
public:
    explicit TJOVFilterSelectionParams(QWidget *AOwner = nullptr);

    TJOVLanguage *Language() const { return FLanguage; }
    virtual void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; } // not owned
    TJOVDLQuery *Query() const { return FQuery; }
    virtual void SetQuery(TJOVDLQuery *Value) { FQuery = Value; } // not owned
    TImageList *Images() const { return FImages; }
    virtual void SetImages(TImageList *Value) { FImages = Value; } // not owned

    // A new ident and Checked false; the editors then write their values.
    virtual void ChangeValues(TJOVDLFilterItem *AItem);
    virtual void ReInit() = 0;

    TNotifyEvent OnChange;
    TNotifyEvent OnHeightChange;

protected:
    void DoChange();

private:
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLQuery *FQuery = nullptr;     // not owned
    TImageList *FImages = nullptr;     // not owned
};

class TJOVFilterSelectionParamsImageSize : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsImageSize(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVDualTrackbarImageSize *Selector() const { return FImageSize; }

protected:
    void Resize() override;

private:
    TJOVDualTrackbarImageSize *FImageSize = nullptr; // child control
};

class TJOVFilterSelectionParamsFocalLength : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsFocalLength(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVDualTrackbarFocalLength *Selector() const { return FFocalLength; }

protected:
    void Resize() override;

private:
    TJOVDualTrackbarFocalLength *FFocalLength = nullptr; // child control
};

class TJOVFilterSelectionParamsISOSpeed : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsISOSpeed(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVDualTrackbarISOSpeed *Selector() const { return FISOSpeed; }

protected:
    void Resize() override;

private:
    TJOVDualTrackbarISOSpeed *FISOSpeed = nullptr; // child control
};

// Shooting date: a period (year, month or day) and a start and an end date.
class TJOVFilterSelectionParamsShootingDate : public TJOVFilterSelectionParams
{
public:
    enum TPeriod { pYear, pMonth, pDay };

    explicit TJOVFilterSelectionParamsShootingDate(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;

    TPeriod Period() const { return FPeriod; }
    void SetPeriod(TPeriod Value);
    // Dates as the user sets them; each keeps the other on its side and fires OnChange.
    void SetDateStart(TDateTime Value);
    void SetDateEnd(TDateTime Value);
    TDateTime DateStart() const;
    TDateTime DateEnd() const;
    // The first and last moment the filter item gets for the period and dates.
    TDateTime FilterStart() const;
    TDateTime FilterEnd() const;

protected:
    void Resize() override;

private:
    void StartChanged();
    void EndChanged();

    TSpeedButton *FYear = nullptr;            // child control
    TSpeedButton *FMonth = nullptr;           // child control
    TSpeedButton *FDay = nullptr;             // child control
    TJOVDateTimePicker *FDateStart = nullptr; // child control
    TJOVDateTimePicker *FDateEnd = nullptr;   // child control
    TLabel *FLabel = nullptr;                 // child control
    TPeriod FPeriod = pDay;
    bool FSetting = false;
};

// Camera or owner: a drop-down list filled from the catalogue when it takes the focus.
class TJOVFilterSelectionParamsList : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsList(QWidget *AOwner = nullptr);
    void ReInit() override;
    TComboBox *Combo() const { return FCombo; }
    // Asks the catalogue for the entries (on the catalogue query's read thread) and refills the
    // list when they arrive; the entry the user had picked stays picked when the catalogue still
    // has it. The list keeps its entries meanwhile.
    void Refill();

protected:
    // Reads the entries from the catalogue; runs on the read thread (raises on failure).
    using TEntriesReader = void (*)(TJOVDLDB *ADB, QStringList &AEntries);
    virtual TEntriesReader CatalogueEntries() const = 0;
    void Resize() override;

private:
    TComboBox *FCombo = nullptr; // child control
};

class TJOVFilterSelectionParamsKamera : public TJOVFilterSelectionParamsList
{
public:
    // Between maker and model in an entry; shows as " - ".
    static const QString kSeparator;
    using TJOVFilterSelectionParamsList::TJOVFilterSelectionParamsList;
    void ChangeValues(TJOVDLFilterItem *AItem) override;

protected:
    TEntriesReader CatalogueEntries() const override;
};

class TJOVFilterSelectionParamsOwner : public TJOVFilterSelectionParamsList
{
public:
    using TJOVFilterSelectionParamsList::TJOVFilterSelectionParamsList;
    void ChangeValues(TJOVDLFilterItem *AItem) override;

protected:
    TEntriesReader CatalogueEntries() const override;
};

class TJOVFilterSelectionParamsImageTitel : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsImageTitel(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TEdit *Edit() const { return FTitel; }

protected:
    void Resize() override;

private:
    TEdit *FTitel = nullptr; // child control
    bool FSetting = false;
};

class TJOVFilterSelectionParamsKeywords : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsKeywords(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *Value) override;
    // The keyword view's line symbols.
    void SetImages(TImageList *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVKeywordFilterView *View() const { return FKeywordView; }

protected:
    void Resize() override;

private:
    TJOVKeywordFilterView *FKeywordView = nullptr; // child control
};

class TJOVFilterSelectionParamsRating : public TJOVFilterSelectionParams
{
public:
    TJOVFilterSelectionParamsRating(QWidget *AOwner, bool AAuto);
    void SetLanguage(TJOVLanguage *Value) override;
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVImageRatingSingleStarImage *Picker() const { return FStarImage; }

private:
    TJOVImageRatingSingleStarImage *FStarImage = nullptr; // child control
    bool FAuto;
};

class TJOVFilterSelectionParamsRatingMan : public TJOVFilterSelectionParamsRating
{
public:
    explicit TJOVFilterSelectionParamsRatingMan(QWidget *AOwner = nullptr)
        : TJOVFilterSelectionParamsRating(AOwner, false)
    {}
};

class TJOVFilterSelectionParamsRatingAuto : public TJOVFilterSelectionParamsRating
{
public:
    explicit TJOVFilterSelectionParamsRatingAuto(QWidget *AOwner = nullptr)
        : TJOVFilterSelectionParamsRating(AOwner, true)
    {}
};

class TJOVFilterSelectionParamsAverageLightness : public TJOVFilterSelectionParams
{
public:
    explicit TJOVFilterSelectionParamsAverageLightness(QWidget *AOwner = nullptr);
    void ChangeValues(TJOVDLFilterItem *AItem) override;
    void ReInit() override;
    TJOVDualTrackbar *Trackbar() const { return FTrackbar; }

protected:
    void Resize() override;

private:
    TJOVDualTrackbar *FTrackbar = nullptr; // child control
};
