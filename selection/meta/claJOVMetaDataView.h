#pragma once

// The meta-album criteria view: a button strip with the add button, a name field listing the
// stored criteria descriptions, a warning that the named description is shared, and a scrolling
// list of criterion rows. It writes its rows as the meta-album description document and reads
// such a document back into rows:
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <metadata><name>...</name><elemente><element typ="MODEL">...</element>...</elemente></metadata>
//
// No row with a kind: no document at all (the empty text). Dates and numbers are written in the
// user's locale and read in that form or in the German form of earlier documents (the data
// layer's value forms, uJOVDLXMLDocument.h).
//
// Reading: a document that does not load (or has no "elemente") leaves the rows as they are and
// shows an error; a criterion that cannot be read is left out, the others are read, and one error
// box names the criteria left out (position and kind).
//
// Insert mode: naming a stored description loads its criteria and shows the warning (the criteria
// are shared). Edit mode: the warning shows when the description is used by more albums than this
// one.
//
// What the view reads from the catalogue (names, a stored description, how many albums share one)
// is read on the catalogue query's read thread and shown when it arrives, so the dialog never
// waits for the server; a name checked before the list arrived is checked when it is there, and an
// answer for a name typed over meanwhile is dropped. A server that cannot be reached is the
// query's to report (once); the view then shows what it has.
//
// Thread contract: main thread only.

#include "cJOVDLMetaXMLDeskription.h"
#include "claJOVShapePanel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TComboBox;
class TImage32;
class TJOVCriterionStack;
class TJOVDLDBCatalogs;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVMetaDataViewItem;
class TJOVOptionen;
class TLabel;
class TSpeedButton;
class TZQRastol;

enum TJOVMetaDataViewMode { mdvInsert = 0, mdvEdit = 1 };

class TJOVMetaDataView : public TJOVShapePanel
{
public:
    explicit TJOVMetaDataView(QWidget *AOwner = nullptr);
    ~TJOVMetaDataView() override;

    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    void SetLanguage(TJOVLanguage *Value);
    // Each keeps the first value given; the add button works once both are set. The query also
    // fills the name list with the stored descriptions.
    void SetOptionen(TJOVOptionen *Value);
    void SetDLQueryDB(TJOVDLQuery *Value);
    TJOVMetaDataViewMode Mode() const { return FMode; }
    void SetMode(TJOVMetaDataViewMode Value) { FMode = Value; }

    // The name field's text.
    QString MetaName() const;
    // Shows the name; see the modes above.
    void SetMetaName(const QString &Value);
    // The document of the rows; empty when no row has a kind.
    QString MetaData() const;
    // Replaces the rows by the document's (an empty text changes nothing).
    void SetMetaData(const QString &Value);
    // The warning is shown.
    bool Warnung() const;
    // Runs ADone once the warning for the name set or typed last is decided: the catalogue's
    // answers it waits for are in. At once when nothing is awaited.
    void AfterWarning(std::function<void()> ADone);
    // The warning of the name set or typed last, or the criteria stored under it, are still
    // awaited from the catalogue.
    bool Deciding() const { return FWarningPending; }

    // Reads the stored description names into the name field's list.
    void LoadNameList();
    // False when the document could not be read at all; ASkipped gets the criteria left out.
    bool ImportXML(const QString &AText, QStringList *ASkipped = nullptr);
    // The add button: a new row without kind at the end of the list. A row added while the
    // criteria stored under the name just typed are awaited stays when they arrive: their rows
    // come in above it.
    TJOVMetaDataViewItem *AddItem();
    // Every row goes.
    void ClearItems();

    // The rows that are shown, in order.
    std::vector<TJOVMetaDataViewItem *> Items() const;
    TSpeedButton *AddButton() const { return FBtnAdd; }
    TComboBox *NameBox() const { return FEdtName; }
    TLabel *WarningLabel() const { return FLblWarning; }

protected:
    void Resize() override;

private:
    // Runs ARead on the query's read thread; ADone afterwards on the main thread, told whether the
    // read went through, unless the view went meanwhile. False without a catalogue query.
    bool ReadCatalogue(std::function<void(TJOVDLDBCatalogs *ACatalogs)> ARead,
                       std::function<void(bool AOk)> ADone);
    // Runs ACheck once the name list asked for last has arrived (at once when it is there).
    void AfterNameList(std::function<void()> ACheck);
    bool InNameList(const QString &AName) const;
    // Loads the stored description of that name; AThen runs once it is there (or its read has
    // failed), unless a newer name was set or typed meanwhile.
    void LoadStored(const QString &AName, int AGeneration, std::function<void()> AThen);
    void SetWarning(bool AVisible);
    // A new row at the end of the list.
    TJOVMetaDataViewItem *NewRow();
    void OnEdtNameChange();
    void Restack();
    void EnableAdd();
    void LayoutName();

    TJOVShapePanel *FPanButtons = nullptr;     // child control
    TSpeedButton *FBtnAdd = nullptr;           // child control
    TJOVShapePanel *FPanTop = nullptr;         // child control
    TJOVShapePanel *FPanName = nullptr;        // child control
    TLabel *FLblName = nullptr;                // child control
    TComboBox *FEdtName = nullptr;             // child control
    TJOVShapePanel *FPanWarning = nullptr;     // child control
    TImage32 *FImgWarning = nullptr;           // child control
    TLabel *FLblWarning = nullptr;             // child control
    TJOVShapePanel *FPanSpacer = nullptr;      // child control
    TJOVShapePanel *FPanBottom = nullptr;      // child control
    TJOVShapePanel *FPanItems = nullptr;       // child control
    std::unique_ptr<TJOVCriterionStack> FRows; // the rows in their scroll box
    TZQRastol *FRastol = nullptr;              // not owned
    TJOVLanguage *FLanguage = nullptr;         // not owned
    TJOVOptionen *FOptionen = nullptr;         // not owned
    TJOVDLQuery *FDLQueryDB = nullptr;         // not owned
    TJOVMetaDataViewMode FMode = mdvInsert;
    QString FMetaName;
    TJOVDLMetaXMLDeskription FXML;
    bool FNamesPending = false;
    std::vector<std::function<void()>> FAfterNames;
    // Counts the names set or typed; an answer for an older one is dropped.
    int FNameGeneration = 0;
    // The warning of the newest name waits for the catalogue; these run once it is decided.
    bool FWarningPending = false;
    std::vector<std::function<void()>> FAfterWarning;
    // Rows the user added while the warning was awaited, and those a document being read keeps.
    std::vector<QPointer<TJOVMetaDataViewItem>> FAddedWhileAwaited;
    std::vector<QPointer<TJOVMetaDataViewItem>> FKeepOnImport;
};
