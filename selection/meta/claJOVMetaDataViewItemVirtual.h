#pragma once

// The criteria of a meta album, one editor panel per kind. Each writes the value children of one
// "element" of the meta-album description and reads them back by position (first child, second
// child, ...), whatever the children are called:
//
//   id kind            controls                             children
//    0 ShootingDate    from/to date and time pickers        mindate, maxdate
//    1 ExposureTime    two lists of the options' values     minexposuretime, maxexposuretime
//    2 Aperture        two lists of the options' values     minaperture, maxaperture
//    3 FocalLength     two slide combos 1..500 mm           minfocallength, maxfocallength
//    4 ISOSpeed        two lists of the options' values     minisospeed, maxisospeed
//    5 Model           the catalogue's camera models        manufakturer, model
//    6 FilenameMatch   pattern and case switch              filenamematch, filenamematchcase
//    7 Owner           the catalogue's users                owner
//    8 ExposureRating  two slide combos 0..100 %, two boxes min/max, over-, underexposure
//    9 Lightness       lightness and tolerance (from a JPEG) lightness, tolerance
//   10 TonalCoverage   two slide combos 0..100 %            mintonal, maxtonal
//
// Reading raises when a child is missing (EJOVDLXMLError) or its text does not convert
// (EConvertError); the criteria view then leaves the whole criterion out and says so.
//
// Thread contract: main thread only (the lightness item reads its picked file on a thread, see
// there).

#include "claJOVCameraModelChoice.h"
#include "claJOVShapePanel.h"
#include "uFormat.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TCheckBox;
class TComboBox;
class TEdit;
class TFileLooks;
struct TLookFailure;
class TBitmap32;
class TButton;
class TJOVDateTimePicker;
class TJOVDLMetaXMLDeskription;
class TJOVDLQuery;
class TJOVDLXMLElement;
class TJOVLanguage;
class TJOVOptionen;
class TJOVOptionenDataJOV;
class TJOVSlideCombo;
class TLabel;
class TStringList;
class TZQRastol;

// The five characters between maker and model in the camera-model list.
QString JOVMetaKameraSeparator();

class TJOVMetaDataViewItemVirtual : public TJOVShapePanel
{
public:
    TJOVMetaDataViewItemVirtual(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);

    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    // Texts, layout, lists and default values.
    virtual void SetLanguage(TJOVLanguage *Value);
    TJOVOptionen *Optionen() const { return FOptionen; }
    TJOVDLQuery *DLQueryDB() const { return FDLQueryDB; }

    // Appends the kind's value children to ANode.
    virtual void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const;
    // Reads them from ANode by position; raises as said above.
    virtual void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode);

    TNotifyEvent OnHeightChange;

protected:
    // The text of child AIndex; raises EJOVDLXMLError when there is no such child.
    static QString ChildText(const TJOVDLXMLElement *ANode, int AIndex);
    // One line from x 4: each label vertically centred, each control AGap px right of the one
    // before it.
    void PlaceInLine(const std::vector<QWidget *> &AControls, int AGap = 4);

    TZQRastol *FRastol = nullptr;      // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen;           // not owned
    TJOVDLQuery *FDLQueryDB;           // not owned
};

// Creates the editor of kind id 0 to 10 (nullptr for any other id).
TJOVMetaDataViewItemVirtual *
JOVCreateMetaDataViewItem(int AID, QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);

// ---- 0 shooting date

class TJOVMetaDataViewItemShootingDate : public TJOVMetaDataViewItemVirtual
{
public:
    TJOVMetaDataViewItemShootingDate(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;

    // Date of the date picker plus time of day of the time picker.
    TDateTime MinValue() const;
    TDateTime MaxValue() const;
    void SetMinValue(TDateTime AValue);
    void SetMaxValue(TDateTime AValue);
    TJOVDateTimePicker *MinDate() const { return FMinDate; }
    TJOVDateTimePicker *MaxDate() const { return FMaxDate; }

protected:
    void Resize() override;

private:
    void Layout();

    TLabel *FMinDateLabel = nullptr;
    TJOVDateTimePicker *FMinDate = nullptr;
    TJOVDateTimePicker *FMinTime = nullptr;
    TLabel *FMaxDateLabel = nullptr;
    TJOVDateTimePicker *FMaxDate = nullptr;
    TJOVDateTimePicker *FMaxTime = nullptr;
};

// ---- 1, 2, 4: two lists of the options' value list ("caption|value")

class TJOVMetaDataViewItemValueList : public TJOVMetaDataViewItemVirtual
{
public:
    struct Kind
    {
        int ListWidth;
        // The options' value list.
        TStringList *(TJOVOptionenDataJOV::*Values)() const;
        // The "from" label's text; the "to" label's follows it.
        int MinText;
        QString (TJOVDLMetaXMLDeskription::*MinName)() const;
        QString (TJOVDLMetaXMLDeskription::*MaxName)() const;
    };
    TJOVMetaDataViewItemValueList(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
                                  const Kind &AKind);
    void SetLanguage(TJOVLanguage *Value) override;
    // Both list values, or "-1" for both when either bound is not chosen.
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    // "-1" leaves a list as it is; another value selects the last entry not above it.
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;

    // The position of the last entry whose value is not above AText; -1 without options, for a
    // text that is not a number, or below the first value.
    int ConvertValueToItemIndex(const QString &AText) const;
    TComboBox *MinBox() const { return FMin; }
    TComboBox *MaxBox() const { return FMax; }

private:
    TStringList *ValueList() const;
    QString ValueOf(int AIndex) const;

    const Kind FKind;
    TLabel *FMinLabel = nullptr;
    TComboBox *FMin = nullptr;
    TLabel *FMaxLabel = nullptr;
    TComboBox *FMax = nullptr;
};

class TJOVMetaDataViewItemExposureTime : public TJOVMetaDataViewItemValueList
{
public:
    TJOVMetaDataViewItemExposureTime(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
};

class TJOVMetaDataViewItemAperture : public TJOVMetaDataViewItemValueList
{
public:
    TJOVMetaDataViewItemAperture(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
};

class TJOVMetaDataViewItemISOSpeed : public TJOVMetaDataViewItemValueList
{
public:
    TJOVMetaDataViewItemISOSpeed(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
};

// ---- 3, 8, 10: a range of two slide combos, from and to, that never cross

class TJOVMetaDataViewItemSlideRange : public TJOVMetaDataViewItemVirtual
{
public:
    struct Kind
    {
        int Height;
        int ComboWidth;
        const char *Unit;
        int Low, High;              // the combos' range
        int DefaultMin, DefaultMax; // the values a new editor shows
        int PresetFirst, PresetStep, PresetCount;
        // The "from" label's text; the "to" label's follows it, and the text after the range
        // (only with TextAfter) follows that.
        int FromText;
        bool TextAfter;
        QString (TJOVDLMetaXMLDeskription::*MinName)() const;
        QString (TJOVDLMetaXMLDeskription::*MaxName)() const;
    };
    TJOVMetaDataViewItemSlideRange(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
                                   const Kind &AKind);
    // Texts, presets and default values; the labels and combos in one line.
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;
    TJOVSlideCombo *MinCombo() const { return FMin; }
    TJOVSlideCombo *MaxCombo() const { return FMax; }

protected:
    // The range's two values as the first two children hold them; raises as said above.
    static std::pair<int, int> ReadRange(const TJOVDLXMLElement *ANode);
    // The labels and combos, the text after them last (without it nullptr).
    std::vector<QWidget *> LineControls() const;
    TLabel *AfterLabel() const { return FAfterLabel; }

private:
    const Kind FKind;
    TLabel *FFromLabel = nullptr;
    TJOVSlideCombo *FMin = nullptr;
    TLabel *FToLabel = nullptr;
    TJOVSlideCombo *FMax = nullptr;
    TLabel *FAfterLabel = nullptr;
};

class TJOVMetaDataViewItemFocalLength : public TJOVMetaDataViewItemSlideRange
{
public:
    TJOVMetaDataViewItemFocalLength(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    TJOVSlideCombo *MinFocalLength() const { return MinCombo(); }
    TJOVSlideCombo *MaxFocalLength() const { return MaxCombo(); }
};

class TJOVMetaDataViewItemTonalCoverage : public TJOVMetaDataViewItemSlideRange
{
public:
    TJOVMetaDataViewItemTonalCoverage(QWidget *AOwner, TJOVOptionen *AOptionen,
                                      TJOVDLQuery *AQuery);
    TJOVSlideCombo *MinCoverage() const { return MinCombo(); }
    TJOVSlideCombo *MaxCoverage() const { return MaxCombo(); }
};

// The range in one line at the top, and under it which badly exposed pictures count (at least
// one of the two boxes stays ticked).
class TJOVMetaDataViewItemExposureRating : public TJOVMetaDataViewItemSlideRange
{
public:
    TJOVMetaDataViewItemExposureRating(QWidget *AOwner, TJOVOptionen *AOptionen,
                                       TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;
    TJOVSlideCombo *MinRating() const { return MinCombo(); }
    TJOVSlideCombo *MaxRating() const { return MaxCombo(); }
    TCheckBox *OverExposure() const { return FOverExposure; }
    TCheckBox *UnderExposure() const { return FUnderExposure; }

private:
    TCheckBox *FOverExposure = nullptr;
    TCheckBox *FUnderExposure = nullptr;
};

// ---- 9 lightness

// The picked file is read and decoded in a watched look (claFileLook.h), so that a file on a mount
// that does not answer (a share whose server went away, a stopped FUSE program), or a huge one,
// never holds the window. A file that answers within a moment is measured at once, as if read
// here; otherwise the button stays disabled until the answer comes, which then sets the values, or
// until the bound has passed, when the user is told once that the file does not answer and the
// values stay; while that look hangs, a further pick of the file is told so at once. Only the
// latest pick counts; an answer that comes after the item has gone, or after its bound, is
// dropped. The lightness itself is measured on the main thread, with the image functions the item
// was given.
class TJOVMetaDataViewItemLightness : public TJOVMetaDataViewItemVirtual
{
public:
    TJOVMetaDataViewItemLightness(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    // Answers still on their way are dropped; looks that hang are left to themselves.
    ~TJOVMetaDataViewItemLightness() override;
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;

    // The button: asks for a JPEG and takes its average lightness (tolerance 32), as
    // LightnessFromFile.
    void OnBtnFromImageClick();
    // The same for a given file, as said above; a file that cannot be read or decoded gives an
    // error box when its answer comes and changes nothing.
    void LightnessFromFile(const QString &AFileName);
    // Whether the answer of the latest pick is awaited (the button is disabled meanwhile).
    bool Busy() const { return FBusy; }
    // The picture the lightness is measured on: the file decoded at the first scale whose half
    // height is not above 500 pixels (at most 1/8), then resampled to 500 pixels high. Raises for
    // a file that cannot be read or decoded. Any thread.
    static void LoadMeasurePicture(const QString &AFileName, TBitmap32 &APicture,
                                   int *ADecodedHeight = nullptr);

    TJOVSlideCombo *Lightness() const { return FLightness; }
    TJOVSlideCombo *Tolerance() const { return FTolerance; }
    TButton *BtnFromImage() const { return FBtnFromImage; }

    // For tests: how the looks run, and the bound.
    TFileLooks &Looks() { return *FLooks; }
    void SetAnswerBoundMs(int AMs) { FAnswerBoundMs = AMs; }
    // Whether the look at AFileName outlasted its bound and has not come back.
    static bool Hanging(const QString &AFileName);

private:
    struct TMeasured;
    void ShowError(int AIndex);
    void TellNotAnswering(const QString &AFileName, const TLookFailure &AFailure);
    void SetBusy(bool AValue);
    // Main thread: the answer of the latest pick.
    void Measured(TMeasured &AAnswer);

    TLabel *FLightnessLabel = nullptr;
    TJOVSlideCombo *FLightness = nullptr;
    TLabel *FToleranceLabel = nullptr;
    TJOVSlideCombo *FTolerance = nullptr;
    TButton *FBtnFromImage = nullptr;
    int FAnswerBoundMs;
    bool FBusy = false;
    // Last, so that it goes first: answers still on their way are dropped with it.
    std::unique_ptr<TFileLooks> FLooks;
};

// ---- 5, 7: catalogue lists

class TJOVMetaDataViewItemModel : public TJOVMetaDataViewItemVirtual
{
public:
    TJOVMetaDataViewItemModel(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    // Maker and model of the chosen entry; both empty when none is chosen.
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;
    // The camera list, each entry maker + separator + model; shown without the separator's
    // control characters.
    void SetEntries(const QStringList &AEntries);
    // The chosen entry (maker + separator + model), empty for none.
    QString Entry() const;
    TComboBox *Model() const { return FModel; }

private:
    TLabel *FModelLabel = nullptr;
    TComboBox *FModel = nullptr;
    TJOVCameraModelChoice FModels{nullptr};
};

class TJOVMetaDataViewItemOwner : public TJOVMetaDataViewItemVirtual
{
public:
    TJOVMetaDataViewItemOwner(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    // Selects the user of that name; a name not in the list is still shown and written back.
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;
    TComboBox *Owner() const { return FOwner; }

private:
    TLabel *FOwnerLabel = nullptr;
    TComboBox *FOwner = nullptr;
};

// ---- 6 file name

class TJOVMetaDataViewItemFilenameMatch : public TJOVMetaDataViewItemVirtual
{
public:
    TJOVMetaDataViewItemFilenameMatch(QWidget *AOwner, TJOVOptionen *AOptionen,
                                      TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    void GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *ANode) const override;
    void ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode) override;
    TEdit *Match() const { return FEdtMatch; }
    TCheckBox *CaseSensitive() const { return FChxCase; }

private:
    TLabel *FLblMatch = nullptr;
    TEdit *FEdtMatch = nullptr;
    TLabel *FLblCase = nullptr;
    TCheckBox *FChxCase = nullptr;
    TLabel *FLblInfo = nullptr;
};
