#pragma once

// The album dialog: name, description and parent of a photo album, and optionally the criteria
// of a meta album with the name of that criteria description. The dialog changes nothing itself;
// its caller reads AlbumName, Beschreibung, MetaName and MetaData after OK (modal result 1) and
// queues the album task.
//
// Calling order: a new album writes Mode (famInsert), Beschreibung and ParentAlbum; an edited one
// writes Mode (famEdit), ParentAlbum, AlbumName, Beschreibung, MetaName and MetaData, in this
// order, because the proposed criteria name follows them:
// - new album: the language's default album name, and "<criteria prefix> <album name>" as the
//   criteria name, which follows every key typed in the name field;
// - edited album without criteria: "<criteria prefix><album name>", which stays as it is;
// - edited album whose criteria are shared with other albums: the warning shows and the criteria
//   name stays as it is.
//
// OK refuses (with an error box, the dialog stays open): an empty name; criteria without a name;
// the name of another album under the same parent, in any letter case (a change of case alone is
// allowed when editing).
//
// A developer aid that no user reaches: the invisible button "Test XML-Save" writes the criteria
// description into a file chosen in the save dialog and reads the rows back from that file.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class TButton;
class TEdit;
class TJOVDLDataTreeItem;
class TJOVDLQuery;
class TJOVFlatTreeView;
class TJOVLanguage;
class TJOVMetaDataView;
class TJOVOptionen;
class TLabel;
class TMemo;
class TSaveDialog;
class TZQRastol;

enum TJOVDlgFotoAlbumMode { famInsert = 0, famEdit = 1 };

class TfrmFotoalbum : public TForm
{
public:
    TfrmFotoalbum(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVOptionen *AOptionen,
                  TJOVDLQuery *AQuery, TZQRastol *ARastol);
    ~TfrmFotoalbum() override;

    TJOVDlgFotoAlbumMode Mode() const { return FMode; }
    void SetMode(TJOVDlgFotoAlbumMode Value);
    const QString &Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const QString &Value);
    const QString &AlbumName() const { return FAlbumName; }
    void SetAlbumName(const QString &Value);
    const QString &MetaName() const { return FMetaName; }
    void SetMetaName(const QString &Value);
    const QString &MetaData() const { return FMetaData; }
    void SetMetaData(const QString &Value);
    TJOVDLDataTreeItem *ParentAlbum() const { return FParentAlbum; }
    void SetParentAlbum(TJOVDLDataTreeItem *Value);

    // The OK button: true (the properties filled, modal result 1) when the entries pass. While
    // the criteria view awaits the catalogue, false; OK then runs again once the answers are in.
    bool btnOkClick();
    bool CheckData();

    TEdit *EdtName() const { return FEdtName; }
    TMemo *MemBeschreibung() const { return FMemBeschreibung; }
    TJOVMetaDataView *MetaDataView() const { return FMetaDataView; }
    TJOVFlatTreeView *EdtParentAlbum() const { return FEdtParentAlbum; }
    TButton *BtnOk() const { return FBtnOk; }
    TButton *BtnAbort() const { return FBtnAbort; }
    TButton *Button1() const { return FButton1; }
    TSaveDialog *SaveDialog1() const { return FSaveDialog1; }

    // The developer aid: asks for a file with SaveDialog1, writes the criteria description into
    // it and reads the rows back from it. A file that cannot be written is reported.
    void Button1Click();

private:
    void InitLanguage();
    void EdtNameKeyUp();

    TJOVLanguage *FLanguage; // not owned
    TJOVDLQuery *FQuery;     // not owned
    TJOVDlgFotoAlbumMode FMode = famInsert;
    QString FBeschreibung;
    QString FAlbumName;
    QString FMetaName;
    QString FMetaData;
    TJOVDLDataTreeItem *FParentAlbum = nullptr; // not owned
    bool FAutoMetaName = true;
    bool FOkWaiting = false; // OK was pressed and waits for the catalogue's answers
    QString FLangInitAlbumName;
    QString FLangInitMetaName;

    TLabel *FLblParent = nullptr;
    TJOVFlatTreeView *FEdtParentAlbum = nullptr;
    TLabel *FLblName = nullptr;
    TEdit *FEdtName = nullptr;
    TLabel *FLblBeschreibung = nullptr;
    TMemo *FMemBeschreibung = nullptr;
    TJOVMetaDataView *FMetaDataView = nullptr;
    TButton *FBtnOk = nullptr;
    TButton *FBtnAbort = nullptr;
    TButton *FButton1 = nullptr;         // invisible
    TSaveDialog *FSaveDialog1 = nullptr; // child object
};
