#include "claFileDialogs.h"

#include "claDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>
#include <mutex>

namespace {

// The file list's columns of the size and of the last change, in the dialog's detail view.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
// The narrowest the name column becomes when the other columns take their room.
constexpr int kNameMinWidth = 120;
// Pixels a fitted column gives beyond its widest text.
constexpr int kColumnAir = 8;

// Qt's file list writes sizes, types and times of the last change in the machine's language (or
// in English where Qt's German texts lack them); the programs write German everywhere, so the
// list does too.
QString GermanSize(qint64 ABytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    if (ABytes < 1024)
        return german.toString(ABytes) + QStringLiteral(" Byte");
    return german.formattedDataSize(ABytes);
}

// The German name of a file type as the system's file type catalogue (shared-mime-info) gives
// it, "" when it has none.
QString GermanTypeComment(const QString &AMimeName)
{
    const QStringList files =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("mime/") + AMimeName + QStringLiteral(".xml"));
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString german;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement ||
                xml.name() != QLatin1String("comment"))
                continue;
            const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString();
            if (lang == QLatin1String("de_DE"))
                return xml.readElementText().trimmed();
            if (lang == QLatin1String("de") && german.isEmpty())
                german = xml.readElementText().trimmed();
        }
        if (!german.isEmpty())
            return german;
    }
    return QString();
}

// The type column's texts; Qt asks for them on its background reader of the folder.
class TGermanTypes : public QFileIconProvider
{
public:
    QString type(const QFileInfo &AInfo) const override
    {
        if (AInfo.isRoot())
            return QStringLiteral("Laufwerk");
        if (AInfo.isDir())
            return QStringLiteral("Ordner");
        if (!AInfo.isFile())
            return AInfo.isSymLink() ? QStringLiteral("Verknüpfung") : QStringLiteral("Unbekannt");
        const QString mime = FMimes.mimeTypeForFile(AInfo).name();
        {
            std::lock_guard<std::mutex> lock(FLock);
            const auto known = FComments.constFind(mime);
            if (known != FComments.constEnd())
                return Typed(*known, AInfo);
        }
        const QString comment = GermanTypeComment(mime);
        std::lock_guard<std::mutex> lock(FLock);
        FComments.insert(mime, comment);
        return Typed(comment, AInfo);
    }

private:
    // A type the catalogue has no German name for is named after the file's extension.
    static QString Typed(const QString &AComment, const QFileInfo &AInfo)
    {
        if (!AComment.isEmpty())
            return AComment;
        const QString suffix = AInfo.suffix();
        return suffix.isEmpty() ? QStringLiteral("Datei")
                                : suffix.toUpper() + QStringLiteral("-Datei");
    }

    QMimeDatabase FMimes;
    mutable std::mutex FLock;
    mutable QHash<QString, QString> FComments; // by type name; guarded by FLock
};

// One for every dialog of the program: its German names are looked up once each.
QFileIconProvider *GermanTypes()
{
    static TGermanTypes types;
    return &types;
}

class TGermanColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (ARole == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(AIndex);
            if (AIndex.column() == kSizeColumn && !files->isDir(source))
                return GermanSize(files->size(source));
            if (AIndex.column() == kDateColumn)
                return QLocale(QLocale::German, QLocale::Germany)
                    .toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
};

// Size, type and date columns as wide as their widest text (Qt sizes them for English samples,
// which German texts outgrow); the name takes the rest of the list, at least as much as before.
void FitColumns(QTreeView *ATree)
{
    QHeaderView *header = ATree->header();
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
        ATree->resizeColumnToContents(c);
        // a little air between the columns' texts
        header->resizeSection(c, header->sectionSize(c) + kColumnAir);
        others += header->sectionSize(c);
    }
    header->resizeSection(0, std::max(kNameMinWidth, ATree->viewport()->width() - others));
}

// Qt's own dialog (not the desktop's), with German sizes, types and dates and columns wide
// enough for their texts.
void PrepareDialog(QFileDialog &ADialog)
{
    ADialog.setOption(QFileDialog::DontUseNativeDialog);
    ADialog.setIconProvider(GermanTypes());
    ADialog.setProxyModel(new TGermanColumns(&ADialog));
    auto *tree = ADialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = ADialog.findChild<QFileSystemModel *>();
    if (!tree || !files)
        return;
    // Rows and their details arrive in steps; the columns follow once each step is shown.
    const auto fit = [tree] { QTimer::singleShot(0, tree, [tree] { FitColumns(tree); }); };
    QObject::connect(files, &QFileSystemModel::directoryLoaded, tree, fit);
    QObject::connect(files, &QAbstractItemModel::rowsInserted, tree, fit);
    QObject::connect(files, &QAbstractItemModel::dataChanged, tree, fit);
}

// The window title a dialog shows when its caller gave none: Qt's own would be English.
QString TitleOr(const QString &ATitle, const char *AGerman)
{
    return ATitle.isEmpty() ? QString::fromUtf8(AGerman) : ATitle;
}

} // namespace

TOpenDialog::TOpenDialog(QObject *AOwner) : QObject(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

QString TOpenDialog::QtFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : p.trimmed());
        // Brackets in the description would end Qt's pattern list early.
        QString description = parts.at(i);
        description.replace(QLatin1Char('('), QLatin1Char('['))
            .replace(QLatin1Char(')'), QLatin1Char(']'));
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString TOpenDialog::WithDefaultExt(const QString &Path, const QString &DefaultExt)
{
    if (Path.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(Path).suffix().isEmpty())
        return Path;
    QString ext = DefaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return Path + QLatin1Char('.') + ext;
}

bool TOpenDialog::Execute(QWidget *Owner)
{
    QString start = FFileName;
    if (!FInitialDir.isEmpty() && (start.isEmpty() || QFileInfo(start).isRelative()))
        start = QDir(FInitialDir).filePath(start);
    QString chosen;
    const QString title = TitleOr(FTitle, IsSave() ? "Speichern unter" : "Öffnen");
    TDialogRequest request;
    request.Kind = IsSave() ? QStringLiteral("TSaveDialog") : QStringLiteral("TOpenDialog");
    request.Caption = title;
    request.Path = start;
    request.Filter = FFilter;
    request.DefaultExt = FDefaultExt;
    request.Buttons = mbOK | mbCancel;
    request.Choose = [&chosen](const QString &path) { chosen = path; };
    const int result = TDialogs::ShowModal(request, [&] {
        QFileDialog dialog(Owner, title, start);
        PrepareDialog(dialog);
        dialog.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(IsSave() || !(FOptions & ofFileMustExist) ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
        if (IsSave() && !(FOptions & ofOverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QString filter = QtFilter(FFilter);
        if (!filter.isEmpty()) {
            const QStringList filters = filter.split(QStringLiteral(";;"));
            dialog.setNameFilters(filters);
            const int index = FFilterIndex - 1;
            if (index >= 0 && index < filters.size())
                dialog.selectNameFilter(filters.at(index));
        }
        if (!FDefaultExt.isEmpty())
            dialog.setDefaultSuffix(FDefaultExt);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return int(mrCancel);
        chosen = dialog.selectedFiles().constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    FFileName = WithDefaultExt(chosen, FDefaultExt);
    return true;
}

bool SelectDirectory(const QString &Caption, QString &Directory, QWidget *Owner)
{
    QString chosen;
    const QString title = TitleOr(Caption, "Ordner wählen");
    TDialogRequest request;
    request.Kind = QStringLiteral("TFolderDialog");
    request.Caption = title;
    request.Path = Directory;
    request.Buttons = mbOK | mbCancel;
    request.Choose = [&chosen](const QString &path) { chosen = path; };
    const int result = TDialogs::ShowModal(request, [&] {
        QFileDialog dialog(Owner, title, Directory);
        PrepareDialog(dialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return int(mrCancel);
        chosen = dialog.selectedFiles().constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    Directory = chosen;
    return true;
}
