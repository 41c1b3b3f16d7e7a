#pragma once

// TJOVDLWorkerThreadDBDataMod: the workbench's own database worker. It carries out the catalogue
// writes of the data layer's task objects synchronously, in the caller's thread, on one connection
// of its own, with its own statements (it does not go through the main program's writer), and
// answers the worker result codes (TJOVDLWorkerTaskResult).
//
// Every value reaches the server as a bound parameter; no text of a task, a plan file or an image
// file is ever pasted into a statement. New row ids are read back on the same connection right
// after the insert (MySQL's LAST_INSERT_ID() of the session; Firebird inserts carry "RETURNING
// ID").
//
// Results: 0 done; 1 an exception, the open transaction rolled back; 2 the task cannot run (its
// file is missing, no keyword given); 4 the picture is stored already (import) or the target file
// exists (export); 8 the keyword is attached already. A write that was rolled back never answers 0.
//
// Keyword naming: the workbench's keyword-remove operation (KeywordRemove) detaches a keyword from
// one image and takes the data layer's TJOVDLWorkerTaskDBKeywordRemove; it never deletes the
// keyword from the catalogue, which is what the main program's keyword-delete task does.
//
// Logging: the album, image-album, rating, title, keyword-category and photo-index operations and
// the import's own steps (date nodes, EXIF rows, image values, meta albums) hand a failure to the
// logger (TTrace::OnException, module "Varnok.bpl", function
// "TJOVDLWorkerThreadDBDataMod.<operation>"), so that a plan run in silent mode reads it as the
// last error; the import and deletion as a whole, the keyword operations and the orientation
// answer their code only.
//
// Thread contract: one thread at a time (a plan run's thread), one call at a time; only the
// connection's Abort (Con()) may come from another thread.

#include <QByteArray>
#include <QString>

#include <memory>

class TADOConnection;
class TBitmap32;
class TADOQuery;
class TJOVDLCalcData;
class TJOVDLKeywordList;
class TJOVDLMetaDecisionTree;
class TJOVDLOptionen;
class TJOVDLWorkerTaskDBAddImage;
class TJOVDLWorkerTaskDBAlbum;
class TJOVDLWorkerTaskDBAlbumAdd;
class TJOVDLWorkerTaskDBAlbumDelete;
class TJOVDLWorkerTaskDBAlbumEdit;
class TJOVDLWorkerTaskDBDelImage;
class TJOVDLWorkerTaskDBExport;
class TJOVDLWorkerTaskDBImageAlbumConnect;
class TJOVDLWorkerTaskDBImageAlbumDisConnect;
class TJOVDLWorkerTaskDBImageIndex;
class TJOVDLWorkerTaskDBKeywordAdd;
class TJOVDLWorkerTaskDBKeywordCategory;
class TJOVDLWorkerTaskDBKeywordCategoryAdd;
class TJOVDLWorkerTaskDBKeywordCategoryDelete;
class TJOVDLWorkerTaskDBKeywordCategoryEdit;
class TJOVDLWorkerTaskDBKeywordRemove;
class TJOVDLWorkerTaskDBMetaInit;
class TJOVDLWorkerTaskDBModOrientation;
class TJOVDLWorkerTaskDBSaveIPTC;
class TJOVDLWorkerTaskDBSaveImageRating;
class TJOVDLWorkerThreadDBHelper;
class TZQExif;
class TZQJPEGImage;

class TJOVDLWorkerThreadDBDataMod
{
public:
    TJOVDLWorkerThreadDBDataMod();
    ~TJOVDLWorkerThreadDBDataMod();
    TJOVDLWorkerThreadDBDataMod(const TJOVDLWorkerThreadDBDataMod &) = delete;
    TJOVDLWorkerThreadDBDataMod &operator=(const TJOVDLWorkerThreadDBDataMod &) = delete;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVDLOptionen *AValue) { FOptionen = AValue; } // not owned
    TADOConnection *Con() const { return FCon.get(); }
    TJOVDLMetaDecisionTree *MetaDecisionTree() const { return FMetaTree.get(); }

    // Opens the connection from the options' template (FormatODBC). False without options. A
    // refused connection raises the driver's exception to the caller (its text never holds the
    // password); the connection layer refuses drivers given by path and file-writing keys.
    bool ConnectDB();
    void DisconnectDB();
    bool Connected() const;

    // Imports the task's file: 0, 1, 2 (the file is missing), 4 (picture stored already).
    int DataItemAdd(TJOVDLWorkerTaskDBAddImage *ATask);
    // Deletes the stored image with its keyword links, album links, EXIF row, image values, rating
    // and the date nodes no other image uses: 0 (also for an id that is not stored), 1 rolled back.
    int DataItemDel(TJOVDLWorkerTaskDBDelImage *ATask);

    // --- Further catalogue operations (codes as above)
    int AlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask);
    int AlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *ATask);
    int AlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *ATask);
    int ImageAlbumConnect(TJOVDLWorkerTaskDBImageAlbumConnect *ATask);
    int ImageAlbumDisConnect(TJOVDLWorkerTaskDBImageAlbumDisConnect *ATask);
    int ImageRatingSave(TJOVDLWorkerTaskDBSaveImageRating *ATask);
    int IPTCSave(TJOVDLWorkerTaskDBSaveIPTC *ATask);
    int KeywordAdd(TJOVDLWorkerTaskDBKeywordAdd *ATask);
    // Detaches the keyword from the one image (see the note on naming above).
    int KeywordRemove(TJOVDLWorkerTaskDBKeywordRemove *ATask);
    int KeywordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *ATask);
    int KeywordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *ATask);
    int KeywordCategoryDelete(TJOVDLWorkerTaskDBKeywordCategoryDelete *ATask);
    // Adds every stored meta-album description to the decision tree.
    int MetaInit(TJOVDLWorkerTaskDBMetaInit *ATask);
    int ModOrientation(TJOVDLWorkerTaskDBModOrientation *ATask);
    int ExportImage(TJOVDLWorkerTaskDBExport *ATask);
    // Renders the thumbnails of the task's items into one photo index: 0 saved, 1 failed.
    int BuildImageIndex(TJOVDLWorkerTaskDBImageIndex *ATask);

    // --- Lookups (public for the tests; each runs on the module's connection)
    bool IsFingerPrintInDB(const QString &AFingerPrint);
    int GetUserID(const QString &AName);
    int CreationTree(const QString &ACaption, int AParentID);
    int KeywordGetID(const QString &ACaption);
    int SourceIdentGetID(const QString &AIdent);
    int GetAutorID(const QString &AName);

private:
    // A new query on the connection with the text set (named parameters ":NAME").
    std::unique_ptr<TADOQuery> Q(const QString &ASql) const;
    // The same for an insert whose new id InsertID reads.
    std::unique_ptr<TADOQuery> QI(const QString &ASql) const;
    bool Firebird() const;
    // Runs an insert and answers the new row's id, read on this connection.
    int InsertID(TADOQuery &AInsert);
    // The first row's integer field; false without a row.
    bool SelectInt(TADOQuery &ASelect, const QString &AField, int &AValue);
    // Runs a body in a transaction: commit, or roll back on any exception and answer 1. With
    // AReport the exception goes to the logger under AFunction.
    int InTransaction(const char *AFunction, bool AReport, const std::function<int()> &ABody);

    int ExifGetManufakturer(const QString &AName);
    int ExifGetModell(const QString &AModel, const QString &AManufakturer);
    int ExifInsert(int AImageID, const TZQExif *AExif);
    int DelCreationDay(int ALevel, int ANodeID);
    // The steps of DataItemAdd.
    int ImageDataInsert(const QByteArray &AOriginal, const QByteArray &AThumb,
                        const QByteArray &APreview, int AWidth, int AHeight);
    void CalcValuesInsert(int AImageID, const TJOVDLWorkerThreadDBHelper &AHelper,
                          const TBitmap32 &AWork, TJOVDLCalcData &ACalc);
    void MetaAssign(int AImageID, const TJOVDLWorkerThreadDBHelper &AHelper,
                    const QString &AFileName, const TZQJPEGImage &AJpg,
                    const TJOVDLCalcData &ACalc);

    TJOVDLKeywordList *KeyWordGetList(int AImageID);
    void WriteKeywordBlob(int AImageID, const TJOVDLKeywordList *AList);
    void MatrixCount(int A, int B, int ADelta);
    void KeywordAttach(int AImageID, int AKeywordID, const QString &ACaption,
                       TJOVDLKeywordList *AList, bool ALinkExists);
    void KeywordDetach(int AImageID, int AKeywordID, TJOVDLKeywordList *AList);
    void ConImageAlbum(int AImageID, int AAlbumID, int AStatus);
    void AlbumDeleteLevel(int AAlbumID, int ADepth);
    void KeywordCategoryDeleteLevel(int ACategoryID, int ADepth);
    void KeywordCategoryLinkKeywords(int ACategoryID,
                                     const TJOVDLWorkerTaskDBKeywordCategory *ATask);
    int MetaSaveOrUpdate(const QString &AName, const QString &AXml);
    int MetaGetUseCount(int AMetaID);
    void MetaDeleteIfUnused(int AMetaID);

    TJOVDLOptionen *FOptionen = nullptr;               // not owned
    std::unique_ptr<TADOConnection> FCon;              // owned
    std::unique_ptr<TJOVDLMetaDecisionTree> FMetaTree; // owned
};
