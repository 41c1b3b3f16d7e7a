#pragma once

// The two small keyword dialogs the main window opens modally and reads after they close:
//
// TfrmKeywordCategory collects the name and the member keywords of a keyword category, to insert
// a new one under a parent category or to edit one. OK checks the name: not empty, and not the
// name of another category of the same parent in any letter case (a change of case alone is
// allowed when editing). Only words that are keywords of the catalogue already are linked to the
// category; before the dialog closes, OK reads on the catalogue query's read thread which of the
// listed words are not, and names them in a notice (the dialog closes after it, with the others).
//
// TfrmKeywordSelect lets the user choose the keywords of the shown image (ksmSingle) or of all
// marked images (ksmMulti, where only the keywords all of them carry start as chosen); the main
// window compares DataItem with InitList and queues the tasks.
//
// Keywords typed in a dialog get temporary ids below zero, each one its own, so removing one never
// removes another.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <QList>

#include <memory>

class TJOVDLQuery;
class TJOVDLDataTreeItem;
class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVShapePanel;
class TJOVKeywordEdit;
class TJOVTagCloud;
class TJOVFlatTreeView;
class TButton;
class TLabel;
class TEdit;
class TImageList;

enum TJOVDlgKeywordCategoryMode { kcmInsert, kcmEdit };
enum TKeywordSelectMode { ksmSingle, ksmMulti };

class TfrmKeywordCategory : public TForm
{
public:
    TfrmKeywordCategory(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery);
    ~TfrmKeywordCategory() override;

    TJOVDlgKeywordCategoryMode Mode() const { return FMode; }
    void SetMode(TJOVDlgKeywordCategoryMode AValue);
    TJOVDLDataTreeItem *ParentCategory() const { return FParentCategory; }
    TJOVFlatTreeView *EdtParentCategory() const { return FEdtParentCategory; }
    void SetParentCategory(TJOVDLDataTreeItem *AValue);
    const QString &CategoryName() const { return FCategoryName; }
    void SetCategoryName(const QString &AValue);
    TJOVDLKeywordList *CategoryKeywords() const { return FCategoryKeywords.get(); }
    void SetCategoryKeywords(const TJOVDLKeywordList *AList);

    void AddKeyword(const QString &AKeyword);
    void RemoveKeyword(const QString &AKeyword);
    // The OK button: true (and modal result OK) when the entries pass the checks. False also while
    // the catalogue is asked which words are keywords (with words listed and a catalogue
    // connected): the dialog then closes, or stays open on a refusal, once it has answered.
    bool CheckData();
    // OK has been pressed and waits for the catalogue's answer.
    bool CheckingKeywords() const { return FCheckingKeywords; }

    TEdit *EdtName() const { return FEdtName; }
    TJOVKeywordEdit *KeywordEdit() const { return FKeywordEdit; }
    TJOVTagCloud *TagCloud() const { return FTagCloud; }
    TButton *BtnOk() const { return FBtnOk; }

private:
    // Closes with the name, after naming the words of AUnknown that no keyword of the catalogue
    // has (they are not linked).
    void Accept(const QString &AName, const QStringList &AUnknown);

    TJOVLanguage *FLanguage; // not owned
    TJOVDLQuery *FQuery;     // not owned
    TJOVDlgKeywordCategoryMode FMode = kcmInsert;
    bool FCheckingKeywords = false;
    TJOVDLDataTreeItem *FParentCategory = nullptr; // not owned
    QString FCategoryName;
    QString FLangInitKeywordKategorie;
    std::unique_ptr<TJOVDLKeywordList> FCategoryKeywords;
    std::unique_ptr<TImageList> FListEdit;
    std::unique_ptr<TImageList> FCategoryImages; // the breadcrumb's picture
    int FNextId = 0;                             // the next temporary id: 0, -1, -2, ...
    TLabel *FLblParent = nullptr;
    TJOVFlatTreeView *FEdtParentCategory = nullptr;
    TLabel *FLblName = nullptr;
    TEdit *FEdtName = nullptr;
    TLabel *FLblKeywords = nullptr;
    TJOVKeywordEdit *FKeywordEdit = nullptr;
    TButton *FBtnAddKeyword = nullptr;
    TJOVTagCloud *FTagCloud = nullptr;
    TButton *FBtnOk = nullptr;
    TButton *FBtnAbort = nullptr;
};

class TfrmKeywordSelect : public TForm
{
public:
    TfrmKeywordSelect(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery);
    ~TfrmKeywordSelect() override;

    void Init(TKeywordSelectMode AMode);
    TJOVDLKeywordList *DataItem() const { return FDataItem.get(); }
    TJOVDLKeywordList *InitList() const { return FInitList.get(); }
    TJOVDLKeywordList *DataList() const { return FDataList.get(); }
    int SelectionCount() const { return FSelectionCount; }
    // For several images: the ids of the marked images whose keywords the dialog shows, taken
    // when it opened.
    const QList<int> &ImageIds() const { return FImageIds; }

    void ChooseKeyword(const QString &AKeyword);
    void RemoveKeyword(const QString &AKeyword);

    TJOVKeywordEdit *KeywordEdit() const { return FKeywordEdit; }
    TJOVTagCloud *TagCloud() const { return FTagCloud; }
    TLabel *LblInfo() const { return FLblInfo; }
    TButton *BtnOk() const { return FBtnOk; }

private:
    // The marked images' keywords (FDataList) become the starting lists and the cloud.
    void TakeMarkedKeywords();
    // Enables or disables everything that chooses or ends with OK.
    void SetChoosing(bool AValue);

    TJOVLanguage *FLanguage; // not owned
    TJOVDLQuery *FQuery;     // not owned
    int FSelectionCount = 0;
    QList<int> FImageIds;
    int FNextId = -1; // the next temporary id: -1, -2, ...
    std::unique_ptr<TJOVDLKeywordList> FInitList;
    std::unique_ptr<TJOVDLKeywordList> FDataList;
    std::unique_ptr<TJOVDLKeywordList> FDataItem;
    std::unique_ptr<TImageList> FListEdit;
    TLabel *FLblInfo = nullptr;
    TJOVKeywordEdit *FKeywordEdit = nullptr;
    TButton *FBtnAddKeyword = nullptr;
    TJOVTagCloud *FTagCloud = nullptr;
    TButton *FBtnOk = nullptr;
    TButton *FBtnAbort = nullptr;
};
