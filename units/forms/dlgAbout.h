#pragma once

// The about dialog: the program's name and version on a framed panel over a background picture.
// The version comes from the program (its application version, "1.2.3.4"); it is shown as
// "Version 1.2.3.4-dev", missing parts counted as 0. Without a version the label keeps its plain
// text.
//
// Thread contract: main thread only.

#include "claForm.h"

class TAboutBackground;
class TButton;
class TJOVLanguage;
class TJOVShapePanel;
class TLabel;

class TfrmAbout : public TForm
{
public:
    // AVersion: the program's version (empty: the application's own). The language is not owned.
    TfrmAbout(QWidget *AOwner, TJOVLanguage *ALanguage, const QString &AVersion = QString());

    // "Version a.b.c.d-dev" for up to four numeric parts; empty for anything else.
    static QString VersionText(const QString &AVersion);

    TLabel *LblTitle() const { return lblTitle; }
    TLabel *LblVersion() const { return lblVersion; }
    TButton *BtnClose() const { return btnClose; }
    TJOVShapePanel *PanelInfo() const { return FPanInfo; }

protected:
    void Resize() override;

private:
    TJOVLanguage *FLanguage; // not owned
    TAboutBackground *Image = nullptr;
    TJOVShapePanel *FPanInfo = nullptr;
    TLabel *lblTitle = nullptr, *lblVersion = nullptr;
    TButton *btnClose = nullptr;
};
