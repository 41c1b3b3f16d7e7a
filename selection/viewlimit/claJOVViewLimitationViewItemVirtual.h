#pragma once

// The criteria of a view limitation, one panel per kind: a label, an operator (the first operator
// of the kind or its negation) and the value control. Each criterion writes its part of an
// "element" of the view-limitation document and reads it back.
//
//   kind          operators              value
//   imagesize     between / notbetween   range of image sizes (pixel counts in the document)
//   focallength   between / notbetween   range of focal lengths in millimetres
//   kamera        equal / notequal       maker and model from the catalogue's list
//   owner         equal / notequal       a user of the catalogue
//   imagetitel    like / notlike         a title pattern, exactly as typed
//   ratingman     equal / notequal       manual rating stars 1 to 5
//   ratingauto    equal / notequal       automatic rating stars 1 to 5
//
// Thread contract: main thread only.

#include "claJOVCameraModelChoice.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "claJOVShapePanel.h"

#include <functional>

class TComboBox;
class TEdit;
class TJOVDLQuery;
class TJOVDLViewLimatationXMLDeskription;
class TJOVDLXMLElement;
class TJOVDualTrackbarLog;
class TJOVLanguage;
class TJOVOptionen;
class TLabel;

// The five characters between maker and model in the camera list.
QString JOVViewLimitationKameraSeparator();

class TJOVViewLimitationViewItemVirtual : public TJOVShapePanel
{
public:
    TJOVViewLimitationViewItemVirtual(QWidget *AOwner, TJOVOptionen *AOptionen,
                                      TJOVDLQuery *AQuery);

    TJOVLanguage *Language() const { return FLanguage; }
    virtual void SetLanguage(TJOVLanguage *Value);
    TJOVOptionen *Optionen() const { return FOptionen; }
    TJOVDLQuery *Query() const { return FQuery; }

    virtual bool IsValid() const { return false; }
    // Adds "filtertyp" and the value children to AElement.
    virtual void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                             TJOVDLXMLElement *AElement) const = 0;
    // Reads them from AElement (only when "filtertyp" is present). A star text that is neither a
    // Boolean word nor a number raises EConvertError.
    virtual void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                           const TJOVDLXMLElement *AElement) = 0;

    TComboBox *OperatorBox() const { return FOperator; }
    TLabel *Label() const { return FLabel; }

    TNotifyEvent OnHeightChange;

protected:
    void Resize() override;
    // The value control placed right of the operator box.
    virtual QWidget *ValueControl() const = 0;
    virtual int ValueGap() const { return 4; }
    virtual int LabelText() const = 0;
    // Index of the first operator's text; the negation's follows it.
    virtual int OperatorText() const = 0;
    QString OperatorName(const TJOVDLViewLimatationXMLDeskription &AXML) const;
    // Reads "filtertyp"; false when the element has none.
    bool ImportOperator(const TJOVDLViewLimatationXMLDeskription &AXML,
                        const TJOVDLXMLElement *AElement);
    virtual QString FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const = 0;
    virtual QString NegatedOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const = 0;
    QString Text(int AIndex) const;
    void Place();

    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen;           // not owned
    TJOVDLQuery *FQuery;               // not owned
    TLabel *FLabel = nullptr;          // child control
    TComboBox *FOperator = nullptr;    // child control
};

// Creates the criterion of kind id 0 to 6 (nullptr for any other id).
TJOVViewLimitationViewItemVirtual *JOVCreateViewLimitationViewItem(int AID, QWidget *AOwner,
                                                                   TJOVOptionen *AOptionen,
                                                                   TJOVDLQuery *AQuery);

// Image size and focal length: a range on a dual trackbar. The document holds the range's ends
// times a factor (pixel counts for the image size in units of 100,000).
class TJOVViewLimitationViewItemRange : public TJOVViewLimitationViewItemVirtual
{
public:
    struct Kind
    {
        bool ImageSize; // the image-size trackbar, else the focal-length one
        int LabelText;  // the label's language text
        int ResetMin;   // the range a new criterion or an unreadable end leaves
        int ResetMax;
        int Factor; // document value = trackbar value * Factor
        QString (TJOVDLViewLimatationXMLDeskription::*MinName)() const;
        QString (TJOVDLViewLimatationXMLDeskription::*MaxName)() const;
    };
    TJOVViewLimitationViewItemRange(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
                                    const Kind &AKind);
    void SetLanguage(TJOVLanguage *Value) override;
    bool IsValid() const override { return true; }
    void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElement) const override;
    // Reads both ends; a value that is not an integer resets the range.
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                   const TJOVDLXMLElement *AElement) override;
    TJOVDualTrackbarLog *Trackbar() const { return FTrackbar; }

protected:
    QWidget *ValueControl() const override;
    int ValueGap() const override { return 8; }
    int LabelText() const override { return FKind.LabelText; }
    int OperatorText() const override { return 527; }
    QString FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;
    QString NegatedOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;

private:
    void ResetRange();

    const Kind FKind;
    TJOVDualTrackbarLog *FTrackbar = nullptr; // child control
};

class TJOVViewLimitationViewItemImageSize : public TJOVViewLimitationViewItemRange
{
public:
    TJOVViewLimitationViewItemImageSize(QWidget *AOwner, TJOVOptionen *AOptionen,
                                        TJOVDLQuery *AQuery);
};

class TJOVViewLimitationViewItemFocalLength : public TJOVViewLimitationViewItemRange
{
public:
    TJOVViewLimitationViewItemFocalLength(QWidget *AOwner, TJOVOptionen *AOptionen,
                                          TJOVDLQuery *AQuery);
};

// Camera and owner: a drop-down list of the catalogue's values.
class TJOVViewLimitationViewItemList : public TJOVViewLimitationViewItemVirtual
{
public:
    TJOVViewLimitationViewItemList(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    bool IsValid() const override;
    TComboBox *List() const { return FList; }

protected:
    QWidget *ValueControl() const override;
    int OperatorText() const override { return 525; }
    QString FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;
    QString NegatedOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;

    TComboBox *FList = nullptr; // child control
};

class TJOVViewLimitationViewItemKamera : public TJOVViewLimitationViewItemList
{
public:
    TJOVViewLimitationViewItemKamera(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElement) const override;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                   const TJOVDLXMLElement *AElement) override;
    // The camera list, one entry per line: maker + separator + model. The box shows each entry
    // without the separator's control characters.
    void SetEntries(const QStringList &AEntries);
    // The chosen entry (maker + separator + model), empty for none.
    QString Entry() const;

protected:
    int LabelText() const override { return 531; }

private:
    TJOVCameraModelChoice FModels;
};

class TJOVViewLimitationViewItemOwner : public TJOVViewLimitationViewItemList
{
public:
    TJOVViewLimitationViewItemOwner(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElement) const override;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                   const TJOVDLXMLElement *AElement) override;

protected:
    int LabelText() const override { return 532; }
};

class TJOVViewLimitationViewItemImageTitel : public TJOVViewLimitationViewItemVirtual
{
public:
    TJOVViewLimitationViewItemImageTitel(QWidget *AOwner, TJOVOptionen *AOptionen,
                                         TJOVDLQuery *AQuery);
    void SetLanguage(TJOVLanguage *Value) override;
    bool IsValid() const override;
    void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElement) const override;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                   const TJOVDLXMLElement *AElement) override;
    TEdit *Titel() const { return FTitel; }

protected:
    QWidget *ValueControl() const override;
    int LabelText() const override { return 536; }
    int OperatorText() const override { return 529; }
    QString FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;
    QString NegatedOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;

private:
    TEdit *FTitel = nullptr; // child control
};

class TJOVViewLimitationViewItemRating : public TJOVViewLimitationViewItemVirtual
{
public:
    TJOVViewLimitationViewItemRating(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
                                     TJOVImageRatingSingleStarImageMode AMode);
    // Equal: at least one star chosen; not equal: not all five.
    bool IsValid() const override;
    void GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElement) const override;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                   const TJOVDLXMLElement *AElement) override;
    TJOVImageRatingSingleStarImage *Stars() const { return FStars; }

protected:
    QWidget *ValueControl() const override;
    int ValueGap() const override { return 8; }
    int OperatorText() const override { return 525; }
    QString FirstOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;
    QString NegatedOperator(const TJOVDLViewLimatationXMLDeskription &AXML) const override;

    TJOVImageRatingSingleStarImage *FStars = nullptr; // child control
};

class TJOVViewLimitationViewItemRatingMan : public TJOVViewLimitationViewItemRating
{
public:
    TJOVViewLimitationViewItemRatingMan(QWidget *AOwner, TJOVOptionen *AOptionen,
                                        TJOVDLQuery *AQuery);

protected:
    int LabelText() const override { return 533; }
};

class TJOVViewLimitationViewItemRatingAuto : public TJOVViewLimitationViewItemRating
{
public:
    TJOVViewLimitationViewItemRatingAuto(QWidget *AOwner, TJOVOptionen *AOptionen,
                                         TJOVDLQuery *AQuery);

protected:
    int LabelText() const override { return 534; }
};
