#pragma once

// The kinds of the filter selections: which family a selection offers, and the kind of each panel
// (the numbers are the panels' Typ values).

enum TJOVFilterSelectionMode { fsmNone, fsmMetaData, fsmUserData, fsmCalcData };

enum TJOVFilterSelectionTyp {
    fstNone,
    fstMetaImageSize,
    fstMetaShootingDate,
    fstMetaFocalLength,
    fstMetaISOSpeed,
    fstMetaKamera,
    fstUserOwner,
    fstUserImageTitel,
    fstUserKeywords,
    fstUserRatingMan,
    fstCalcAverageLightness,
    fstCalcRatingAuto
};

enum TJOVKeywordFilterViewItemMode { kfvRead, kfvWrite };
