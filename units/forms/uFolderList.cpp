#include "uFolderList.h"

#include "claStdCtrls.h"
#include "uFiles.h"
#include "uFolderCheck.h"

#include <QFileSystemModel>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

enum TKind { kFolder, kFile, kUp };

// The pictures are drawn here: a desktop without an icon theme (or none at all) has none to lend.
QIcon Picture(TKind AKind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(90, 90, 90);
    if (AKind == kFile) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF{QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5),
                                QPointF(13.5, 14.5), QPointF(3.5, 14.5)});
        p.setBrush(QColor(118, 146, 178));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(5, 7, 7, 5));
    } else {
        p.setPen(QPen(QColor(166, 124, 30), 1));
        p.setBrush(QColor(240, 196, 84));
        p.drawRect(QRectF(1.5, 3.5, 6, 3));
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        if (AKind == kUp) {
            p.setPen(QPen(QColor(40, 80, 40), 1.6));
            p.drawLine(QPointF(8, 13), QPointF(8, 7.5));
            p.drawLine(QPointF(5.5, 10), QPointF(8, 7.5));
            p.drawLine(QPointF(10.5, 10), QPointF(8, 7.5));
        }
    }
    return QIcon(pixmap);
}

const QIcon &PictureOf(TKind AKind)
{
    static const QIcon folder = Picture(kFolder);
    static const QIcon file = Picture(kFile);
    static const QIcon up = Picture(kUp);
    return AKind == kFolder ? folder : AKind == kFile ? file : up;
}

bool IsUp(const QString &AName)
{
    return AName == QLatin1String("..");
}

// The file system models that outlive their dialogs (main thread only).
QSet<QFileSystemModel *> &Outliving()
{
    static QSet<QFileSystemModel *> models;
    return models;
}

// A file system model whose listings (AWaiting) have not all come back, taken from its dialog: it
// goes once the last of them has come back, and never while one is held.
void Outlive(QFileSystemModel *AFiles, const QSet<QString> &AWaiting)
{
    AFiles->disconnect();
    AFiles->setParent(nullptr);
    Outliving().insert(AFiles);
    auto waiting = std::make_shared<QSet<QString>>(AWaiting);
    QObject::connect(AFiles, &QFileSystemModel::directoryLoaded, AFiles,
                     [AFiles, waiting](const QString &APath) {
                         waiting->remove(QDir::cleanPath(APath));
                         if (!waiting->isEmpty() || !Outliving().remove(AFiles))
                             return;
                         AFiles->deleteLater();
                     });
}

} // namespace

TFolderListModel::TFolderListModel(QObject *AParent, QDir::Filters AFilter,
                                   const QStringList &ANameFilters)
    : QSortFilterProxyModel(AParent), FFiles(new QFileSystemModel(this))
{
    FFiles->setFilter(AFilter);
    if (!ANameFilters.isEmpty()) {
        FFiles->setNameFilters(ANameFilters);
        FFiles->setNameFilterDisables(false);
    }
    setSourceModel(FFiles);
    connect(FFiles, &QFileSystemModel::directoryLoaded, this,
            [this](const QString &APath) { FLoading.remove(QDir::cleanPath(APath)); });
    // Rows take their place as they arrive, not after the model's own delayed sort.
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

TFolderListModel::~TFolderListModel()
{
    if (!FLoading.isEmpty())
        Outlive(FFiles, FLoading);
}

int TFolderListModel::OutlivingCount()
{
    return int(Outliving().size());
}

QModelIndex TFolderListModel::SetRootPath(const QString &AFolder)
{
    // The model lists the new root unless it listed it before (a folder that is not there is
    // not listed at all).
    const QModelIndex known = FFiles->index(AFolder);
    if (known.isValid() && (!FRootSet || FFiles->canFetchMore(known)))
        FLoading.insert(QDir::cleanPath(FFiles->filePath(known)));
    FRootSet = true;
    return mapFromSource(FFiles->setRootPath(AFolder));
}

void TFolderListModel::fetchMore(const QModelIndex &AParent)
{
    const QModelIndex source = mapToSource(AParent);
    if (FFiles->canFetchMore(source))
        FLoading.insert(QDir::cleanPath(FFiles->filePath(source)));
    QSortFilterProxyModel::fetchMore(AParent);
}

QModelIndex TFolderListModel::IndexOf(const QString &APath) const
{
    return mapFromSource(FFiles->index(APath));
}

QString TFolderListModel::FilePath(const QModelIndex &AIndex) const
{
    const QString path = FFiles->filePath(mapToSource(AIndex));
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

bool TFolderListModel::IsDir(const QModelIndex &AIndex) const
{
    return FFiles->isDir(mapToSource(AIndex));
}

QVariant TFolderListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (ARole == Qt::DecorationRole && AIndex.column() == 0) {
        const QModelIndex source = mapToSource(AIndex);
        if (IsUp(FFiles->fileName(source)))
            return PictureOf(kUp);
        return PictureOf(FFiles->isDir(source) ? kFolder : kFile);
    }
    return QSortFilterProxyModel::data(AIndex, ARole);
}

bool TFolderListModel::lessThan(const QModelIndex &ALeft, const QModelIndex &ARight) const
{
    const QString left = FFiles->fileName(ALeft);
    const QString right = FFiles->fileName(ARight);
    if (IsUp(left) != IsUp(right))
        return IsUp(left);
    const bool leftDir = FFiles->isDir(ALeft);
    if (leftDir != FFiles->isDir(ARight))
        return leftDir;
    const int byName = left.compare(right, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : left < right;
}

bool TFolderListModel::filterAcceptsRow(int ARow, const QModelIndex &AParent) const
{
    const QModelIndex source = FFiles->index(ARow, 0, AParent);
    const QString name = FFiles->fileName(source);
    if (name == QLatin1String("."))
        return false;
    // Above the file system's root there is nothing to go up to.
    if (IsUp(name) && QDir::cleanPath(FFiles->filePath(AParent)) == QDir::rootPath())
        return false;
    return true;
}

namespace {

// Return and Enter as a folder field of a dialog takes them, ahead of the field and the dialog.
class TReturnInFolderField : public QObject
{
public:
    TReturnInFolderField(TEdit *AField, TFolderChecks *AChecks,
                         std::function<void(const QString &)> AOpen)
        : QObject(AField), FEditor(AField->Editor()), FChecks(AChecks), FOpen(std::move(AOpen))
    {
        // Only the user's own typing counts as typed; a folder the dialog put into the field
        // (the one it shows, one chosen in its list) does not.
        connect(FEditor, &QLineEdit::textEdited, this,
                [this](const QString &AText) { FTyped = AText; });
        FEditor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(AEvent);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // A key acts on its press. Its release, and the presses a held key repeats, act on
        // nothing: the Return that answered a box over the dialog closed the box with its press,
        // and its release (or the rest of it, held) then arrives here.
        if (type == QEvent::KeyRelease || key->isAutoRepeat())
            return true;
        if (!Typed())
            return false;
        OpenTyped();
        return true;
    }

private:
    bool Typed() const { return !FTyped.isNull() && FEditor->text() == FTyped; }

    void OpenTyped()
    {
        const QString folder = FEditor->text();
        if (folder.isEmpty())
            return;
        FChecks->Check<bool>(
            TFolderChecks::TCommand::Open, folder, [folder] { return DirectoryExists(folder); },
            [this, folder](bool &AExists) {
                if (!AExists)
                    return;
                // Opened, the folder is the dialog's own again, unless the user typed on
                // meanwhile.
                if (FTyped == folder)
                    FTyped.clear();
                FOpen(folder);
            });
    }

    QLineEdit *FEditor;     // the field's own; not owned
    TFolderChecks *FChecks; // the dialog's; not owned
    std::function<void(const QString &)> FOpen;
    QString FTyped; // what the user typed last; null while the field holds the dialog's folder
};

} // namespace

void OpenFolderOnReturn(TEdit *AField, TFolderChecks *AChecks,
                        const std::function<void(const QString &)> &AOpen)
{
    new TReturnInFolderField(AField, AChecks, AOpen);
}
