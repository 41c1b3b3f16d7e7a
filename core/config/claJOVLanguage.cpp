#include "claJOVLanguage.h"

#include "claDialogs.h"
#include "claIniFile.h"
#include "claJOVLanguageFile.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFolderTrust.h"
#include "uFormat.h"

#include <QDir>

#include <sys/stat.h>

TJOVLanguage *GlobalLanguage = nullptr;

namespace {

const char *const kModul = "Mureth.bpl";
const char *const kFunc = "TJOVLanguage.Init";

void Info(const QString &AInfo, const QString &AResult = QString())
{
    GlobalTrace()->DebugWriteMessage(QString::fromLatin1(kModul), QString::fromLatin1(kFunc), AInfo,
                                     QString(), AResult);
}

// The language file the settings name: a name without a folder (or with a relative one), as a
// settings file placed by hand keeps it, is the data folder's whatever folder the program was
// started from. Empty when it cannot be had.
QString LanguageFileName(const TJOVOptionen &AOptionen)
{
    QString name = AOptionen.GEN()->LangConfig();
    if (name.isEmpty() || !QDir::isRelativePath(name))
        return name;
    const QString folder = AOptionen.AppDataFolder();
    return folder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(folder) + name;
}

// The working copy is replaced only by a delivered copy that is there and carries another file
// date; the copy lands atomically, so a failed copy leaves the working copy as it was. A working
// copy kept as a symbolic link gets the copy where the link leads, and the link stays. Asked only
// for a file the program may read as its own: nothing is written where another account could
// replace it.
void BringLanguageFile(const QString &AWorking)
{
    const QString delivered = GetProgramFolder() + ExtractFileName(AWorking);
    const QString real = FileBehindLinks(AWorking);
    if (!FileExists(delivered) || real.isEmpty())
        return;
    bool copy = false;
    if (FileExists(AWorking)) {
        QDateTime workingAge, deliveredAge;
        copy = GetFileAge(AWorking, workingAge) && GetFileAge(delivered, deliveredAge) &&
               workingAge != deliveredAge;
    } else {
        Info(QStringLiteral("Kopiere Standardsprachdatei."));
        copy = true;
    }
    if (copy && CopyFileKeepTime(delivered, real, false))
        ::chmod(Native(real).constData(), 0600);
}

// Why the language file the settings name is neither read nor written (ARefused, whole
// sentences), with the way out: the delivered file, or one of the user's own.
QString RefusedText(const TJOVOptionen &AOptionen, const QString &AWorking, const QString &ARefused)
{
    const QString settings = AOptionen.AppDataFolder() + AOptionen.IniFileName();
    // The delivered settings name the delivered language file; a bare name is the data folder's
    // copy, which the program brings there.
    QString delivered =
        TIniFile(GetProgramFolder() + AOptionen.IniFileName())
            .ReadString(QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"), QString());
    if (delivered.isEmpty())
        delivered = ExtractFileName(AWorking);
    struct stat st
    {
    };
    const bool there = ::stat(Native(AWorking).constData(), &st) == 0;
    return QStringLiteral("Die Sprachdatei \"%1\" wird nicht %2: %3 Bitte tragen Sie in \"%4\" im "
                          "Abschnitt [SPRACHE] CONFIG=%5 ein (die mitgelieferte Sprachdatei) "
                          "oder den Namen einer Sprachdatei Ihres Benutzers an einem Ort, den nur "
                          "Ihr Benutzer ändern kann.")
        .arg(AWorking, there ? QStringLiteral("gelesen") : QStringLiteral("angelegt"), ARefused,
             settings, delivered);
}

} // namespace

TJOVLanguage::TJOVLanguage()
    : FStrings(std::make_unique<TStringList>()), FErrors(std::make_unique<TStringList>())
{}

TJOVLanguage::~TJOVLanguage() = default;

namespace {

QString TextAt(const TStringList *AList, int AIndex)
{
    if (!AList || AIndex < 0 || AIndex >= AList->Count())
        return QString();
    return AList->Strings(AIndex);
}

} // namespace

QString TJOVLanguage::Text(int AIndex) const
{
    return TextAt(FStrings.get(), AIndex);
}

QString TJOVLanguage::ErrorText(int AIndex) const
{
    return TextAt(FErrors.get(), AIndex);
}

QString JOVText(const TJOVLanguage *ALanguage, int AIndex)
{
    return ALanguage ? ALanguage->Text(AIndex) : QString();
}

bool TJOVLanguage::Init()
{
    TTraceScope trace(kModul, kFunc);
    bool result = false;
    trace.Guard([&] {
        if (!FJOVOptionen) {
            Info(QStringLiteral("JOVOptionen = nil"));
            return;
        }
        if (FJOVOptionen->GEN()->LangTyp() == confDB) {
            result = true;
            return;
        }
        Info(QStringLiteral("Erzeuge FileLanguage"));
        auto fileLanguage = std::make_unique<TJOVFileLanguage>();
        fileLanguage->SetFilename(LanguageFileName(*FJOVOptionen));
        Info(QStringLiteral("FileLanguage.Filename"),
             QLatin1Char('"') + fileLanguage->Filename() + QLatin1Char('"'));
        const QString working = fileLanguage->Filename();
        if (!working.isEmpty()) {
            // Read only where it would be written, and written only where it would be read: a
            // file another account could change or replace is neither, also one not made yet in
            // such a folder. The start ends with the way out.
            if (const QString refused = OwnFileWhyNot(working); !refused.isEmpty()) {
                TDialogs::MessageDlg(RefusedText(*FJOVOptionen, working, refused),
                                     TMsgDlgType::mtError, mbOK);
                return;
            }
            BringLanguageFile(working);
        }
        // A data folder that takes no copy (the user protected it) still has the texts: the
        // delivered file is read where it lies.
        const QString delivered = GetProgramFolder() + ExtractFileName(working);
        if (!working.isEmpty() && !FileExists(working) && FileExists(delivered)) {
            Info(QStringLiteral("Lese Standardsprachdatei."),
                 QLatin1Char('"') + delivered + QLatin1Char('"'));
            fileLanguage->SetFilename(delivered);
        }
        if (!FileExists(fileLanguage->Filename())) {
            // Without this the program would end before its first window without a word.
            TDialogs::MessageDlg(
                Format(QStringLiteral("Die Sprachdatei \"%s\" konnte nicht gefunden werden."),
                       {working.isEmpty() ? FJOVOptionen->GEN()->LangConfig() : working}),
                TMsgDlgType::mtError, mbOK);
            return;
        }
        Info(QStringLiteral("Rufe Funktion FileLanguage.ReadLanguage() auf."));
        result = fileLanguage->ReadLanguage(FStrings.get(), FErrors.get());
        Info(QStringLiteral("FileLanguage freigeben"));
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}
