#pragma once

#include "claJOVOptionenData.h"
#include "claJOVOptionenDataJOVImageRating.h"
#include "claStringList.h"

#include <memory>

// The main program's option set (JOVSystem.ini, read only by the main program).
class TJOVOptionenDataJOV : public TJOVOptionenData
{
    JOV_OPTION(TConfigInitTree, InitTree, conInitTreeFile)
    JOV_OPTION(TConfigInitView, InitView, conInitViewMatrix)
    JOV_OPTION(TConfigRating, InitRatingImage, conRatingNone)
    JOV_OPTION(TConfigRating, InitRatingThumb, conRatingNone)
    JOV_OPTION(bool, TreeViewPinStatus, false)
    JOV_OPTION(int, FIWidth, 0)
    JOV_OPTION(int, FIThumbWidth, 0)
    JOV_OPTION(int, FIThumbHeight, 0)
    JOV_OPTION(int, ViewDuration, 0)
    JOV_OPTION(bool, DBAutoConnect, false)
    JOV_OPTION(QString, DBUser, QString())
    // Read from [DATENBANK] PASSWORT when a user stored one there; the program never writes it.
    JOV_OPTION(QString, DBPassword, QString())
    JOV_OPTION(int, AutoSortOrder, 0)
    JOV_OPTION(double, MetaHistogramCutMin, 0.0)
    JOV_OPTION(double, MetaHistogramCutMax, 0.0)
    JOV_OPTION(QString, EditProgram, QString())
    JOV_OPTION(QString, EditParams, QString())
    JOV_OPTION(QString, BigPrevOverlayLupe, QString())
    JOV_OPTION(QString, BigPrevOverlayNavigation, QString())
    JOV_OPTION(QString, BigPrevOverlayHistogramm, QString())
    JOV_OPTION(QString, PrevOverlayLupe, QString())
    JOV_OPTION(QString, PrevOverlayNavigation, QString())
    JOV_OPTION(QString, PrevOverlayHistogramm, QString())
    JOV_OPTION(QString, InfoOverlayLupe, QString())
    JOV_OPTION(QString, InfoOverlayNavigation, QString())
    JOV_OPTION(QString, InfoOverlayHistogramm, QString())
    JOV_OPTION(QString, ClientIdent, QString())
    JOV_OPTION(QString, SQLiteDBFile, QString())
    JOV_OPTION(bool, FilterPinStatus, false)

public:
    // The three value lists hold the built-in entries, the rating names the built-in names.
    TJOVOptionenDataJOV();
    ~TJOVOptionenDataJOV() override;

    // Value lists: entries "caption|number", the number with a decimal comma ("F1.4|1,4").
    TStringList *EXIFApertureItems() const { return FEXIFApertureItems.get(); }
    TStringList *EXIFExposureTimeItems() const { return FEXIFExposureTimeItems.get(); }
    TStringList *EXIFISOSpeedItems() const { return FEXIFISOSpeedItems.get(); }
    TJOVOptionenDataJOVImageRating *ImageRating() const { return FImageRating.get(); }

    // The built-in lists, in ascending order of value.
    static QStringList BuiltInApertureItems();
    static QStringList BuiltInExposureTimeItems();
    static QStringList BuiltInISOSpeedItems();
    // Splits a value-list entry into its caption and its number (decimal comma or point, whatever
    // the machine's locale); false when the entry has no "|" or no readable number.
    static bool SplitValueListEntry(const QString &AEntry, QString &ACaption, double &AValue);

private:
    std::unique_ptr<TStringList> FEXIFApertureItems;
    std::unique_ptr<TStringList> FEXIFExposureTimeItems;
    std::unique_ptr<TStringList> FEXIFISOSpeedItems;
    std::unique_ptr<TJOVOptionenDataJOVImageRating> FImageRating;
};
