#pragma once

// What the editors of the shown image (title, author and description; rating; keywords) have in
// common: a 40-pixel button strip on the left with a client panel beside it; the query, write
// worker, language and options they are given; the rule that only a catalogue image can be
// edited, which every new query decides again; the note that says the catalogue refused a change;
// and the hand-off of a change to the write worker, whose done handler reaches the editor only
// while the editor lives.
//
// Thread contract: main thread only.

#include "claPanel.h"

#include <memory>

class TJOVDLDataDB;
class TJOVDLQuery;
class TJOVDLWorker;
class TJOVDLWorkerTask;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TLabel;

class TJOVEditView : public TCustomPanel
{
public:
    ~TJOVEditView() override;

    TJOVDLQuery *Query() const { return FQuery; }
    // Stores the query; with one, the fields can be edited exactly when it shows a catalogue
    // image, and they show its values (UpdateData).
    void SetQuery(TJOVDLQuery *AValue);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *AValue) { FWorker = AValue; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *AValue);
    // Whether the fields can be edited; the control itself stays enabled.
    bool EditEnabled() const { return FEnabled; }
    void SetEditEnabled(bool AValue);
    // The note shown after a refused change; empty while there is none.
    QString StatusText() const;

    // The fields show the shown image's values.
    virtual void UpdateData() = 0;

protected:
    explicit TJOVEditView(QWidget *AOwner);

    TJOVShapePanel *PanButtons() const { return FPanButtons; }
    TCustomPanel *PanClient() const { return FPanClient; }
    TLabel *StatusLabel() const { return FLblStatus; }
    // The query's shown image when it is a catalogue image, else nullptr.
    TJOVDLDataDB *CatalogueImage() const;
    // Makes the (hidden) refusal note on AParent; each view calls it once, where the note stands
    // in its layout. The view is laid out only from then on.
    void CreateStatusLabel(QWidget *AParent, bool AWordWrap);
    // Shows the note that the catalogue refused a change, with the reason the worker gave (when
    // it gave one), and makes room for it.
    void ShowRefusal(const QString &AReason = QString());
    // Takes a shown note away and gives its room back.
    void HideRefusal();
    // The height of the note at AWidth: 0 while it is hidden; a word-wrapped note as tall as its
    // lines (at least AMinHeight, at most a few lines: the whole reason is its hint too).
    int StatusHeight(int AWidth, int AMinHeight) const;
    // Queues ATask with the worker, which must be set. ADone runs when the worker reports the
    // task done (succeeded), and only while this view lives.
    void HandOver(std::unique_ptr<TJOVDLWorkerTask> ATask, TNotifyEvent ADone);

    void Resize() override;
    // Places the view's own parts; the strip and the client panel have their places already.
    virtual void LayoutParts() = 0;
    // Enables or disables the editing fields.
    virtual void EnableFields(bool AValue) = 0;
    // The view's own part of taking a new query (nullptr too), before the catalogue check.
    virtual void QueryChanged() {}
    virtual void LanguageChanged() {}
    virtual void OptionenChanged() {}

private:
    TJOVShapePanel *FPanButtons = nullptr;
    TCustomPanel *FPanClient = nullptr;
    TLabel *FLblStatus = nullptr;
    TJOVDLQuery *FQuery = nullptr;     // not owned
    TJOVDLWorker *FWorker = nullptr;   // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen = nullptr; // not owned
    bool FEnabled = true;
};
