#include "claJOVOptionen.h"

#include "cJOVDLOptionen.h"
#include "claDialogs.h"
#include "claIniFile.h"
#include "claJOVFileOptionen.h"
#include "claJOVLanguage.h"
#include "claJOVOptionenDataADM.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataODBC.h"
#include "claTrace.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFolderTrust.h"
#include "uFormat.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TJOVOptionen *GlobalOptionen = nullptr;

namespace {

const char *const kModul = "Mureth.bpl";
const QString kFavoritFile = QStringLiteral("favorits.ini");

// The names of the tree roots the options carry, in the order of the language file.
constexpr int kTextShootingDate = 187;
constexpr int kTextNoAlbum = 188;
constexpr int kTextAlbums = 189;
constexpr int kTextNoKeywordCategory = 190;
constexpr int kTextKeywordCategories = 191;
constexpr int kTextMyFiles = 192;
constexpr int kTextComputer = 193;
constexpr int kTextNetwork = 194;

// Why a file cannot be opened for reading, in German and without a full stop; empty when it can.
// What stands there is never waited on (a named pipe put in the file's place). AErrno gets the
// cause.
QString WhyUnreadable(const QString &AFileName, int &AErrno)
{
    QString why;
    const int fd = OpenRegularFile(AFileName, O_RDONLY, 0, &why);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    AErrno = errno;
    if (AErrno == EACCES || AErrno == EPERM)
        return QStringLiteral("Ihr Benutzer hat kein Leserecht auf diese Datei");
    return why;
}

// A free name beside AFileName for a damaged copy: ".beschaedigt", then ".beschaedigt-2" and on,
// so that no copy kept before is ever replaced. The file is moved there without replacing
// anything; the name it got, or empty with the reason (German, a whole sentence) in AWhy.
QString MoveToFreeDamagedName(const QString &AFileName, QString &AWhy)
{
    for (int n = 1; n < 1000; ++n) {
        QString kept = AFileName + QStringLiteral(".beschaedigt") +
                       (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const int err = RenameNoReplace(AFileName, kept);
        if (err == 0)
            return kept;
        if (err != EEXIST) {
            AWhy = FileErrorText(err);
            return QString();
        }
    }
    AWhy = FileErrorText(EEXIST);
    return QString();
}

// A settings file that could not be brought into the data folder cannot be saved either: the
// user hears why (AWhy, a whole sentence), once per file and run.
void TellNotBrought(const QString &AFileName, const QString &AWhy)
{
    if (AWhy.isEmpty())
        return;
    TFileWriteResult result;
    result.Ok = false;
    result.Errno = EIO;
    result.Reason = AWhy.endsWith(QLatin1Char('.')) ? AWhy.chopped(1) : AWhy;
    NoteFileNotSaved(AFileName, QStringLiteral("Die Einstellungen"), result, true);
}

bool IsSymbolicLink(const QString &AFileName)
{
    struct stat st
    {
    };
    return ::lstat(Native(AFileName).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Where the link AFileName leads, for the user: the file behind its links (AReal), or, where
// that is a link still (links in a circle, whichever of them the following stopped at), the
// link's own aim, so that the user reads the next link of the circle.
QString LinkAim(const QString &AFileName, const QString &AReal)
{
    struct stat st
    {
    };
    if (::lstat(Native(AReal).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return AReal;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(Native(AFileName).constData(), buf, sizeof(buf));
    if (n <= 0 || size_t(n) >= sizeof(buf))
        return AReal;
    const QString aim = FileNameFromBytes(QByteArray(buf, int(n)));
    // A relative aim counts from the folder the link lies in.
    return QDir::isRelativePath(aim) ? JoinedPath(QFileInfo(AFileName).path(), aim) : aim;
}

// A box after which the start ends: an error box.
void Refuse(const QString &AText)
{
    TDialogs::MessageDlg(AText, TMsgDlgType::mtError, mbOK);
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString TJOVOptionen::OwnCatalogueFolder() const
{
    if (FAppDataFolder.isEmpty())
        return QString();
    return FAppDataFolder +
           (FAppDataFolder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           QStringLiteral("Katalog/");
}

QString TJOVOptionen::OwnCatalogueFile() const
{
    const QString folder = OwnCatalogueFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("jov.fdb");
}

TJOVOptionen::TJOVOptionen()
    : FGEN(std::make_unique<TJOVOptionenDataGEN>()), FJOV(std::make_unique<TJOVOptionenDataJOV>()),
      FADM(std::make_unique<TJOVOptionenDataADM>()),
      FODBC(std::make_unique<TJOVOptionenDataODBC>()),
      FFavorits(std::make_unique<TJOVOptionenDataFavoritList>()),
      FFileOptionen(std::make_unique<TJOVFileOptionen>())
{}

TJOVOptionen::~TJOVOptionen() = default;

QString TJOVOptionen::SettingsFileNameOf(const QString &AProgramName)
{
    return CanonicalSettingsFileName(AProgramName + QStringLiteral(".ini"));
}

QString TJOVOptionen::CanonicalSettingsFileName(const QString &AFileName)
{
    for (const QString &name : {QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVAdmin.ini")})
        if (AFileName.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return AFileName;
}

// Brings a settings file into the data folder when it is not there yet: a copy of the delivered
// file, whose bare language file name then becomes a full path in the data folder. A symbolic link
// whose file is missing gets that file, where it points, unless another account could replace it
// there; a link another account could aim elsewhere gets nothing, and what is behind it counts as
// no settings file.
bool TJOVOptionen::BringSettingsFile(const QString &AFileName, QString *AWhyNot)
{
    const QString target = FAppDataFolder + AFileName;
    QString whyNot;
    const QString real = FileBehindLinks(target, &whyNot);
    if (real.isEmpty()) {
        // What lies behind such a link is neither read nor written.
        if (AWhyNot)
            *AWhyNot = whyNot + QLatin1Char('.');
        return false;
    }
    if (FileExists(real))
        return true;
    const QString delivered = GetProgramFolder() + AFileName;
    if (!FileExists(delivered))
        return false;
    // Made only where it would be read: never in a folder where another account could replace it.
    if (const QString refused = OwnFileWhyNot(target); !refused.isEmpty()) {
        if (AWhyNot)
            *AWhyNot = refused;
        return false;
    }
    QString why;
    if (!CopyFileKeepTime(delivered, real, true, &why)) {
        if (FileExists(real))
            return true; // another program may have brought it just now
        // A link into a folder that is not there, or links in a circle: that is the cause.
        if (const QString noFile = NoFileThereText(real); !noFile.isEmpty())
            why = noFile + QLatin1Char('.');
        if (AWhyNot)
            *AWhyNot = why;
        return false;
    }
    MakeOwnerOnly(real);
    TIniFile ini(target);
    if (ini.ReadString(QStringLiteral("SPRACHE"), QStringLiteral("TYP"), QString()) ==
        QLatin1String("FILE")) {
        const QString config =
            ini.ReadString(QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"), QString());
        if (!config.isEmpty() && QDir::isRelativePath(config))
            ini.WriteString(QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                            FAppDataFolder + config);
    }
    return true;
}

// A settings file without its [GLOBAL] section is damaged (empty or cut short, say by a full disk
// in an older version): it is kept beside under a name of its own (one kept before stays) and the
// delivered file takes its place, so the program starts; the user is told which file it was. When
// that fails too, the user is told which file is damaged and the program ends. Behind a symbolic
// link the file it points to is kept and replaced, and the link stays.
bool TJOVOptionen::ReplaceDamagedSettingsFile()
{
    const QString fileName = FAppDataFolder + FIniFileName;
    QString why;
    FIniFile.reset();
    const QString real = FileBehindLinks(fileName, &why);
    if (!why.isEmpty())
        why += QLatin1Char('.');
    const QString kept = real.isEmpty() ? QString() : MoveToFreeDamagedName(real, why);
    if (why.isEmpty() && !BringSettingsFile(FIniFileName))
        why = QStringLiteral("Die mitgelieferte Datei konnte nicht kopiert werden.");
    if (!why.isEmpty()) {
        Refuse(Format(QStringLiteral("Die Konfigurationsdatei \"%s\" ist beschädigt (leer oder "
                                     "unvollständig) und konnte nicht ersetzt werden: %s"),
                      {fileName, why}));
        return false;
    }
    MakeOwnerOnly(fileName);
    FIniFile = std::make_unique<TIniFile>(fileName);
    TDialogs::ShowMessage(
        Format(QStringLiteral("Die Konfigurationsdatei \"%s\" war beschädigt (leer oder "
                              "unvollständig). Sie wurde durch die mitgelieferte ersetzt, die "
                              "Einstellungen beginnen neu; die beschädigte Datei liegt unter "
                              "\"%s\"."),
               {fileName, kept}));
    return true;
}

// A data folder that takes no new file (the user protected it, a read-only mount, a folder of
// root's) where the settings file was never brought: the delivered settings are read, and the
// user is told why, and that what is changed is not saved. The name of the copy read, or empty
// when the data folder's own file is read (or its lack is told on).
QString TJOVOptionen::DeliveredSettingsInstead()
{
    const QString fileName = FAppDataFolder + FIniFileName;
    const QString delivered = GetProgramFolder() + FIniFileName;
    struct stat st
    {
    };
    if (::lstat(Native(fileName).constData(), &st) == 0 || errno != ENOENT ||
        !FileExists(delivered))
        return QString();
    if (::faccessat(AT_FDCWD, Native(FAppDataFolder).constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    const int err = errno;
    // Read from a copy of the user's own: reading may fill in a missing value and write it back,
    // and the program folder is never written.
    const QString temp = GetPrivateTempFolder();
    QString copy = temp + FIniFileName;
    if (temp.isEmpty() || !CopyFileKeepTime(delivered, copy, false))
        return QString();
    const QString why = err == EACCES || err == EPERM
                            ? NoAccessText(ExcludeTrailingPathDelimiter(FAppDataFolder), false)
                            : FileErrorText(err);
    TDialogs::ShowMessage(
        Format(QStringLiteral("Die Konfigurationsdatei \"%s\" kann nicht angelegt werden: %s "
                              "Das Programm startet mit den mitgelieferten Einstellungen "
                              "(\"%s\"); was Sie daran ändern, wird nicht gespeichert."),
               {fileName, why, delivered}));
    return copy;
}

// Steps 3 to 5 of the reading: the file is there, of a known type and of version 1. A refusal
// ends the start: its box is an error box.
bool TJOVOptionen::CheckSettingsFile()
{
    const QString fileName = FSettingsRead;
    const bool delivered = fileName != FAppDataFolder + FIniFileName;
    // A file another account could have changed, or could aim a link on its way at, is not read
    // as the user's; one not there yet is not made where another account could replace it. The
    // program goes no further with it.
    if (const QString refused = delivered ? QString() : OwnFileWhyNot(fileName);
        !refused.isEmpty()) {
        struct stat st
        {
        };
        const bool there = ::stat(Native(fileName).constData(), &st) == 0;
        const QString way = IsSymbolicLink(fileName)
                                ? QStringLiteral("Bitte richten Sie die Verknüpfung auf einen Ort, "
                                                 "den nur Ihr Benutzer ändern kann, oder entfernen "
                                                 "Sie sie (rm \"%1\").")
                                : QStringLiteral("Bitte legen Sie sie an einen Ort, den nur Ihr "
                                                 "Benutzer ändern kann, oder entfernen Sie sie (rm "
                                                 "\"%1\").");
        Refuse(QStringLiteral("Die Konfigurationsdatei \"%1\" wird nicht %2: %3 ")
                   .arg(fileName, there ? QStringLiteral("gelesen") : QStringLiteral("angelegt"),
                        refused) +
               way.arg(fileName));
        return false;
    }
    // Something else than a file in its place (a folder, a named pipe) is told below as what it
    // is, not as a file that is missing.
    if (!FileExists(fileName) && NotRegularFileText(fileName).isEmpty()) {
        QString whyNot;
        const QString real = FileBehindLinks(fileName, &whyNot);
        if (real.isEmpty())
            Refuse(Format(QStringLiteral("Die Konfigurationsdatei \"%s\" konnte nicht angelegt "
                                         "werden: %s."),
                          {fileName, whyNot}));
        else if (IsSymbolicLink(fileName))
            Refuse(Format(
                QStringLiteral("Die Konfigurationsdatei \"%s\" ist eine Verknüpfung auf \"%s\"; "
                               "dort ist keine Datei, und die mitgelieferte konnte dort nicht "
                               "angelegt werden: %s %s"),
                {fileName, LinkAim(fileName, real),
                 FSettingsNotBrought.isEmpty() ? FileErrorText(ENOENT) : FSettingsNotBrought,
                 NoFileThereText(real).startsWith(QStringLiteral("Der Ordner"))
                     ? QStringLiteral("Bitte legen Sie den Ordner an oder entfernen Sie die "
                                      "Verknüpfung.")
                     : QStringLiteral("Bitte richten Sie die Verknüpfung auf eine Datei oder "
                                      "entfernen Sie sie.")}));
        else if (!FSettingsNotBrought.isEmpty() && !delivered)
            Refuse(Format(QStringLiteral("Die Konfigurationsdatei \"%s\" konnte nicht angelegt "
                                         "werden: %s"),
                          {fileName, FSettingsNotBrought}));
        else
            Refuse(Format(
                QStringLiteral("Die Konfigurationsdatei \"%s\" konnte nicht gefunden werden."),
                {fileName}));
        return false;
    }
    // A file that cannot be read is not damaged: it stays as it is, and the user hears why.
    int readErr = 0;
    if (const QString why = WhyUnreadable(fileName, readErr); !why.isEmpty()) {
        QString way = QStringLiteral("Die Datei bleibt unverändert. ") +
                      (readErr == EACCES || readErr == EPERM
                           ? QStringLiteral("Bitte geben Sie Ihrem Benutzer das Leserecht darauf.")
                           : QStringLiteral("Bitte legen Sie dort eine gewöhnliche Datei ab oder "
                                            "entfernen Sie, was dort steht."));
        // A folder or a named pipe of the user's in its place: what stands there, and how it goes.
        if (!NotRegularFileText(fileName).isEmpty())
            way =
                QStringLiteral("Was dort steht, bleibt unverändert. Bitte entfernen Sie es (%1 "
                               "\"%2\"); beim nächsten Start werden die mitgelieferten "
                               "Einstellungen wieder gebracht.")
                    .arg(DirectoryExists(fileName) ? QStringLiteral("rm -r") : QStringLiteral("rm"),
                         fileName);
        Refuse(Format(QStringLiteral("Die Konfigurationsdatei \"%s\" kann nicht gelesen werden: "
                                     "%s. %s"),
                      {fileName, why, way}));
        return false;
    }
    if (delivered) {
        FIniFile = std::make_unique<TIniFile>(fileName);
    } else {
        MakeOwnerOnly(fileName);
        FIniFile = std::make_unique<TIniFile>(fileName);
        if (!FIniFile->SectionExists(QStringLiteral("GLOBAL")) && !ReplaceDamagedSettingsFile())
            return false;
    }
    FKonfigTyp =
        FIniFile->ReadString(QStringLiteral("GLOBAL"), QStringLiteral("KonfigTyp"), QString());
    const QString typ = FKonfigTyp.toUpper();
    if (typ != QLatin1String("FILE") && typ != QLatin1String("DB")) {
        Refuse(QStringLiteral("Es wurde ein unbekannter Konfigurationstyp angegeben."));
        return false;
    }
    const int version =
        FIniFile->ReadInteger(QStringLiteral("VERSION"), QStringLiteral("VERSION"), 0);
    if (version != 1) {
        Refuse(Format(QStringLiteral("Die Konfigurationsversion stimmt nicht. Version %d wurde "
                                     "erwartet, gefunden wurde Version %d. Bitte aktualisieren Sie "
                                     "die Konfigurationsdatei."),
                      {1, version}));
        return false;
    }
    return true;
}

// The delivered favourites first, then the user's own file, which wins when it is there. A broken
// file costs the favourites, not the start of the program.
void TJOVOptionen::ReadFavoritFiles()
{
    TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVOptionen.ReadConfig"), [&] {
        const QString delivered = GetProgramFolder() + kFavoritFile;
        if (FileExists(delivered))
            FFileOptionen->ReadFavorits(delivered, FFavorits.get());
        if (FileExists(FFavoritFileName))
            FFileOptionen->ReadFavorits(FFavoritFileName, FFavorits.get());
    });
}

bool TJOVOptionen::ReadConfig(const QString &AAppPath)
{
    TTraceScope trace(kModul, "TJOVOptionen.ReadConfig", AAppPath);
    bool result = false;
    trace.Guard([&] {
        const QString programName = GetProgramName();
        const QString folderName = AAppPath.isEmpty() ? programName : AAppPath;
        QString whyNot;
        FAppDataFolder = ForceUserDataFolder(folderName, &whyNot);
        FIniFileName = SettingsFileNameOf(programName);
        if (FAppDataFolder.isEmpty()) {
            TDialogs::MessageDlg(UserDataFolderFailureText(folderName, whyNot),
                                 TMsgDlgType::mtError, mbOK);
            return;
        }
        FFavoritFileName = FAppDataFolder + kFavoritFile;
        FSettingsNotBrought.clear();
        BringSettingsFile(FIniFileName, &FSettingsNotBrought);
        FSettingsRead = DeliveredSettingsInstead();
        const bool delivered = !FSettingsRead.isEmpty();
        if (!delivered)
            FSettingsRead = FAppDataFolder + FIniFileName;
        if (!CheckSettingsFile())
            return;

        const QString programFolder = GetProgramFolder();
        FFileOptionen->ReadODBC(programFolder + QStringLiteral("odbc.ini"), FODBC.get());
        ReadFavoritFiles();
        FFileOptionen->ReadLists(programFolder + QStringLiteral("listen.ini"), FJOV.get());
        const QString settings = FSettingsRead;
        FFileOptionen->ReadOptionen(settings, FGEN.get());
        // The delivered file names its language file without a folder: the copy in the data
        // folder when there is one, else the delivered one beside the settings.
        const QString language = FGEN->LangConfig();
        if (delivered && !language.isEmpty() && QDir::isRelativePath(language))
            FGEN->SetLangConfig(FileExists(FAppDataFolder + language) ? FAppDataFolder + language
                                                                      : programFolder + language);
        QString odbc;
        if (FODBC->TemplateOf(FGEN->DBProtocol(), odbc))
            FGEN->SetDBODBC(odbc);

        const QString upper = FIniFileName.toUpper();
        TJOVOptionenData *set = nullptr;
        if (upper == QLatin1String("JOVSYSTEM.INI"))
            set = FJOV.get();
        else if (upper == QLatin1String("JOVADMIN.INI"))
            set = FADM.get();
        if (set) {
            set->SetAppDataFolder(FAppDataFolder);
            set->SetIniFileName(FIniFileName);
            FFileOptionen->ReadOptionen(settings, set);
        }
        if (FJOV->SQLiteDBFile().isEmpty())
            FJOV->SetSQLiteDBFile(FAppDataFolder + QStringLiteral("LocalDB/JOV.db"));
        result = true;
    });
    trace.SetResult(BoolText(result));
    return result;
}

bool TJOVOptionen::WriteConfig()
{
    TTraceScope trace(kModul, "TJOVOptionen.WriteConfig");
    bool result = false;
    trace.Guard([&] {
        if (FIniFileName.isEmpty())
            return;
        QString whyNot;
        if (BringSettingsFile(FIniFileName, &whyNot))
            result = FFileOptionen->WriteOptionen(FAppDataFolder + FIniFileName, FGEN.get());
        else
            TellNotBrought(FAppDataFolder + FIniFileName, whyNot);
    });
    trace.SetResult(BoolText(result));
    return result;
}

void TJOVOptionen::ReadIniFile(const QString &AFileName, TConfigDef ATyp)
{
    TTraceScope trace(kModul, "TJOVOptionen.ReadIniFile", AFileName);
    trace.Guard([&] {
        TJOVOptionenData *set = ATyp == cDefJOV   ? static_cast<TJOVOptionenData *>(FJOV.get())
                                : ATyp == cDefADM ? static_cast<TJOVOptionenData *>(FADM.get())
                                                  : nullptr;
        if (!set || FAppDataFolder.isEmpty())
            return;
        const QString fileName = CanonicalSettingsFileName(AFileName);
        if (!BringSettingsFile(fileName))
            return; // nothing to read, and nothing may be created in its place
        set->SetAppDataFolder(FAppDataFolder);
        set->SetIniFileName(fileName);
        FFileOptionen->ReadOptionen(FAppDataFolder + fileName, set);
    });
}

bool TJOVOptionen::WriteIniFile(const QString &AFileName, TConfigDef ATyp)
{
    TTraceScope trace(kModul, "TJOVOptionen.WriteIniFile", AFileName);
    bool result = false;
    trace.Guard([&] {
        const QString fileName = CanonicalSettingsFileName(AFileName);
        if (FAppDataFolder.isEmpty())
            return;
        const QString fullName = FAppDataFolder + fileName;
        if (QString whyNot; !BringSettingsFile(fileName, &whyNot)) {
            TellNotBrought(fullName, whyNot);
            return;
        }
        if (!FFileOptionen->WriteOptionen(fullName, FGEN.get()))
            return;
        if (ATyp == cDefJOV)
            result = FFileOptionen->WriteOptionen(fullName, FJOV.get());
        else if (ATyp == cDefADM)
            result = FFileOptionen->WriteOptionen(fullName, FADM.get());
        else
            result = true;
    });
    trace.SetResult(BoolText(result));
    return result;
}

void TJOVOptionen::ChangeDBODBC(const QString &AProtocol)
{
    FGEN->SetDBProtocol(AProtocol);
    QString odbc;
    if (FODBC->TemplateOf(AProtocol, odbc))
        FGEN->SetDBODBC(odbc);
}

void TJOVOptionen::SetDLOptionen(TJOVDLOptionen *AOptionen, const TObject *ALanguage)
{
    TTraceScope trace(kModul, "TJOVOptionen.SetDLOptionen");
    trace.Guard([&] {
        if (!AOptionen)
            return;
        AOptionen->SetLoadImageSize(FGEN->LoadImageSize());
        AOptionen->SetLoadThumbSize(FGEN->LoadThumbSize());
        AOptionen->SetCompressionImage(FGEN->CompressionImage());
        AOptionen->SetCompressionThumbnail(FGEN->CompressionThumbnail());
        AOptionen->SetViewDuration(FJOV->ViewDuration());
        AOptionen->SetDBProtocol(FGEN->DBProtocol());
        AOptionen->SetDBDatabase(FGEN->DBDatabase());
        AOptionen->SetDBHostName(FGEN->DBHostName());
        AOptionen->SetDBODBC(FGEN->DBODBC());
        AOptionen->SetDBUser(FJOV->DBUser());
        AOptionen->SetDBPassword(FJOV->DBPassword());
        AOptionen->SetFIWidth(FJOV->FIWidth());
        AOptionen->SetFIThumbWidth(FJOV->FIThumbWidth());
        AOptionen->SetFIThumbHeight(FJOV->FIThumbHeight());
        AOptionen->SetMetaHistogramCutMin(FJOV->MetaHistogramCutMin());
        AOptionen->SetMetaHistogramCutMax(FJOV->MetaHistogramCutMax());
        AOptionen->SetClientIdent(FJOV->ClientIdent());
        AOptionen->SetSQLiteDBFile(FJOV->SQLiteDBFile());

        const auto *language = dynamic_cast<const TJOVLanguage *>(ALanguage);
        if (!language)
            return;
        const TStringList *texts = language->Strings();
        AOptionen->SetLangAufnahmeDatum(texts->Strings(kTextShootingDate));
        AOptionen->SetLangNoFotoAlbum(texts->Strings(kTextNoAlbum));
        AOptionen->SetLangFotoAlbum(texts->Strings(kTextAlbums));
        AOptionen->SetLangNoFotoKeywordKat(texts->Strings(kTextNoKeywordCategory));
        AOptionen->SetLangKeywordKategorie(texts->Strings(kTextKeywordCategories));
        AOptionen->SetLangEigeneDateien(texts->Strings(kTextMyFiles));
        AOptionen->SetLangArbeitsplatz(texts->Strings(kTextComputer));
        AOptionen->SetLangNetzwerkumgebnung(texts->Strings(kTextNetwork));
    });
}

bool TJOVOptionen::WriteJOVConfig()
{
    TTraceScope trace(kModul, "TJOVOptionen.WriteJOVConfig");
    bool result = false;
    trace.Guard([&] {
        if (!FFileOptionen->WriteJOVConfig(FJOV.get()) || FFavoritFileName.isEmpty())
            return;
        result = FFileOptionen->WriteFavorits(FFavoritFileName, FFavorits.get());
        MakeOwnerOnly(FFavoritFileName);
    });
    trace.SetResult(BoolText(result));
    return result;
}

bool TJOVOptionen::WriteJOVOverlayConfig()
{
    TTraceScope trace(kModul, "TJOVOptionen.WriteJOVOverlayConfig");
    bool result = false;
    trace.Guard([&] { result = FFileOptionen->WriteJOVOverlayConfig(FJOV.get()); });
    trace.SetResult(BoolText(result));
    return result;
}
