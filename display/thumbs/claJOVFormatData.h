#pragma once

// Turns the shooting data and the computed values of an image into the texts of the image
// information rows: units and prefixes come from the language texts, a missing value shows the
// language's "missing" text, and every function answers the empty text while no language is set.
// Decimal numbers use the locale's decimal separator.
//
// Thread contract: main thread only.

#include "uFormat.h"

#include <QString>

class TJOVLanguage;

class TJOVFormatData
{
public:
    // Positions of the language texts the values use.
    static constexpr int kTextMissing = 380;
    static constexpr int kTextSeconds = 381;
    static constexpr int kTextFNumber = 382;
    static constexpr int kTextIso = 383;
    static constexpr int kTextDistance = 384;
    static constexpr int kTextFocalLength = 385;
    // The value that marks a GPS value the image does not carry.
    static constexpr double kNoGPSValue = 2147483647.0;

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; } // not owned

    QString FormatExifExposureTime(double AValue) const;
    QString FormatExifFNumber(double AValue) const;
    QString FormatExifFocalLength(double AValue) const;
    QString FormatExifIsoSpeed(int AValue) const;
    QString FormatExifManufacturerModell(const QString &AManufacturer,
                                         const QString &AModell) const;
    QString FormatExifShootingDate(TDateTime AValue) const;
    QString FormatExifSubjectDistance(double AValue) const;
    QString FormatExifGPSLatitude(double AValue) const;
    QString FormatExifGPSLongitude(double AValue) const;
    QString FormatExifGPSAltitude(double AValue) const;
    QString FormatCalcAverageLightness(int AValue) const;
    QString FormatCalcExpsureRating(double AValue) const;
    QString FormatCalcTonalCoverage(double AValue) const;

    // A number in general form (up to 15 significant digits) with the locale's decimal separator.
    static QString GeneralNumber(double AValue);
    // A number with ADecimals fixed decimals and the locale's decimal separator.
    static QString FixedNumber(double AValue, int ADecimals);

private:
    QString Text(int AIndex) const;
    QString Degrees(double AValue, QChar APositive, QChar ANegative) const;

    TJOVLanguage *FLanguage = nullptr; // not owned
};

// The language text at a position, empty when there is no language or no such text.
QString JOVLanguageText(const TJOVLanguage *ALanguage, int AIndex);
