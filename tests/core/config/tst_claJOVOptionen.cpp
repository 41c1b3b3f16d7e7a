/*
 * Runs TJOVOptionen against real settings files in a test data folder and compares the values its
 * GEN, JOV, ADM and ODBC sets then hold. A typical case puts a file in place, lets ReadConfig load
 * it, and checks the getters, the dialogs recorded by testenv and the text on disk. Cases that
 * save need a read on the same object first; they then change values, call the Write methods and
 * read again with a fresh object, as a restart would. The AdminFirstTest cases come from the side
 * of JOVAdmin, which loads the main program's file separately through ReadIniFile. The data
 * folder, the recorded dialogs and Qt's default locale are state the steps of a test share.
 */
#include "claJOVOptionen.h"
#include "claJOVOptionenDataADM.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataODBC.h"
#include "configtest.h"
#include "uFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace configtest;

namespace {

// A settings file of the main program with the given sections after [GLOBAL] and [VERSION].
QByteArray SystemIni(const QByteArray &rest)
{
    // ReadConfig accepts a file only with a known KonfigTyp and VERSION 1, so this head lets a
    // test pass nothing but the sections it is about.
    return "[GLOBAL]\nKonfigTyp=FILE\n[VERSION]\nVERSION=1\n" + rest;
}

// Adds the settings path and two short cuts to the program fixture. Read gives a new object each
// time, so a second Read in one test stands for a second start of the program on the same files.
class OptionenTest : public ProgramFixture
{
protected:
    // Data() ends with a slash, so file names are appended to it directly.
    QString Settings() const { return Data() + QStringLiteral("JOVSystem.ini"); }
    // Checks the result with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The object is therefore handed back even when ReadConfig answered otherwise, and the
    // caller's checks still run.
    std::unique_ptr<TJOVOptionen> Read(bool expected = true)
    {
        auto options = std::make_unique<TJOVOptionen>();
        EXPECT_EQ(options->ReadConfig(), expected);
        return options;
    }
    QString Value(const QString &file, const char *section, const char *key)
    {
        return TIniFile(file).ReadString(QString::fromLatin1(section), QString::fromLatin1(key),
                                         QStringLiteral("<none>"));
    }
};

// Starts with no settings file in the data folder, so ReadConfig has to bring the delivered one
// there before it can read it.
TEST_F(OptionenTest, FirstStartBringsThePrivateSettingsFileAndReadsEverySet)
{
    auto options = Read();
    EXPECT_TRUE(testenv::Dialogs().empty());
    EXPECT_EQ(options->AppDataFolder(), Data());
    // Only the owner may enter the folder or read the file. The file can hold a database password
    // under PASSWORT, so wider rights would expose it to other accounts.
    EXPECT_EQ(FileMode(Data()), 0700);
    EXPECT_EQ(FileMode(Settings()), 0600);
    // The delivered bare language name became a full path in the data folder.
    EXPECT_EQ(Value(Settings(), "SPRACHE", "CONFIG"), Data() + QStringLiteral("JOVSystem_de.lng"));
    EXPECT_EQ(options->GEN()->LangConfig(), Data() + QStringLiteral("JOVSystem_de.lng"));

    // The identifier is a GUID in braces, 8-4-4-4-12 digits with upper-case A to F; lower-case
    // digits would not match. It must also stand in the file, because the second start below has
    // to find the same one again.
    const QString ident = options->JOV()->ClientIdent();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
            .match(ident)
            .hasMatch())
        << ident.toStdString();
    EXPECT_EQ(Value(Settings(), "CLIENT", "IDENT"), ident);

    EXPECT_EQ(options->GEN()->LoadImageSize(), 800);
    EXPECT_EQ(options->GEN()->CompressionThumbnail(), 70);
    EXPECT_EQ(options->GEN()->DBProtocol(), QStringLiteral("mysql-5"));
    // The connection template follows from the protocol name: "mysql-5" selects the one for the
    // 5.1 driver.
    EXPECT_TRUE(
        options->GEN()->DBODBC().startsWith(QStringLiteral("DRIVER={MySQL ODBC 5.1 Driver};")));
    EXPECT_FALSE(options->GEN()->PathTemp().isEmpty());
    EXPECT_TRUE(options->GEN()->PathTemp().endsWith(QLatin1Char('/')));
    EXPECT_EQ(options->JOV()->InitView(), conInitViewBildListe);
    EXPECT_TRUE(options->JOV()->TreeViewPinStatus());
    EXPECT_DOUBLE_EQ(options->JOV()->MetaHistogramCutMin(), 0.002);
    EXPECT_EQ(options->JOV()->SQLiteDBFile(), Data() + QStringLiteral("LocalDB/JOV.db"));
    EXPECT_EQ(options->JOV()->IniFileName(), QStringLiteral("JOVSystem.ini"));
    EXPECT_EQ(options->JOV()->EXIFApertureItems()->Count(), 22);
    EXPECT_EQ(options->JOV()->EXIFExposureTimeItems()->Count(), 56);
    EXPECT_EQ(options->JOV()->EXIFISOSpeedItems()->Count(), 26);
    EXPECT_EQ(options->JOV()->ImageRating()->Sub2Sub6(), QStringLiteral("Bildgröße"));
    // The placeholders are kept unfilled. The five colons after SERVER are two that close
    // ::SERVER::, one real colon between host and database, and two that open ::DATABASE::.
    EXPECT_EQ(
        options->ODBC()->Firebird2(),
        QStringLiteral(
            "DRIVER={Firebird/InterBase(r) driver};DBNAME=::SERVER:::::DATABASE::;UID=::USER::;"
            "PWD=::PASSWORD::"));

    // A second start keeps the file and the installation's identifier.
    auto again = Read();
    EXPECT_EQ(again->JOV()->ClientIdent(), ident);
}

// The built-in lists step in when the delivered file has no entries, so both must hold the same
// entries in the same order. Whoever changes one has to change the other.
TEST_F(OptionenTest, DeliveredListsMatchTheBuiltInOnes)
{
    auto options = Read();
    EXPECT_EQ(options->JOV()->EXIFApertureItems()->ToQStringList(),
              TJOVOptionenDataJOV::BuiltInApertureItems());
    EXPECT_EQ(options->JOV()->EXIFExposureTimeItems()->ToQStringList(),
              TJOVOptionenDataJOV::BuiltInExposureTimeItems());
    EXPECT_EQ(options->JOV()->EXIFISOSpeedItems()->ToQStringList(),
              TJOVOptionenDataJOV::BuiltInISOSpeedItems());
    const QStringList exposure = TJOVOptionenDataJOV::BuiltInExposureTimeItems();
    // An entry is caption, bar and value with a decimal comma: index 39 shows 1" and counts as
    // 1,0. The indexes are fixed, so an entry inserted earlier in the list moves them.
    EXPECT_EQ(exposure[35], QStringLiteral("0,4\"|0,4"));
    EXPECT_EQ(exposure[39], QStringLiteral("1\"|1,0"));
    EXPECT_EQ(exposure.last(), QStringLiteral("BULB|1000000,0"));
}

TEST_F(OptionenTest, ValueListEntriesParseWithDecimalCommaUnderAnyLocale)
{
    // In this locale the comma groups digits and is no decimal sign, so "1,4" would not come out
    // as 1.4 if the parser followed the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString caption;
    double value = 0;
    ASSERT_TRUE(
        TJOVOptionenDataJOV::SplitValueListEntry(QStringLiteral("F1.4|1,4"), caption, value));
    EXPECT_EQ(caption, QStringLiteral("F1.4"));
    EXPECT_DOUBLE_EQ(value, 1.4);
    ASSERT_TRUE(TJOVOptionenDataJOV::SplitValueListEntry(QStringLiteral("1/8000|0,000125"), caption,
                                                         value));
    EXPECT_DOUBLE_EQ(value, 0.000125);
    // Without a bar there is no value to split off, and the answer is false.
    EXPECT_FALSE(
        TJOVOptionenDataJOV::SplitValueListEntry(QStringLiteral("ohne Wert"), caption, value));
    // The default locale belongs to the whole process; left as it is, it would reach the tests
    // that run later.
    QLocale::setDefault(QLocale::c());
}

TEST_F(OptionenTest, MissingSettingsFileGivesTheMessageAndFalse)
{
    // With the delivered file gone there is nothing to bring into the data folder. The message
    // still names the path in the data folder, where the file was expected.
    QFile::remove(Program() + QStringLiteral("JOVSystem.ini"));
    auto options = Read(false);
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(DialogText(),
              QStringLiteral("Die Konfigurationsdatei \"%1\" konnte nicht gefunden werden.")
                  .arg(Settings()));
    // The failed start must not leave an empty file, which the next start would take for a damaged
    // one.
    EXPECT_FALSE(FileExists(Settings()));
}

// A folder or a named pipe of the user's where the settings file belongs: the error box says what
// stands there and how it goes, not that a file of that name could not be made; nothing there is
// changed or waited on.
TEST_F(OptionenTest, SomethingElseInPlaceOfTheSettingsFileIsToldAsWhatItIs)
{
    // One obstacle per row. Make is a plain function pointer, so the lambdas may capture nothing;
    // it answers 0 on success like mkdir and mkfifo. Kind and Remove are the two parts of the
    // message that differ.
    struct TCase
    {
        const char *Name;
        int (*Make)(const char *APath);
        const char *Kind;
        const char *Remove;
    };
    // The folder needs "rm -r" because plain rm refuses folders. The pipe is the harder case:
    // opening one to read normally blocks until somebody writes, so a reader that did not look
    // first would hang here.
    const TCase cases[] = {
        {"a folder", [](const char *APath) { return ::mkdir(APath, 0700); }, "ein Ordner", "rm -r"},
        {"a named pipe", [](const char *APath) { return ::mkfifo(APath, 0600); },
         "eine benannte Pipe (FIFO)", "rm"},
    };
    // Dialogs are kept over the whole loop, so this counts them: the first case expects 1 and
    // reads text 0, the second expects 2 and reads text 1.
    size_t shown = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The obstacle is placed before the first ReadConfig, so the folder around it has to be
        // made here.
        ASSERT_TRUE(ForceDirectories(Data()));
        ASSERT_EQ(c.Make(QFile::encodeName(Settings()).constData()), 0);
        auto options = Read(false);
        ASSERT_EQ(testenv::Dialogs().size(), ++shown);
        EXPECT_EQ(testenv::Dialogs().back().Type, TMsgDlgType::mtError);
        EXPECT_EQ(DialogText(shown - 1).toStdString(),
                  QStringLiteral("Die Konfigurationsdatei \"%1\" kann nicht gelesen werden: An "
                                 "Stelle der Datei steht %2; sie wird weder gelesen noch "
                                 "beschrieben. Was dort steht, bleibt unverändert. Bitte entfernen "
                                 "Sie es (%3 \"%1\"); beim nächsten Start werden die "
                                 "mitgelieferten Einstellungen wieder gebracht.")
                      .arg(Settings(), QString::fromUtf8(c.Kind), QString::fromUtf8(c.Remove))
                      .toStdString());
        // The obstacle must still be what it was: a folder in the first case, none in the second.
        // Afterwards rmdir clears the folder and unlink the pipe; the call that does not fit fails
        // without effect, and the path is free for the next case.
        EXPECT_EQ(QFileInfo(Settings()).isDir(), QLatin1String(c.Name) == "a folder");
        ::rmdir(QFile::encodeName(Settings()).constData());
        ::unlink(QFile::encodeName(Settings()).constData());
    }
}

// The user's settings file the user's link to a file not made yet in another account's folder
// open to all: nothing is made there, and the error box names the link, the folder and its owner.
// As root, with "nobody" as the other account.
TEST_F(OptionenTest, ASettingsFileNotMadeYetInAnotherAccountsFolderIsNotMadeThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's folder needs root to make";
    const QString other = testenv::TempFolder() + QStringLiteral("anderer");
    ASSERT_TRUE(QDir().mkpath(other));
    // The dialog is expected to call the owner "nobody", so user 65534 must carry that name on the
    // system running the test.
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    // Set with chmod after the folder is made, because the umask would have narrowed a mode given
    // on creation. With 0777 and no sticky bit every account can create and replace files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0777), 0);
    ASSERT_TRUE(ForceDirectories(Data()));
    // A symbolic link can be made to a target that does not exist. Opening it for writing would
    // create the file in the other folder, which is what must not happen.
    ASSERT_EQ(::symlink(QFile::encodeName(other + QStringLiteral("/JOVSystem.ini")).constData(),
                        QFile::encodeName(Settings()).constData()),
              0);
    TJOVOptionen options;
    EXPECT_FALSE(options.ReadConfig());
    // Hidden entries are listed too, so a temporary file under a dot name would also be noticed.
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Type, TMsgDlgType::mtError);
    // Only this part of the text is compared; the dialog may say more around it.
    EXPECT_TRUE(DialogText().contains(
        QStringLiteral("Die Verknüpfung \"%1\" im Datenordner führt zu einer Datei, die das "
                       "Programm nicht als seine eigene liest: Die Datei \"%2/JOVSystem.ini\" ist "
                       "noch nicht vorhanden; sie würde im Ordner \"%2\" des Benutzers \"nobody\" "
                       "angelegt, der sie jederzeit ersetzen könnte. Das Programm legt dort nichts "
                       "an.")
            .arg(Settings(), other)))
        << DialogText().toStdString();
    // The link put there while the program runs: a save makes nothing there either.
    ASSERT_EQ(::unlink(QFile::encodeName(Settings()).constData()), 0);
    // With the link removed, this read succeeds and brings a regular settings file. Only then is
    // that file exchanged for the link, so the save meets a place that has changed since the read.
    TJOVOptionen running;
    ASSERT_TRUE(running.ReadConfig());
    ASSERT_EQ(::unlink(QFile::encodeName(Settings()).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(other + QStringLiteral("/JOVSystem.ini")).constData(),
                        QFile::encodeName(Settings()).constData()),
              0);
    // The save must look at the path again and not rely on what the read found there.
    EXPECT_FALSE(running.WriteConfig());
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(OptionenTest, ConfigurationTypeAndVersionAreChecked)
{
    const QString unknownType =
        QStringLiteral("Es wurde ein unbekannter Konfigurationstyp angegeben.");
    const QString version =
        QStringLiteral("Die Konfigurationsversion stimmt nicht. Version 1 wurde erwartet, gefunden "
                       "wurde Version %1. Bitte aktualisieren Sie die Konfigurationsdatei.");
    // A file without its [GLOBAL] section is damaged: kept aside, the delivered one takes its
    // place and the program starts.
    const QString replaced =
        QStringLiteral("Die Konfigurationsdatei \"%1\" war beschädigt (leer oder unvollständig). "
                       "Sie wurde durch die mitgelieferte ersetzt, die Einstellungen beginnen neu; "
                       "die beschädigte Datei liegt unter \"%1.beschaedigt\".")
            .arg(Settings());
    // ok with an empty message is a quiet start, ok with a message a start after the damaged file
    // was replaced, and false a refusal. Type words and names match in any case, so "db" and
    // "File" pass. A missing VERSION counts as 0, hence "Version 0" in the message, while a
    // missing [GLOBAL] means damage even if the version is right. The binary row gives its length
    // because its first byte is zero, where a plain C string would end.
    const struct
    {
        QByteArray content;
        bool ok;
        QString message;
    } cases[] = {
        {"[GLOBAL]\nKonfigTyp=db\n[VERSION]\nVERSION=1\n", true, QString()},
        {"[global]\nkonfigtyp=File\n[version]\nversion=1\n", true, QString()},
        {"[GLOBAL]\nKonfigTyp=XML\n[VERSION]\nVERSION=1\n", false, unknownType},
        {"[VERSION]\nVERSION=1\n", true, replaced},
        {"[GLOBAL]\nKonfigTyp=FILE\n[VERSION]\nVERSION=2\n", false, version.arg(2)},
        {"[GLOBAL]\nKonfigTyp=FILE\n", false, version.arg(0)},
        {QByteArray("\x00\xff\xfe[\x01GLOBAL\n\xc3", 9), true, replaced},
        {QByteArray(), true, replaced},
    };
    for (const auto &c : cases) {
        testenv::ScriptAnswers({});
        // Dialogs of earlier cases stay recorded, so each case looks only at what was added: its
        // own dialog, if there is one, has the index "before".
        const size_t before = testenv::Dialogs().size();
        WriteFile(Settings(), c.content);
        // Each case as the only damage: a copy kept before would give the next one another name.
        QFile::remove(Settings() + QStringLiteral(".beschaedigt"));
        TJOVOptionen options;
        EXPECT_EQ(options.ReadConfig(), c.ok) << c.content.toStdString();
        if (c.ok && c.message.isEmpty()) {
            EXPECT_EQ(testenv::Dialogs().size(), before);
        } else {
            // ASSERT, because the text at that index may be read only if the dialog was really
            // shown.
            ASSERT_EQ(testenv::Dialogs().size(), before + 1);
            EXPECT_EQ(DialogText(before), c.message);
        }
    }
}

TEST_F(OptionenTest, TamperedSettingsKeepDefaultsAndIgnoreUnknownWords)
{
    // Under this locale the comma is the decimal sign and the point groups digits. The histogram
    // limits below are written once with each, and both have to be understood.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteFile(
        Settings(),
        SystemIni("[SPRACHE]\nTYP=Db\n"
                  "[LOADSIZE]\nIMAGE=abc\nTHUMB= 321 \n"
                  "[INIT]\nTREE=DB\nVIEW=filmstreifen\nRATINGIMAGE=AUTO\nRATINGTHUMB=manuell\n"
                  "[DATENBANK]\nPROTOKOLL=MySQL-5\nAUTOCONNCECT=ja\nPASSWORT=alt\n"
                  "[META]\nHISTOGRAMCUTMIN=0,25\nHISTOGRAMCUTMAX=0.75\n"
                  "[TREEVIEW]\nPINSTATUS=0\n[FILTER]\nPINSTATUS=2\n"
                  "[CLIENT]\nIDENT=fest\n[SQLITE]\nDBFILE=/tmp/eigen.db\n"));
    auto options = Read();
    // Reset before the checks, so that the locale counts for the read alone.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(options->GEN()->LangTyp(), confFile);  // "Db" is no word of the list
    EXPECT_EQ(options->GEN()->LoadImageSize(), 800); // unreadable number: the default
    // The spaces around the number are dropped.
    EXPECT_EQ(options->GEN()->LoadThumbSize(), 321);
    EXPECT_EQ(options->GEN()->CompressionImage(), 70); // missing section: the default
    // The name is kept as the file spells it, even though it selects no template.
    EXPECT_EQ(options->GEN()->DBProtocol(), QStringLiteral("MySQL-5"));
    EXPECT_TRUE(options->GEN()->DBODBC().isEmpty()); // names differing in case select no template
    EXPECT_EQ(options->JOV()->InitTree(), conInitTreeDB);
    EXPECT_EQ(options->JOV()->InitView(), conInitViewMatrix);
    EXPECT_EQ(options->JOV()->InitRatingImage(), conRatingAuto);
    // The word for the manual rating is "MANUELL", as the save test shows. In small letters it is
    // not recognised and gives conRatingNone.
    EXPECT_EQ(options->JOV()->InitRatingThumb(), conRatingNone);
    EXPECT_FALSE(options->JOV()->DBAutoConnect());
    EXPECT_EQ(options->JOV()->DBPassword(), QStringLiteral("alt"));
    EXPECT_DOUBLE_EQ(options->JOV()->MetaHistogramCutMin(), 0.25);
    EXPECT_DOUBLE_EQ(options->JOV()->MetaHistogramCutMax(), 0.75);
    EXPECT_FALSE(options->JOV()->TreeViewPinStatus());
    // A number other than 1 also counts as switched on, here 2.
    EXPECT_TRUE(options->JOV()->FilterPinStatus());
    // The file has no entry for these sizes or the duration, so the values are the built-in
    // defaults.
    EXPECT_EQ(options->JOV()->FIWidth(), 1000);
    EXPECT_EQ(options->JOV()->FIThumbHeight(), 150);
    EXPECT_EQ(options->JOV()->ViewDuration(), 1500);
    // An identifier that is already there is kept as it stands, even if it does not have the form
    // of a GUID.
    EXPECT_EQ(options->JOV()->ClientIdent(), QStringLiteral("fest"));
    EXPECT_EQ(options->JOV()->SQLiteDBFile(), QStringLiteral("/tmp/eigen.db"));
    // Without [IMAGERATING] the built-in names stay.
    EXPECT_TRUE(options->JOV()->ImageRating()->UseSubRatings());
    EXPECT_EQ(options->JOV()->ImageRating()->Sub1(), QStringLiteral("Wirkung"));
}

TEST_F(OptionenTest, RatingNamesFollowUseSubRatings)
{
    // What USESUBRATINGS says decides where the names come from. With JA they come from the file,
    // and a missing key gives an empty name, not the built-in one. With NEIN the file's names are
    // ignored: SUB1=Eins still gives "Wirkung". An unknown word such as "vielleicht" acts like JA.
    // If the key itself is missing, the ratings are in use but with the built-in names.
    const struct
    {
        QByteArray section;
        bool use;
        QString sub1;
        QString sub5sub6;
    } cases[] = {
        {"USESUBRATINGS=JA\n", true, QString(), QString()}, // all 35 names empty
        {"USESUBRATINGS=JA\nSUB1=Eins\nSUB5SUB6=Letzte\n", true, QStringLiteral("Eins"),
         QStringLiteral("Letzte")},
        {"USESUBRATINGS=NEIN\nSUB1=Eins\n", false, QStringLiteral("Wirkung"), QString()},
        {"USESUBRATINGS=vielleicht\nSUB1=Eins\n", true, QStringLiteral("Eins"), QString()},
        {"SUB1=Eins\n", true, QStringLiteral("Wirkung"), QString()},
    };
    for (const auto &c : cases) {
        // Replaces the whole file, so no name of the case before is left over.
        WriteFile(Settings(), SystemIni("[IMAGERATING]\n" + c.section));
        auto options = Read();
        const TJOVOptionenDataJOVImageRating *rating = options->JOV()->ImageRating();
        EXPECT_EQ(rating->UseSubRatings(), c.use) << c.section.toStdString();
        EXPECT_EQ(rating->Sub1(), c.sub1) << c.section.toStdString();
        EXPECT_EQ(rating->Sub5Sub6(), c.sub5sub6) << c.section.toStdString();
        // Looks at a further name, so that the row without any names is not judged by the two in
        // the table alone.
        if (c.section == "USESUBRATINGS=JA\n") {
            EXPECT_EQ(rating->Sub2Sub6(), QString());
        }
    }
}

TEST_F(OptionenTest, ValueListsAndTemplatesFromTheProgramFolder)
{
    // Takes the place of the delivered lists. The key is of no importance: only the value of
    // "irgendwas" becomes an entry, with the spaces at its ends removed.
    WriteFile(Program() + QStringLiteral("listen.ini"),
              "[EXIF-APERTURE]\n[EXIF-ISOSPEED]\nirgendwas =  ISO 100|100  \n");
    // Templates have no built-in substitute, unlike the lists. This file names only mysql-5-3, so
    // the template for 5.1 ends up empty.
    WriteFile(Program() + QStringLiteral("odbc.ini"),
              "[mysql]\nmysql-5-3=DRIVER={X};SERVER=::SERVER::\n");
    auto options = Read();
    EXPECT_EQ(options->JOV()->EXIFISOSpeedItems()->ToQStringList(),
              QStringList{QStringLiteral("ISO 100|100")});
    EXPECT_EQ(options->JOV()->EXIFApertureItems()->Count(), 22); // empty section: built-in list
    EXPECT_EQ(options->JOV()->EXIFExposureTimeItems()->Count(),
              56); // missing section: built-in list
    EXPECT_EQ(options->ODBC()->MySQL53(), QStringLiteral("DRIVER={X};SERVER=::SERVER::"));
    EXPECT_TRUE(options->ODBC()->MySQL51().isEmpty());

    // With both files gone the lists fall back to the built-in ones, while the templates stay
    // empty. The protocol in the settings file then has no template to select, and DBODBC is empty
    // too.
    QFile::remove(Program() + QStringLiteral("listen.ini"));
    QFile::remove(Program() + QStringLiteral("odbc.ini"));
    auto bare = Read();
    EXPECT_EQ(bare->JOV()->EXIFISOSpeedItems()->Count(), 26);
    EXPECT_TRUE(bare->ODBC()->MySQL51().isEmpty());
    EXPECT_TRUE(bare->GEN()->DBODBC().isEmpty());
}

TEST_F(OptionenTest, ChangeDBODBCSelectsTemplatesByExactName)
{
    auto options = Read();
    const QString mysql = options->GEN()->DBODBC();
    // The name is taken over even if no template belongs to it. Protocol and template then no
    // longer fit together: the protocol is "FIREBIRD-2", the template still the MySQL one. Names
    // must match in case as well.
    options->ChangeDBODBC(QStringLiteral("FIREBIRD-2"));
    EXPECT_EQ(options->GEN()->DBProtocol(), QStringLiteral("FIREBIRD-2"));
    EXPECT_EQ(options->GEN()->DBODBC(), mysql); // unknown name: the template stays
    options->ChangeDBODBC(QStringLiteral("firebird-2"));
    EXPECT_EQ(options->GEN()->DBODBC(), options->ODBC()->Firebird2());
    options->ChangeDBODBC(QStringLiteral("jov-web-db"));
    EXPECT_EQ(options->GEN()->DBODBC(), options->ODBC()->WebDB());
}

TEST_F(OptionenTest, WriteBackKeepsWhatAnotherProgramWrote)
{
    // This object now holds the values from before the other program's change, among them the old
    // host name.
    auto options = Read();
    // Meanwhile another program changes the same file.
    TIniFile other(Settings());
    // One entry lies in a section the options do not know, the other under a key they have read
    // themselves. Both must outlast the save, so a writer may not simply put back everything it
    // once read.
    other.WriteString(QStringLiteral("FREMD"), QStringLiteral("SCHLUESSEL"),
                      QStringLiteral("wert"));
    other.WriteString(QStringLiteral("DATENBANK"), QStringLiteral("HOSTNAME"),
                      QStringLiteral("anderer-host"));

    TJOVOptionenDataJOV *jov = options->JOV();
    jov->SetAutoSortOrder(3);
    jov->SetInitRatingImage(conRatingManuell);
    jov->SetInitRatingThumb(conRatingAuto);
    jov->SetInitTree(conInitTreeDB);
    jov->SetInitView(conInitViewInfo);
    jov->SetTreeViewPinStatus(false);
    jov->SetFilterPinStatus(true);
    jov->SetSQLiteDBFile(QStringLiteral("/daten/lokal.db"));
    // Set only to show below that it reaches the file neither as a value nor as an empty key.
    jov->SetDBPassword(QStringLiteral("geheim"));
    jov->SetPrevOverlayLupe(QStringLiteral("VISIBLE|100|200|300|400"));
    jov->SetInfoOverlayHistogramm(QStringLiteral("INVISIBLE|1|2|3|4"));
    options->GEN()->SetDBProtocol(QStringLiteral("firebird-2"));
    // The file is checked after all three writers have run, so a later one must not undo what an
    // earlier one saved.
    ASSERT_TRUE(options->WriteJOVConfig());
    ASSERT_TRUE(options->WriteJOVOverlayConfig());
    ASSERT_TRUE(options->WriteConfig());

    EXPECT_EQ(Value(Settings(), "FREMD", "SCHLUESSEL"), QStringLiteral("wert"));
    EXPECT_EQ(Value(Settings(), "DATENBANK", "HOSTNAME"), QStringLiteral("anderer-host"));
    EXPECT_EQ(Value(Settings(), "INIT", "VIEW"), QStringLiteral("BILDINFORMATIONEN"));
    EXPECT_EQ(Value(Settings(), "INIT", "RATINGIMAGE"), QStringLiteral("MANUELL"));
    EXPECT_EQ(Value(Settings(), "TREEVIEW", "PINSTATUS"), QStringLiteral("0"));
    EXPECT_EQ(Value(Settings(), "FILTER", "PINSTATUS"), QStringLiteral("1"));
    EXPECT_EQ(Value(Settings(), "DATENBANK", "PROTOKOLL"), QStringLiteral("firebird-2"));
    EXPECT_FALSE(ReadFile(Settings()).contains("geheim")); // the password is never written
    EXPECT_EQ(Value(Settings(), "DATENBANK", "PASSWORT"), QStringLiteral("<none>"));

    auto again = Read();
    EXPECT_EQ(again->JOV()->AutoSortOrder(), 3);
    EXPECT_EQ(again->JOV()->InitRatingImage(), conRatingManuell);
    EXPECT_EQ(again->JOV()->InitRatingThumb(), conRatingAuto);
    EXPECT_EQ(again->JOV()->InitTree(), conInitTreeDB);
    EXPECT_EQ(again->JOV()->InitView(), conInitViewInfo);
    EXPECT_FALSE(again->JOV()->TreeViewPinStatus());
    EXPECT_TRUE(again->JOV()->FilterPinStatus());
    EXPECT_EQ(again->JOV()->SQLiteDBFile(), QStringLiteral("/daten/lokal.db"));
    EXPECT_EQ(again->JOV()->PrevOverlayLupe(), QStringLiteral("VISIBLE|100|200|300|400"));
    EXPECT_EQ(again->JOV()->InfoOverlayHistogramm(), QStringLiteral("INVISIBLE|1|2|3|4"));
    // The new object takes the host from the file, so the other program's change wins over the
    // older value.
    EXPECT_EQ(again->GEN()->DBHostName(), QStringLiteral("anderer-host"));
    // The save stored only the protocol name as set; reading it back selects the matching
    // template.
    EXPECT_EQ(again->GEN()->DBODBC(), again->ODBC()->Firebird2());
    EXPECT_TRUE(again->JOV()->DBPassword().isEmpty());
    // Saving must not widen the rights the file was given at the first start.
    EXPECT_EQ(FileMode(Settings()), 0600);
}

// The four writers need a read on the same object before them. Without one they answer false and
// do not even create the data folder, as values never loaded would otherwise overwrite the user's.
TEST_F(OptionenTest, WritersWithoutAReadSetWriteNothing)
{
    TJOVOptionen options; // ReadConfig never ran
    EXPECT_FALSE(options.WriteJOVConfig());
    EXPECT_FALSE(options.WriteJOVOverlayConfig());
    EXPECT_FALSE(options.WriteConfig());
    EXPECT_FALSE(options.WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV));
    EXPECT_FALSE(DirectoryExists(Data()));
}

// A data folder that cannot be made is an error with its true cause, not a settings file that
// was not found.
TEST_F(OptionenTest, AnUnusableDataFolderGivesAnErrorWithItsCauseAndFalse)
{
    const QString blocker = testenv::TempFolder() + QStringLiteral("kein-ordner");
    WriteFile(blocker, "eine Datei, kein Ordner");
    // The data folder is made below this path. As a plain file stands there, no folder can be
    // created under it, and the message has to name that file as the cause.
    qputenv("XDG_DATA_HOME", blocker.toUtf8());
    auto options = Read(false);
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(DialogText(),
              QStringLiteral("Der Datenordner \"%1/JOVSystem/\" kann nicht angelegt werden: \"%1\" "
                             "ist eine Datei, kein Ordner. Bitte benennen Sie sie um oder legen "
                             "Sie sie an einen anderen Ort, damit der Ordner angelegt werden kann. "
                             "Ohne ihn kann das Programm seine Einstellungen nicht lesen und nicht "
                             "starten.")
                  .arg(blocker));
}

TEST_F(OptionenTest, FailedWritesAnswerFalseAndRaiseNothing)
{
    auto options = Read();
    // The settings file has turned into a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(Settings()));
    // The object has read its settings, so false comes from the failed write here and not from a
    // missing read.
    ASSERT_TRUE(ForceDirectories(Settings()));
    EXPECT_FALSE(options->WriteJOVConfig());
    EXPECT_FALSE(options->WriteJOVOverlayConfig());
    EXPECT_FALSE(options->WriteConfig());
    EXPECT_FALSE(options->WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV));
    // The folder in the way must not be removed or replaced to make room for the file.
    EXPECT_TRUE(DirectoryExists(Settings()));
}

// Sets up an installation that runs as JOVAdmin and has the delivered files of both programs, for
// the order in which JOVAdmin is started before the main program ever was.
class AdminFirstTest : public OptionenTest
{
protected:
    // UseProgram is called here in place of the inherited SetUp, so the program is JOVAdmin from
    // the beginning.
    void SetUp() override
    {
        QStringList files = SystemFiles();
        files << QStringLiteral("JOVAdmin.ini") << QStringLiteral("JOVAdmin_de.lng");
        UseProgram(QStringLiteral("JOVAdmin"), files);
    }
};

TEST_F(AdminFirstTest, AdminBeforeTheMainProgramLeavesAUsableMainSettingsFile)
{
    auto admin = std::make_unique<TJOVOptionen>();
    // The argument makes JOVAdmin use the data folder of JOVSystem, so that both programs work on
    // the same files.
    ASSERT_TRUE(admin->ReadConfig(QStringLiteral("JOVSystem")));
    EXPECT_EQ(admin->AppDataFolder(), Data());
    EXPECT_TRUE(FileExists(Data() + QStringLiteral("JOVAdmin.ini")));
    EXPECT_EQ(admin->ADM()->IniFileName(), QStringLiteral("JOVAdmin.ini"));
    EXPECT_TRUE(admin->JOV()->IniFileName().isEmpty()); // the main program's set is not read here
    EXPECT_FALSE(FileExists(Settings()));

    // The main program's set has to be loaded before WriteIniFile may save it; ReadConfig left it
    // empty.
    admin->ReadIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
    // One change of the protocol goes to both files: WriteConfig puts it into JOVAdmin.ini,
    // WriteIniFile into JOVSystem.ini.
    admin->ChangeDBODBC(QStringLiteral("firebird-2"));
    ASSERT_TRUE(admin->WriteConfig());
    // Spelled in another case on purpose: it must still be the one file "JOVSystem.ini".
    ASSERT_TRUE(admin->WriteIniFile(QStringLiteral("jovsystem.ini"), cDefJOV));
    EXPECT_FALSE(FileExists(Data() + QStringLiteral("jovsystem.ini")));
    EXPECT_EQ(Value(Data() + QStringLiteral("JOVAdmin.ini"), "DATENBANK", "PROTOKOLL"),
              QStringLiteral("firebird-2"));
    EXPECT_EQ(Value(Settings(), "DATENBANK", "PROTOKOLL"), QStringLiteral("firebird-2"));
    EXPECT_EQ(FileMode(Settings()), 0600);
    // Ends JOVAdmin's object first, so that what the main program sees can only come from the
    // files.
    admin.reset();

    SetProgramName(QStringLiteral("JOVSystem"));
    auto main = Read();
    EXPECT_TRUE(testenv::Dialogs().empty());
    EXPECT_EQ(main->GEN()->DBProtocol(), QStringLiteral("firebird-2"));
    EXPECT_EQ(main->GEN()->DBODBC(), main->ODBC()->Firebird2());
    // The main program finds a file that JOVAdmin brought, and its language entry still has to
    // lead to the full path.
    EXPECT_EQ(main->GEN()->LangConfig(), Data() + QStringLiteral("JOVSystem_de.lng"));
}

// The main program's settings are a link into a folder that is not there: JOVAdmin cannot bring
// them, saves nothing and tells why, naming the folder.
TEST_F(AdminFirstTest, AMainSettingsFileThatCannotBeBroughtIsToldWithItsCause)
{
    TJOVOptionen admin;
    ASSERT_TRUE(admin.ReadConfig(QStringLiteral("JOVSystem")));
    const QString missing = testenv::TempFolder() + QStringLiteral("nirgends");
    // The link is made at the settings path, its target folder does not exist. Neither a read nor
    // a copy through it can succeed.
    ASSERT_TRUE(QFile::link(missing + QStringLiteral("/JOVSystem.ini"), Settings()));
    QStringList told;
    ResetFileNotSavedNotes();
    // The handler writes into a local list by reference, so it has to be taken off again before
    // the test ends.
    SetFileNotSavedHandler([&told](const QString &AText) { told << AText; });
    admin.ReadIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
    EXPECT_FALSE(admin.WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV));
    SetFileNotSavedHandler(nullptr);
    // Comparing the whole list also demands that the cause is told once, and not a second time for
    // the other call.
    EXPECT_EQ(told, QStringList{QStringLiteral("Die Einstellungen wurden nicht gespeichert (Datei "
                                               "\"%1\"): Der Ordner \"%2\" ist nicht vorhanden.")
                                    .arg(Settings(), missing)});
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(AdminFirstTest, WithoutADeliveredMainSettingsFileNothingIsCreated)
{
    // Without a delivered file there is no complete one to start from. A file with nothing but the
    // saved keys would lack [GLOBAL], and the main program would treat it as damaged.
    QFile::remove(Program() + QStringLiteral("JOVSystem.ini"));
    TJOVOptionen admin;
    ASSERT_TRUE(admin.ReadConfig(QStringLiteral("JOVSystem")));
    admin.ReadIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
    admin.ChangeDBODBC(QStringLiteral("mysql-5-2"));
    EXPECT_FALSE(admin.WriteIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV));
    EXPECT_FALSE(FileExists(Settings()));
}

} // namespace
