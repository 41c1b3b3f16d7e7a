#pragma once

// The open and save file dialogs and the folder picker. Each goes through the dialog seam
// (TDialogs::ShowModal) like every modal window, so that a test scripts the chosen path.
//
// Title: the dialog's window title; without one the dialogs are titled "Öffnen", "Speichern
// unter" and "Ordner wählen".
// Filter: pairs of description and patterns separated by '|', patterns separated by ';'
// ("Testpläne|*.xml|Alle Dateien|*.*"); FilterIndex (1-based) picks the pair shown first.
// DefaultExt (without the dot) is appended to a chosen file name that has no extension.
// The save dialog asks before it overwrites an existing file when ofOverwritePrompt is set; the
// open dialog accepts only existing files when ofFileMustExist is set.
//
// Where a dialog starts: in the folder the caller gave (InitialDir, the folder of FileName, the
// picker's Directory), else in the folder of the file or folder chosen last in any of these
// dialogs, else in the folder the program was started in, else in the user's home; a folder that
// is missing is passed over. The folder is looked at on a thread before the dialog is built: one
// that does not answer within a moment (a share whose server went away) holds the window no
// longer; the dialog then starts in the home (in "/" when the home does not answer either, or
// while Qt's reader of an earlier dialog still waits in the home), keeps the file name the caller
// gave and names the silent folder in one line. What the dialog seam's request carries (Path) is
// the start the caller gave, looked at or not.
//
// A dialog closes at once, also while Qt's reader of its folders still waits for a share that
// went silent below the folder it shows: the reader is left to itself, and what it holds goes once
// it is back. The user's settings file of Qt's dialogs (shared by every Qt program) holds, after
// one of these dialogs, what Qt's own dialog would have left there: the folder shown last.
//
// Thread contract: main thread only.

#include "claObject.h"

#include <QObject>
#include <QString>

class QWidget;

enum TOpenOption : int { ofOverwritePrompt = 1, ofFileMustExist = 2 };

class TOpenDialog : public QObject, public TObject
{
public:
    explicit TOpenDialog(QObject *AOwner = nullptr);
    ~TOpenDialog() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &Value) { FInitialDir = Value; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value) { FFilter = Value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &Value) { FDefaultExt = Value; }
    int Options() const { return FOptions; }
    void SetOptions(int Value) { FOptions = Value; }

    // Shows the dialog (Owner: the window it belongs to); true with FileName set when the user
    // chose a file.
    bool Execute(QWidget *Owner = nullptr);

    // The filter in the form Qt's file dialog reads ("Bilder (*.jpg *.jpeg);;Alle Dateien (*)").
    static QString QtFilter(const QString &Filter);
    // Path with ".DefaultExt" appended when its file name has no extension.
    static QString WithDefaultExt(const QString &Path, const QString &DefaultExt);

protected:
    virtual bool IsSave() const { return false; }

private:
    QString FTitle;
    QString FFileName;
    QString FInitialDir;
    QString FFilter;
    int FFilterIndex = 1;
    QString FDefaultExt;
    int FOptions = 0;
};

class TSaveDialog : public TOpenDialog
{
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSave() const override { return true; }
};

// The folder picker: Directory is the folder shown first and, after true, the chosen one.
bool SelectDirectory(const QString &Caption, QString &Directory, QWidget *Owner = nullptr);
