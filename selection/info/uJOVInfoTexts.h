#pragma once

// The language texts that caption the information view's panels, one per kind of panel; the
// panels and the list of panel kinds name them alike.

inline constexpr int kTextPanelNavigation = 387;    // "Navigation"
inline constexpr int kTextPanelImage = 388;         // "Bild"
inline constexpr int kTextPanelRating = 389;        // "Bewertung"
inline constexpr int kTextPanelCameraData = 390;    // "Kameradaten"
inline constexpr int kTextPanelGpsPosition = 391;   // "GPS-Position"
inline constexpr int kTextPanelDescription = 392;   // "Beschreibung"
inline constexpr int kTextPanelImageAnalysis = 393; // "Bildanalyse"
inline constexpr int kTextPanelKeywords = 394;      // "Stichwörter"
inline constexpr int kTextPanelFeatures = 395;      // "Merkmale"
