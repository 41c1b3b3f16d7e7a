#include "claFileDialogs.h"

#include "claDialogs.h"
#include "claFileLook.h"
#include "claFileSystemModelEnd.h"
#include "uWorkingFolder.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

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

// The type column's texts. Qt asks for them on the window's thread as the rows of a folder come
// in from its reader (also for a dialog that has closed, whose reader comes back late): the type
// is told by the file's name alone, so that a file on a share that stopped answering holds nothing
// here; the details of a row are those the reader looked at.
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
        const QString mime =
            FMimes.mimeTypeForFile(AInfo.fileName(), QMimeDatabase::MatchExtension).name();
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
    WatchFileSystemModel(files);
    if (!tree || !files)
        return;
    // Rows and their details arrive in steps; the columns follow once each step is shown.
    const auto fit = [tree] { QTimer::singleShot(0, tree, [tree] { FitColumns(tree); }); };
    QObject::connect(files, &QFileSystemModel::directoryLoaded, tree, fit);
    QObject::connect(files, &QAbstractItemModel::rowsInserted, tree, fit);
    QObject::connect(files, &QAbstractItemModel::dataChanged, tree, fit);
}

// ---------------------------------------------------------------- the folder a dialog starts in
//
// Qt's dialog looks at the folder it starts in (and, when that is missing, at the folder a dialog
// showed last) on the main thread while it is built: a folder on a share that does not answer
// would hold the window. So the folder is looked at on a thread before the dialog is built, and
// the dialog is always handed a folder that answered.

// The folder of the file or folder chosen last in any of these dialogs; empty before the first
// choice. Main thread only.
QString &LastChosenFolder()
{
    static QString folder;
    return folder;
}

// On the look's thread: the folder a dialog shows for APath (the folder itself, or the folder of
// a file or of a name that is not there yet), empty when neither is there.
QString ExistingFolderOf(const QString &APath)
{
    const QFileInfo path(APath);
    if (path.isDir())
        return QDir::cleanPath(path.absoluteFilePath());
    const QFileInfo parent(path.absolutePath());
    if (parent.isDir())
        return QDir::cleanPath(parent.absoluteFilePath());
    return QString();
}

// How long the window waits for a folder's answer before it paints meanwhile: a folder that
// answers within it (a local one answers at once) is shown as if it had been looked at here, and
// nothing else runs before the dialog shows.
constexpr int kAtOnceMs = 100;

// What a look at the folders a dialog may start in brought.
struct TQuickAnswer
{
    std::optional<QString> Folder; // the answer, when it came in time
    QString Silent;                // the place the look waits at, when it did not
    bool NoThread = false;         // no thread could be made for the look
};

// Runs ALook (about APlace first) on a thread and waits for its answer at most AWaitMs; after the
// first moment the windows paint meanwhile, and no key or click reaches them (they come after the
// wait). Without the answer in time it is dropped when it comes later.
TQuickAnswer QuickLook(const QString &APlace, std::function<QString(TLookAt &)> ALook, int AWaitMs)
{
    TQuickAnswer result;
    bool over = false;
    QEventLoop wait;
    TFileLooks looks;
    TLookOptions options;
    options.QuickWaitMs = std::min(kAtOnceMs, AWaitMs);
    options.ToldAfterMs = AWaitMs;
    looks.Look<QString>(
        APlace, std::move(ALook),
        [&](QString &AAnswer) {
            result.Folder = AAnswer;
            over = true;
            wait.quit();
        },
        [&](const TLookFailure &AFailure) {
            result.Silent = AFailure.Place;
            result.NoThread = AFailure.NoThread();
            over = true;
            wait.quit();
        },
        options);
    if (!over)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

struct TStartFolder
{
    QString Folder;        // where the dialog starts: a folder that answered, or "/"
    QString Silent;        // the folder meant first, when it did not answer in time
    bool NoThread = false; // it was not looked at: the system made no further thread
};

// The folder a dialog starts in: the one the caller asked for (AWanted: a folder, or a file in
// it when AWantedIsFile), else the folder chosen last, else the folder the program was started in,
// else the user's home; one that is missing is passed over. When the folder meant first does not
// answer in time, the dialog starts in the home (or in "/" when the home does not answer either,
// or while the reader of an earlier dialog still lists the home: a silent mount point in it holds
// that reader, and would hold one more for every dialog; Qt's own side bar still names the home,
// and looks at it, not into it, while the dialog is built).
TStartFolder StartFolder(const QString &AWanted, bool AWantedIsFile = false)
{
    const QString home = QDir::homePath();
    QStringList chain;
    if (!AWanted.isEmpty())
        chain << AWanted;
    if (!LastChosenFolder().isEmpty())
        chain << LastChosenFolder();
    // The folder the program was started in (the process itself has left it): a program started
    // in a folder of plans opens its first dialog there.
    const QString started = ProgramStartFolder();
    if (!started.isEmpty() && started != home)
        chain << started;
    chain << home;
    const TQuickAnswer found = QuickLook(
        chain.constFirst(),
        [chain](TLookAt &AAt) {
            for (const QString &place : chain) {
                if (!AAt.Enter(place))
                    return QString(); // it hangs: the failure names it
                QString folder = ExistingFolderOf(place);
                if (!folder.isEmpty())
                    return folder;
            }
            return QStringLiteral("/");
        },
        TFileLooks::kQuickAnswerMs);
    if (found.Folder)
        return {*found.Folder, QString()};
    const QString at = found.Silent.isEmpty() ? chain.constFirst() : found.Silent;
    const bool wanted = QDir::cleanPath(at) == QDir::cleanPath(chain.constFirst());
    // The folder a file is meant to be in is named, not the file.
    const QString silent =
        wanted && !AWanted.isEmpty() && AWantedIsFile ? QFileInfo(AWanted).path() : at;
    // The home itself kept silent (or nothing could be looked at): a second look would wait
    // beside the first.
    if (found.NoThread || QDir::cleanPath(at) == QDir::cleanPath(home))
        return {QStringLiteral("/"), silent, found.NoThread};
    if (FolderListingOut(home))
        return {QStringLiteral("/"), silent};
    const TQuickAnswer atHome = QuickLook(
        home,
        [home](TLookAt &) {
            const QString folder = ExistingFolderOf(home);
            return folder.isEmpty() ? QStringLiteral("/") : folder;
        },
        TFileLooks::kQuickAnswerMs);
    return {atHome.Folder.value_or(QStringLiteral("/")), silent, atHome.NoThread};
}

// Hands the dialog (built in AStart's folder) the name the caller gave (ANameOf: a file, or a name
// that is not there yet; empty when the caller gave a folder), and a line below the dialog's fields
// when the folder asked for did not answer.
void ApplyStart(QFileDialog &ADialog, const TStartFolder &AStart, const QString &ANameOf)
{
    const QString name = QFileInfo(ANameOf).fileName();
    // The start folder is the one the caller named: it holds no name of its own to select.
    if (!name.isEmpty() && QDir::cleanPath(QFileInfo(ANameOf).absoluteFilePath()) != AStart.Folder)
        ADialog.selectFile(QDir(AStart.Folder).filePath(name));
    auto *grid = qobject_cast<QGridLayout *>(ADialog.layout());
    if (AStart.Silent.isEmpty() || !grid)
        return;
    const QString shown = QDir::toNativeSeparators(AStart.Folder);
    auto *note = new QLabel(
        AStart.NoThread
            ? QStringLiteral("Der Ordner „%1“ wurde nicht angesehen: %2 Gezeigt wird „%3“.")
                  .arg(QDir::toNativeSeparators(AStart.Silent), TLookFailure::NoThreadText(), shown)
            : QStringLiteral("Der Ordner „%1“ antwortet nicht; gezeigt wird „%2“.")
                  .arg(QDir::toNativeSeparators(AStart.Silent), shown),
        &ADialog);
    note->setObjectName(QStringLiteral("startFolderNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
}

// Qt's dialog also goes, while it is built, to the folder a dialog of the process showed last, or
// else to the one its settings file of the user names (other programs write it too), and looks at
// it on the main thread before it goes to the folder it was given. So the settings file names no
// folder when a dialog is built (Qt passes over an empty one). A file without the dialogs' group
// is left as it is: Qt reads a group that is there as a whole, and one holding only this key
// would open the dialog in its plain list instead of the detail view it shows by default ...
void ClearQtsLastFolder()
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    if (!settings.value(QStringLiteral("lastVisited")).toString().isEmpty())
        settings.setValue(QStringLiteral("lastVisited"), QString());
}

// ... and a dialog that has closed forgets its folder within the process (it would write the
// forgotten folder into the settings file when it goes, too: what it showed is written there
// afterwards, see TShownFolder).
void ForgetShownFolder(QFileDialog &ADialog)
{
    ADialog.setDirectory(QString());
}

// What a dialog showed when it closed, as Qt's own dialog writes it into the user's settings file
// when it goes: the folder shown last, and the folders the user went through. Other programs' file
// dialogs start there; after one of these dialogs they find what Qt's own would have left.
struct TShownFolder
{
    explicit TShownFolder(const QFileDialog &ADialog) : Folder(ADialog.directoryUrl())
    {
        for (const QString &folder : ADialog.history())
            History << QUrl::fromLocalFile(folder).toString();
    }
    // After the dialog went (it wrote the folder it had forgotten).
    void WriteToQtsSettings() const
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        settings.setValue(QStringLiteral("history"), History);
        settings.setValue(QStringLiteral("lastVisited"), Folder.toString());
    }

    QUrl Folder;
    QStringList History;
};

// ---------------------------------------------------------------- the end of a dialog
//
// Qt's folder model reads the folders of a dialog (the one shown, the home of its side bar) on a
// thread of its own, and its end waits for that thread: in a folder that holds the mount point of
// a share that went silent, the dialog's close would wait for the share. So the model is taken from
// the dialog before it goes, and ends on a thread of its own (EndFileSystemModel).

// Before the dialog goes: its model (nullptr when it has none), no longer the dialog's.
QFileSystemModel *TakeModel(QFileDialog &ADialog)
{
    auto *files = ADialog.findChild<QFileSystemModel *>();
    if (files)
        files->setParent(nullptr);
    return files;
}

// Runs the dialog and ends it without waiting for its reader; whether it was accepted, with the
// chosen files in AFiles.
bool RunDialog(std::unique_ptr<QFileDialog> ADialog, QStringList &AFiles)
{
    const bool accepted = ADialog->exec() == QDialog::Accepted;
    AFiles = ADialog->selectedFiles();
    const TShownFolder shown(*ADialog);
    ForgetShownFolder(*ADialog);
    QFileSystemModel *files = TakeModel(*ADialog);
    ADialog.reset();
    shown.WriteToQtsSettings();
    EndFileSystemModel(files);
    return accepted;
}

// The folder a file or folder lies in, as written (nothing is looked at).
QString FolderOfChosen(const QString &APath)
{
    return QDir::cleanPath(QFileInfo(APath).absolutePath());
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
        const TStartFolder folder = StartFolder(start, !FFileName.isEmpty());
        ClearQtsLastFolder();
        auto made = std::make_unique<QFileDialog>(Owner, title, folder.Folder);
        QFileDialog &dialog = *made;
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
        ApplyStart(dialog, folder, FFileName.isEmpty() ? QString() : start);
        QStringList files;
        const bool accepted = RunDialog(std::move(made), files);
        if (!accepted || files.isEmpty())
            return int(mrCancel);
        chosen = files.constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    FFileName = WithDefaultExt(chosen, FDefaultExt);
    LastChosenFolder() = FolderOfChosen(FFileName);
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
        const TStartFolder folder = StartFolder(Directory);
        ClearQtsLastFolder();
        auto dialog = std::make_unique<QFileDialog>(Owner, title, folder.Folder);
        PrepareDialog(*dialog);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setFileMode(QFileDialog::Directory);
        ApplyStart(*dialog, folder, QString());
        QStringList files;
        const bool accepted = RunDialog(std::move(dialog), files);
        if (!accepted || files.isEmpty())
            return int(mrCancel);
        chosen = files.constFirst();
        return int(mrOk);
    });
    if (result != mrOk || chosen.isEmpty())
        return false;
    Directory = chosen;
    // The next dialog shows the chosen folder's content.
    LastChosenFolder() = QDir::cleanPath(QDir(chosen).absolutePath());
    return true;
}
