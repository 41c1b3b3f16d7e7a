#pragma once

// Opening images in the external editor the user configured (program and parameter text of the
// options). The program is started directly, never through a shell: the parameter text is split
// into arguments the way a shell would split it (blanks separate, double quotes group), and the
// placeholder "::FILE::" inside an argument is replaced by the image's file name, which so always
// stays one argument whatever blanks, quotes or shell characters it holds.
//
// A catalogue image is first written into the temporary folder (by the caller's export
// function); those files are remembered and deleted by DeleteTempFiles (the main window calls it
// when it goes).
//
// Thread contract: main thread only.

#include <QString>
#include <QStringList>

#include <functional>

struct TExtEditorCall
{
    QString Program;
    QStringList Arguments;
    QString WorkingFolder;
};

class TJOVExtEditor
{
public:
    static constexpr const char *kFilePlaceholder = "::FILE::";

    // Writes a catalogue image into the folder and answers the written file's name (empty when
    // nothing was written).
    using TExportFunc = std::function<QString(int AImageID, const QString &AFolder)>;

    TJOVExtEditor(const QString &AProgram, const QString &AParams, const QString &ATempFolder);
    ~TJOVExtEditor();
    TJOVExtEditor(const TJOVExtEditor &) = delete;
    TJOVExtEditor &operator=(const TJOVExtEditor &) = delete;

    // The program to start: the configured file, or a bare program name found on the search
    // path; empty when neither exists.
    QString ResolvedProgram() const;

    // Whether an editor can start at all: an existing program and a parameter text.
    bool CanStart() const;

    // The call for one image file; false (and nothing to start) without an existing program or
    // with an empty parameter text.
    bool BuildCall(const QString &AFileName, TExtEditorCall &ACall) const;

    // Starts the editor for an image file of a folder; true when the process started.
    bool EditFile(const QString &AFileName);
    // Writes the catalogue image into the temporary folder first, then starts the editor on it.
    bool EditCatalogueImage(int AImageID, const TExportFunc &AExport);

    const QStringList &TempFiles() const { return FTempFiles; }
    // Deletes every temporary file written for the editor; answers how many could not go.
    int DeleteTempFiles();

    // The id of the last started process (0 when none), for the caller's log.
    qint64 LastProcessID() const { return FLastPID; }

private:
    bool Start(const TExtEditorCall &ACall);

    QString FProgram;
    QString FParams;
    QString FTempFolder;
    QStringList FTempFiles;
    qint64 FLastPID = 0;
};
