/*
 * Builds and starts the call of an external editor for an image file. EditFile works on a file
 * that exists already; EditCatalogueImage has the image written first and remembers the file. Both
 * go through BuildCall, which fills program, arguments and folder, and then Start. The remembered
 * files stay listed until DeleteTempFiles has removed them.
 */
#include "uExtEditor.h"

#include "claTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const char *const kModul = "JOVSystem.exe";
}

TJOVExtEditor::TJOVExtEditor(const QString &AProgram, const QString &AParams,
                             const QString &ATempFolder)
    : FProgram(AProgram), FParams(AParams), FTempFolder(ATempFolder)
{}

TJOVExtEditor::~TJOVExtEditor() = default;

QString TJOVExtEditor::ResolvedProgram() const
{
    if (FProgram.trimmed().isEmpty())
        return QString();
    const QFileInfo info(FProgram);
    // A relative path is resolved against this program's current folder and made absolute, because
    // the editor is started with the image's folder as its working folder.
    if (info.isFile())
        return info.absoluteFilePath();
    // A bare name ("gimp") is looked up on the search path, as a Linux user expects.
    if (!FProgram.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(FProgram);
    return QString();
}

bool TJOVExtEditor::CanStart() const
{
    return !FParams.trimmed().isEmpty() && !ResolvedProgram().isEmpty();
}

// ACall is written only on success; on false it keeps what it held before.
bool TJOVExtEditor::BuildCall(const QString &AFileName, TExtEditorCall &ACall) const
{
    const QString program = ResolvedProgram();
    if (program.isEmpty() || FParams.trimmed().isEmpty() || AFileName.isEmpty())
        return false;
    // Split first, replace afterwards: the file name never passes through the splitting, so
    // nothing in it can make a second argument or reach a shell.
    QStringList args = QProcess::splitCommand(FParams);
    // Example: the parameters -n "::FILE::" and the file /a/my pic.jpg give two arguments, -n and
    // /a/my pic.jpg.
    for (QString &arg : args)
        arg.replace(QLatin1String(kFilePlaceholder), AFileName);
    ACall.Program = program;
    ACall.Arguments = args;
    ACall.WorkingFolder = QFileInfo(AFileName).absolutePath();
    return true;
}

bool TJOVExtEditor::Start(const TExtEditorCall &ACall)
{
    qint64 pid = 0;
    QProcess process;
    process.setProgram(ACall.Program);
    process.setArguments(ACall.Arguments);
    process.setWorkingDirectory(ACall.WorkingFolder);
    // Detached, so the editor outlives both the local QProcess and this program. True means only
    // that the process started, not how it ended.
    const bool started = process.startDetached(&pid);
    FLastPID = started ? pid : 0;
    return started;
}

bool TJOVExtEditor::EditFile(const QString &AFileName)
{
    TTraceScope trace(kModul, "TJOVExtEditor.EditFile", AFileName);
    bool started = false;
    trace.Guard([&] {
        TExtEditorCall call;
        if (BuildCall(AFileName, call))
            started = Start(call);
    });
    return started;
}

bool TJOVExtEditor::EditCatalogueImage(int AImageID, const TExportFunc &AExport)
{
    TTraceScope trace(kModul, "TJOVExtEditor.EditCatalogueImage", QString::number(AImageID));
    bool started = false;
    trace.Guard([&] {
        // Asked before the export, so that no temporary file is written for an editor that cannot
        // start.
        if (!CanStart() || !AExport || FTempFolder.isEmpty())
            return;
        const QString file = AExport(AImageID, FTempFolder);
        if (file.isEmpty())
            return;
        // Listed before the start: a file whose editor did not start goes at the end too.
        FTempFiles.append(file);
        TExtEditorCall call;
        if (BuildCall(file, call))
            started = Start(call);
    });
    return started;
}

int TJOVExtEditor::DeleteTempFiles()
{
    int left = 0;
    QStringList keep;
    for (const QString &file : std::as_const(FTempFiles)) {
        // A file that is gone already counts as deleted; only one that exists and resists removal
        // is left over.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            ++left;
            keep.append(file);
        }
    }
    // The files that could not go stay listed, so a later call tries them again.
    FTempFiles = keep;
    return left;
}
