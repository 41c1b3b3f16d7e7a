#pragma once

// The small status field that shows, with a hint, that a view limitation is in force.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

class TImage32;
class TJOVLanguage;

class TJOVViewLimitationStatus : public TJOVShapePanel
{
public:
    explicit TJOVViewLimitationStatus(QWidget *AOwner = nullptr);

    void SetLanguage(TJOVLanguage *Value);
    TImage32 *Image() const { return FImage; }

protected:
    void Resize() override;

private:
    void Draw();

    TImage32 *FImage = nullptr;        // child control
    TJOVLanguage *FLanguage = nullptr; // not owned
};
