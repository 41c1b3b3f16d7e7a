#include "uPhotoIndex.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTaskDBImageIndex.h"
#include "cJOVDLWorkerTaskFileImageIndex.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claTrace.h"
#include "uFileNameBytes.h"
#include "uFilePath.h"
#include "uFileSave.h"
#include "uFiles.h"
#include "uGlobal.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {
const char *const kModul = "JOVSystem.exe";
// The question before an existing file is replaced.
constexpr int kErrFileExists = 50;
constexpr int kErrTooManyImages = 17;
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
constexpr int kErrBadName = 16;

// A name the sheet cannot be written under is told, and the dialog stays open for another one.
void Refuse(const QString &AText, const TJOVLanguage *ALanguage)
{
    GlobalTrace()->OnError(AText, JOVText(ALanguage, kTextErrorCaption),
                           JOVText(ALanguage, kTextErrorIntro), JOVText(ALanguage, kTextOK));
}

void RefuseFolderName(const QString &AName, const TJOVLanguage *ALanguage)
{
    Refuse(QStringLiteral("„%1“ ist ein Ordner, keine Datei: Der Fotoindex wird als Bild in eine "
                          "Datei geschrieben. Bitte einen Dateinamen eingeben, zum Beispiel "
                          "„fotoindex.jpg“.")
               .arg(AName),
           ALanguage);
}

} // namespace

bool TJOVPhotoIndex::Allowed(int AMarked, int ACount)
{
    if (AMarked <= 0)
        return ACount > 0 && ACount <= kMaxImages;
    return AMarked <= kMaxImages;
}

bool TJOVPhotoIndex::CheckAllowed(int AMarked, int ACount, const TJOVLanguage *ALanguage)
{
    if (Allowed(AMarked, ACount))
        return true;
    GlobalTrace()->OnError(ALanguage ? ALanguage->ErrorText(kErrTooManyImages) : QString(),
                           JOVText(ALanguage, kTextErrorCaption),
                           JOVText(ALanguage, kTextErrorIntro), JOVText(ALanguage, kTextOK));
    return false;
}

TImageCommandItems TJOVPhotoIndex::Chosen(const TImageCommandItems &AItems)
{
    TImageCommandItems marked;
    for (const TImageCommandItem &item : AItems)
        if (item.Marked)
            marked.push_back(item);
    return marked.empty() ? AItems : marked;
}

QString TJOVPhotoIndex::FileNameOf(const QString &AName, const TJOVLanguage *ALanguage)
{
    QString name = OneFileNameComponent(AName);
    if (name.isEmpty()) {
        // "." and ".." name the chosen folder and the one above it: the sheet needs a file.
        QString last = AName;
        last.replace(QLatin1Char('\\'), QLatin1Char('/'));
        last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
        if (last == QLatin1String(".") || last == QLatin1String(".."))
            RefuseFolderName(last, ALanguage);
        else
            Refuse(ALanguage ? ALanguage->ErrorText(kErrBadName) : QString(), ALanguage);
        return QString();
    }
    return name;
}

TJOVPhotoIndex::TTargetLook TJOVPhotoIndex::LookAtTarget(const QString &AFolder,
                                                         const QString &AName)
{
    TTargetLook look;
    look.Folder = ExcludeTrailingPathDelimiter(AFolder);
    if (AFolder.isEmpty() || !DirectoryExists(AFolder))
        return look;
    look.FolderExists = true;
    // The sheet is written into the folder as a new file: this user must be able to write into
    // it and enter it (asked of the system, which knows the folder's rights, its access lists and
    // a medium mounted read-only).
    if (::access(Native(AFolder).constData(), W_OK | X_OK) != 0)
        look.FolderError = errno;
    // A name longer than the folder's file system stores is cut between whole characters, its
    // extension kept.
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? AName.mid(dot) : QString();
    look.Name = BoundFileName(AName.left(AName.size() - extension.size()), extension,
                              FileNameMaxBytes(AFolder));
    look.File = QDir(AFolder).absoluteFilePath(look.Name);
    const QFileInfo info(look.File);
    look.IsDir = info.isDir();
    look.Exists = info.exists() || info.isSymLink();
    return look;
}

QString TJOVPhotoIndex::TargetFileOf(const TTargetLook &ALook, const TJOVLanguage *ALanguage)
{
    if (!ALook.FolderExists)
        return QString();
    if (ALook.FolderError != 0) {
        Refuse(QStringLiteral("In den Ordner „%1“ kann der Fotoindex nicht geschrieben werden: %2 "
                              "Bitte einen anderen Ordner wählen.")
                   .arg(FileNameShown(ALook.Folder), FileErrorText(ALook.FolderError)),
               ALanguage);
        return QString();
    }
    if (ALook.IsDir) {
        RefuseFolderName(ALook.Name, ALanguage);
        return QString();
    }
    if (ALook.Exists) {
        const QString question = ALanguage ? ALanguage->ErrorText(kErrFileExists) : QString();
        if (!TDialogs::ConfirmDestructive(FormatText(question, {ALook.Name})))
            return QString();
    }
    return ALook.File;
}

QString TJOVPhotoIndex::TargetFile(const QString &AFolder, const QString &AName,
                                   const TJOVLanguage *ALanguage)
{
    const QString name = FileNameOf(AName, ALanguage);
    if (name.isEmpty() || !CheckFileName(name))
        return QString();
    return TargetFileOf(LookAtTarget(AFolder, name), ALanguage);
}

void TJOVPhotoIndex::StoreSizes(TJOVOptionen *AOptionen, TJOVDLOptionen *ADLOptionen, int AWidth,
                                int AThumbWidth, int AThumbHeight)
{
    if (AOptionen) {
        AOptionen->JOV()->SetFIWidth(AWidth);
        AOptionen->JOV()->SetFIThumbWidth(AThumbWidth);
        AOptionen->JOV()->SetFIThumbHeight(AThumbHeight);
    }
    if (ADLOptionen) {
        ADLOptionen->SetFIWidth(AWidth);
        ADLOptionen->SetFIThumbWidth(AThumbWidth);
        ADLOptionen->SetFIThumbHeight(AThumbHeight);
    }
}

std::unique_ptr<TJOVDLWorkerTaskImageIndex>
TJOVPhotoIndex::MakeTask(bool ACatalogue, const TImageCommandItems &AItems,
                         const QString &AFileName)
{
    TTraceScope trace(kModul, "TJOVPhotoIndex.MakeTask", AFileName);
    const TImageCommandItems chosen = Chosen(AItems);
    if (chosen.empty() || AFileName.isEmpty())
        return nullptr;
    std::unique_ptr<TJOVDLWorkerTaskImageIndex> task;
    if (ACatalogue)
        task = std::make_unique<TJOVDLWorkerTaskDBImageIndex>();
    else
        task = std::make_unique<TJOVDLWorkerTaskFileImageIndex>();
    task->SetSaveFileName(AFileName);
    // A folder photo the user turned is turned in memory only: the task learns how it shows now.
    // A catalogue photo's turn is stored, and the index reads it from there.
    for (const TImageCommandItem &item : chosen)
        if (ACatalogue)
            task->AddItem(QString::number(item.ImageID), item.Titel);
        else
            task->AddItem(item.FileName, item.Titel, item.Orientation);
    return task;
}
