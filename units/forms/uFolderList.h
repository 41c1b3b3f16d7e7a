#pragma once

// The folder listings of the export and photo-index dialogs: the file system model, which reads
// folders in the background (a slow or network folder never holds the window), seen through a
// proxy that keeps the rows in order from the first row on, as they arrive: ".." first, then the
// folders, then the files, each by name with case ignored, as a file manager lists them; with a
// drawn picture for a folder, a file and the way up. And the folder field both dialogs share.
//
// The file system model lists on a thread of its own, and its end waits for that thread: a
// listing held by a mount that does not answer would hold the dialog's close. So a model whose
// listings have not all come back outlives its dialog, and goes once they have.
//
// Thread contract: main thread only.

#include <QDir>
#include <QSet>
#include <QSortFilterProxyModel>

#include <functional>

class QFileSystemModel;
class TEdit;
class TFolderChecks;

// Return (or Enter) in a dialog's folder field opens the folder the user typed there, when it
// exists, through AOpen, and goes no further: it never reaches the dialog's default button, so a
// half-typed path neither starts nor saves anything. Whether it exists is asked through AChecks (a
// folder that does not answer holds only that look): AOpen gets the folder typed when Return was
// pressed, once it has answered. While the field holds the folder the dialog put there (the one it
// shows, or one opened), Return is the dialog's own, as in its other fields. A key acts on its
// press only: the release of the Return that answered a box over the dialog, and the presses a
// held key repeats, act on nothing.
void OpenFolderOnReturn(TEdit *AField, TFolderChecks *AChecks,
                        const std::function<void(const QString &)> &AOpen);

class TFolderListModel : public QSortFilterProxyModel
{
public:
    // AFilter: what the file system model lists (without QDir::NoDotDot it offers ".." in every
    // folder but the file system's root); ANameFilters: the files shown (folders always show).
    TFolderListModel(QObject *AParent, QDir::Filters AFilter,
                     const QStringList &ANameFilters = QStringList());
    ~TFolderListModel() override;

    QFileSystemModel *Files() const { return FFiles; }
    // Lists the folder (reading it in the background); its index in this model.
    QModelIndex SetRootPath(const QString &AFolder);
    // The index of a path in this model (invalid when it is not known).
    QModelIndex IndexOf(const QString &APath) const;
    // The cleaned path of a row ("/a/b/.." is "/a").
    QString FilePath(const QModelIndex &AIndex) const;
    bool IsDir(const QModelIndex &AIndex) const;

    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    void fetchMore(const QModelIndex &AParent) override;
    // The folders asked for whose listing has not come back.
    const QSet<QString> &Loading() const { return FLoading; }
    // How many file system models outlive their dialogs now.
    static int OutlivingCount();

protected:
    bool lessThan(const QModelIndex &ALeft, const QModelIndex &ARight) const override;
    bool filterAcceptsRow(int ARow, const QModelIndex &AParent) const override;

private:
    QFileSystemModel *FFiles; // child object
    QSet<QString> FLoading;
    bool FRootSet = false;
};
