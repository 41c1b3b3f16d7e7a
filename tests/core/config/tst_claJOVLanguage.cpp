/*
 * Checks how the program finds, copies, verifies and reads its language file, and how the texts
 * reach the rest of the program. TJOVOptionen reads the settings and is handed to TJOVLanguage,
 * whose Init brings the delivered file from the program folder into the data folder where needed
 * and fills two lists, Strings and Errors. Texts are addressed by position in these lists, so
 * several tests guard counts and single positions. Messages to the user collect in
 * testenv::Dialogs, which the tests count and compare. The last tests change the working folder,
 * rights and owners, and therefore depend on the account they run under.
 */
#include "cJOVDLOptionen.h"
#include "claException.h"
#include "claJOVLanguage.h"
#include "claJOVLanguageFile.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claStringList.h"
#include "configtest.h"
#include "unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace configtest;

namespace {

// A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
// recorded. Opening with ReadWrite creates the file if it does not exist yet; setFileTime needs it
// open.
void SetFileDate(const QString &fileName, const QDateTime &date)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
}

QDateTime FileDate(const QString &fileName)
{
    QDateTime age;
    GetFileAge(fileName, age);
    return age;
}

// FLanguage is declared after FOptions and so is destroyed first; the options it was given a
// pointer to outlive it.
class LanguageTest : public ProgramFixture
{
protected:
    // The order matters: the base class prepares first, then the settings are read, and only then
    // does the language get them. Init is left to each test, because many of them change the files
    // beforehand. If ReadConfig fails here, the test body is not run.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(FOptions.ReadConfig());
        FLanguage.SetJOVOptionen(&FOptions);
    }
    // The folder names already end with a slash, so the file name is appended directly.
    QString Working() const { return Data() + QStringLiteral("JOVSystem_de.lng"); }
    QString Delivered() const { return Program() + QStringLiteral("JOVSystem_de.lng"); }

    TJOVOptionen FOptions;
    TJOVLanguage FLanguage;
};

TEST_F(LanguageTest, FirstInitCopiesTheDeliveredFileAndReadsItByPosition)
{
    ASSERT_FALSE(FileExists(Working()));
    ASSERT_TRUE(FLanguage.Init());
    EXPECT_TRUE(testenv::Dialogs().empty());
    EXPECT_EQ(ReadFile(Working()), ReadFile(Delivered()));
    // The copy has to take over the date as well as the content, since a differing date is what
    // makes a later Init replace the working copy.
    EXPECT_EQ(FileDate(Working()), FileDate(Delivered()));
    EXPECT_EQ(FileMode(Working()), 0600);
    EXPECT_EQ(FLanguage.Strings()->Count(), 542);
    EXPECT_EQ(FLanguage.Errors()->Count(), 64);
    EXPECT_EQ(FLanguage.Strings()->Strings(187), QStringLiteral("Aufnahmedatum"));
    EXPECT_EQ(FLanguage.Strings()->Strings(194), QStringLiteral("Netzwerkumgebung"));
    EXPECT_EQ(FLanguage.Strings()->Strings(5), QStringLiteral("Fehler"));
    // With 542 texts the last valid position is 541; the first one beyond it raises instead of
    // returning an empty text.
    EXPECT_THROW(FLanguage.Strings()->Strings(542), EListError);
}

// The windows built so far read these positions; none of them may show a placeholder or an empty
// text, and a text that is formatted keeps exactly the markers its caller fills.
TEST_F(LanguageTest, EveryTextTheWindowsShowIsWrittenAndTakesItsArguments)
{
    ASSERT_TRUE(FLanguage.Init());
    // Both ends of a range are included, so {6, 6} checks a single position. A window that starts
    // to use further texts needs its positions added here.
    const QList<std::pair<int, int>> stringRanges = {
        {1, 2},     {5, 64},    {66, 92},   {102, 119}, {121, 130}, {132, 173},
        {179, 194}, {195, 198}, {199, 204}, {236, 242}, {245, 255}, {267, 366},
        {367, 403}, {404, 411}, {412, 437}, {438, 492}, {493, 537}};
    const QList<std::pair<int, int>> errorRanges = {{2, 3},   {6, 6},   {10, 14}, {20, 22},
                                                    {25, 25}, {28, 36}, {40, 56}};
    auto check = [](const TStringList *list, const QList<std::pair<int, int>> &ranges,
                    const char *kind) {
        for (const auto &[first, last] : ranges)
            for (int i = first; i <= last; ++i) {
                // The index is checked before the access, which would raise beyond the end. The
                // ASSERT leaves just this lambda, so a short Strings list does not keep Errors
                // from being checked.
                ASSERT_LT(i, list->Count()) << kind << " " << i;
                const QString text = list->Strings(i);
                EXPECT_FALSE(text.isEmpty() || text.contains(QStringLiteral("[[")))
                    << kind << " " << i;
            }
    };
    check(FLanguage.Strings(), stringRanges, "Strings");
    check(FLanguage.Errors(), errorRanges, "Errors");

    // Matches a percent sign, optional digits, dots or minus signs, and a small letter: "%d", "%s"
    // or "%.2f". A percent sign followed by a space is not taken for a marker.
    const QRegularExpression marker(QStringLiteral("%[-.0-9]*[a-z]"));
    auto markers = [&](const QString &text) {
        QStringList found;
        // The markers are joined in the order they stand in the text, so "%s %s" fixes their
        // number, kind and sequence in a single comparison.
        for (auto it = marker.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found.join(QLatin1Char(' '));
    };
    // An empty expected value means that the text must not contain any marker at all, because
    // nothing is there to fill it.
    const struct
    {
        bool error;
        int index;
        const char *expected;
    } cases[] = {
        {false, 198, "%d %d"}, {false, 201, "%d"},  {false, 479, "%d"}, {false, 483, "%d"},
        {false, 489, "%d"},    {false, 490, "%d"},  {false, 491, "%d"}, {false, 499, "%s %s"},
        {false, 502, "%s"},    {false, 474, ""},    {false, 475, ""},   {true, 22, "%s"},
        {true, 32, ""},        {true, 33, "%s"},    {true, 34, "%s"},   {true, 36, "%s"},
        {true, 40, "%s"},      {true, 43, "%s %s"}, {true, 45, ""},     {true, 46, ""},
        {true, 50, "%s"},      {true, 51, "%s %s"}, {true, 52, ""},     {true, 53, "%s"},
        {true, 54, ""},        {true, 23, "%d"},    {true, 24, ""},     {false, 0, ""},
    };
    for (const auto &c : cases) {
        const TStringList *list = c.error ? FLanguage.Errors() : FLanguage.Strings();
        EXPECT_EQ(markers(list->Strings(c.index)), QLatin1String(c.expected))
            << (c.error ? "Errors " : "Strings ") << c.index;
    }
}

// The delivered file is complete: every position of both sections holds a written, plain text,
// not an empty line and not a "[[S123]]" stand-in. A line that is missing or doubled shows up as a
// wrong count or as a neighbour's text at a checked position.
TEST_F(LanguageTest, TheDeliveredFileHoldsAWrittenPlainTextAtEveryPosition)
{
    ASSERT_TRUE(FLanguage.Init());
    ASSERT_EQ(FLanguage.Strings()->Count(), 542);
    ASSERT_EQ(FLanguage.Errors()->Count(), 64);
    // Markup a label would take for rich text: a tag or a character entity.
    const QRegularExpression markup(QStringLiteral("<[A-Za-z/!]|&[A-Za-z]+;|&#"));
    const std::pair<const TStringList *, const char *> sections[] = {
        {FLanguage.Strings(), "Strings"}, {FLanguage.Errors(), "Errors"}};
    for (const auto &[list, kind] : sections)
        for (int i = 0; i < list->Count(); ++i) {
            const QString text = list->Strings(i);
            EXPECT_FALSE(text.trimmed().isEmpty()) << kind << " " << i;
            EXPECT_FALSE(text.contains(QStringLiteral("[[")))
                << kind << " " << i << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(markup)) << kind << " " << i << ": " << text.toStdString();
        }

    // A few positions on both sides of the former gaps, read by the windows as such.
    const struct
    {
        bool error;
        int index;
        const char *expected;
    } cases[] = {
        {false, 0, "JOVSystem"},
        {false, 1, "OK"},
        {false, 2, "Abbrechen"},
        {false, 3, "Ja"},
        {false, 4, "Nein"},
        {false, 5, "Fehler"},
        {false, 256, "Über JOVSystem"},
        {false, 267, "Aufgaben im Hintergrund"},
        {true, 24, "Das Bild wird aus dem Album entfernt."},
        {true, 25, "Die Bildfunktionen sind nicht verfügbar."},
    };
    for (const auto &c : cases) {
        const TStringList *list = c.error ? FLanguage.Errors() : FLanguage.Strings();
        // The expected texts contain umlauts, so they are decoded as UTF-8; read as Latin-1, each
        // umlaut would turn into two characters.
        EXPECT_EQ(list->Strings(c.index), QString::fromUtf8(c.expected))
            << (c.error ? "Errors " : "Strings ") << c.index;
    }
}

// Any difference in date leads to a replacement, even when the working copy is the newer one. With
// the same date the content is not compared, so a file edited by the user survives as long as its
// date matches.
TEST_F(LanguageTest, TheDeliveredCopyReplacesTheWorkingCopyOnlyWhenItsDateDiffers)
{
    const QDateTime delivered = FileDate(Delivered());
    const struct
    {
        const char *name;
        QDateTime workingDate;
        bool deliveredThere;
        QString expectedFirst;
    } cases[] = {
        {"same date, other content: stays", delivered, true, QStringLiteral("Eigene")},
        {"older: replaced", delivered.addSecs(-3600), true, QStringLiteral("JOVSystem")},
        {"newer: replaced as well", delivered.addSecs(3600), true, QStringLiteral("JOVSystem")},
        {"no delivered copy: stays", delivered.addSecs(-3600), false, QStringLiteral("Eigene")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first text tells which file was read: "Eigene" comes from this working copy,
        // "JOVSystem" from the delivered one.
        WriteFile(Working(), "[VERSION]\nVERSION=1\n[STRINGS]\nX=Eigene\n[ERRORS]\nE=Meldung\n");
        // The date is set after the writing, which would otherwise stamp the file with the current
        // time.
        SetFileDate(Working(), c.workingDate);
        if (!c.deliveredThere)
            QFile::rename(Delivered(), Delivered() + QStringLiteral(".weg"));
        TJOVLanguage language;
        language.SetJOVOptionen(&FOptions);
        ASSERT_TRUE(language.Init());
        EXPECT_EQ(language.Strings()->Strings(0), c.expectedFirst);
        // The rounds share one program folder, so the delivered file has to get its name back
        // before the next round.
        if (!c.deliveredThere)
            QFile::rename(Delivered() + QStringLiteral(".weg"), Delivered());
    }
}

TEST_F(LanguageTest, MissingOrWrongFilesFailWithAMessage)
{
    // Neither a working nor a delivered copy.
    QFile::remove(Delivered());
    EXPECT_FALSE(FLanguage.Init());
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(
        DialogText(0),
        QStringLiteral("Die Sprachdatei \"%1\" konnte nicht gefunden werden.").arg(Working()));

    // The file has no [ERRORS] section either, yet the message speaks of the version: that is
    // checked before the sections are looked at.
    WriteFile(Working(), "[VERSION]\nVERSION=2\n[STRINGS]\nA=x\n");
    EXPECT_FALSE(FLanguage.Init());
    ASSERT_EQ(testenv::Dialogs().size(), 2u);
    EXPECT_EQ(DialogText(1),
              QStringLiteral("Die Version der Sprachdatei stimmt nicht. Version 1 wurde erwartet, "
                             "gefunden wurde Version 2. Bitte aktualisieren Sie die verwendete "
                             "Sprachdatei."));

    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end. The 11 bytes are the ten written ones and the literal's closing zero. A file
    // without a readable version counts as version 0.
    WriteFile(Working(), QByteArray("\x00\x01garbage\xff", 11));
    EXPECT_FALSE(FLanguage.Init());
    EXPECT_EQ(DialogText(2).contains(QStringLiteral("gefunden wurde Version 0")), true);
}

// A file whose text sections are empty or missing is named as damaged, and nothing is read.
TEST_F(LanguageTest, AFileWithoutTextsIsNamedAsDamaged)
{
    // Without this, the delivered file would replace the prepared ones, since their dates differ.
    QFile::remove(Delivered());
    // A section that is there but empty and one that is absent lead to the same message. In the
    // second case [STRINGS] does hold a text, and still the Strings list must stay empty: both
    // sections have to pass before anything is handed over.
    const struct
    {
        const char *Content;
        const char *Section;
    } cases[] = {
        {"[VERSION]\nVERSION=1\n[STRINGS]\n[ERRORS]\n", "STRINGS"},
        {"[VERSION]\nVERSION=1\n[STRINGS]\nA=Text\n[ERRORS]\n", "ERRORS"},
        {"[VERSION]\nVERSION=1\n[ERRORS]\nA=Meldung\n", "STRINGS"},
    };
    int shown = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Content);
        WriteFile(Working(), c.Content);
        EXPECT_FALSE(FLanguage.Init());
        ASSERT_EQ(testenv::Dialogs().size(), size_t(++shown));
        EXPECT_EQ(DialogText(shown - 1),
                  QStringLiteral("Die Sprachdatei \"%1\" ist beschädigt: ihr Abschnitt [%2] "
                                 "enthält keine Texte. Bitte ersetzen Sie sie durch die "
                                 "mitgelieferte Sprachdatei.")
                      .arg(Working(), QLatin1String(c.Section)));
        EXPECT_EQ(FLanguage.Strings()->Count(), 0);
    }
}

// The keys have no meaning for the lookup; the place of a line in its section is the index.
TEST_F(LanguageTest, TextsCountInFileOrderWhateverTheKeys)
{
    QFile::remove(Delivered());
    // Three texts come out of this. The comment line does not count, "aa" is split at its first
    // "=" so that the second one stays in the text, and "17=" counts as an empty text. If empty
    // lines of that kind were skipped, every text after them would move up by one position.
    WriteFile(Working(), "[VERSION]\nVERSION=1\n[STRINGS]\nzz=Erster\n; Kommentar\naa = "
                         "Zweiter=mit Gleichheitszeichen\n"
                         "17=\n[ERRORS]\nfehler=Meldung %s\n");
    ASSERT_TRUE(FLanguage.Init());
    ASSERT_EQ(FLanguage.Strings()->Count(), 3);
    EXPECT_EQ(FLanguage.Strings()->Strings(0), QStringLiteral("Erster"));
    EXPECT_EQ(FLanguage.Strings()->Strings(1), QStringLiteral("Zweiter=mit Gleichheitszeichen"));
    EXPECT_EQ(FLanguage.Strings()->Strings(2), QString());
    EXPECT_EQ(FLanguage.Errors()->ToQStringList(), QStringList{QStringLiteral("Meldung %s")});

    // The reader appends: the lists are not emptied first.
    TJOVFileLanguage file;
    file.SetFilename(Working());
    ASSERT_TRUE(file.ReadLanguage(FLanguage.Strings(), FLanguage.Errors()));
    // Three texts from Init and the same three once more from the direct call.
    EXPECT_EQ(FLanguage.Strings()->Count(), 6);
}

TEST_F(LanguageTest, DatabaseTypeAndMissingOptions)
{
    // With this type Init reports success without touching a file: the lists stay empty and no
    // working copy is created.
    FOptions.GEN()->SetLangTyp(confDB);
    EXPECT_TRUE(FLanguage.Init());
    EXPECT_EQ(FLanguage.Strings()->Count(), 0);
    EXPECT_FALSE(FileExists(Working()));

    // Without options Init fails silently, so the caller cannot count on a message having been
    // shown.
    TJOVLanguage orphan;
    EXPECT_FALSE(orphan.Init());
    EXPECT_TRUE(testenv::Dialogs().empty());
}

TEST_F(LanguageTest, SetDLOptionenCopiesSettingsAndTreeCaptions)
{
    ASSERT_TRUE(FLanguage.Init());
    // The values are spread over the two option sets on purpose, the host in GEN and the user in
    // JOV, because SetDLOptionen has to gather both into one object.
    FOptions.GEN()->SetDBHostName(QStringLiteral("db.example"));
    FOptions.JOV()->SetDBUser(QStringLiteral("anna"));
    FOptions.JOV()->SetDBPassword(QStringLiteral("pw"));
    FOptions.JOV()->SetViewDuration(2500);
    FOptions.JOV()->SetMetaHistogramCutMax(0.01);

    TJOVDLOptionen dl;
    FOptions.SetDLOptionen(&dl, &FLanguage);
    // These sizes and the compression are not set above; they come from the options as SetUp left
    // them after ReadConfig.
    EXPECT_EQ(dl.LoadImageSize(), 800);
    EXPECT_EQ(dl.LoadThumbSize(), 200);
    EXPECT_EQ(dl.CompressionImage(), 70);
    EXPECT_EQ(dl.ViewDuration(), 2500);
    EXPECT_EQ(dl.DBProtocol(), QStringLiteral("mysql-5"));
    EXPECT_EQ(dl.DBHostName(), QStringLiteral("db.example"));
    EXPECT_EQ(dl.DBODBC(), FOptions.GEN()->DBODBC());
    EXPECT_EQ(dl.DBUser(), QStringLiteral("anna"));
    EXPECT_EQ(dl.DBPassword(), QStringLiteral("pw"));
    EXPECT_EQ(dl.FIWidth(), 1000);
    EXPECT_DOUBLE_EQ(dl.MetaHistogramCutMax(), 0.01);
    EXPECT_EQ(dl.ClientIdent(), FOptions.JOV()->ClientIdent());
    EXPECT_EQ(dl.SQLiteDBFile(), Data() + QStringLiteral("LocalDB/JOV.db"));
    // The captions are taken from the language list by position, so Init has to run before
    // SetDLOptionen. "Aufnahmedatum", for example, is the text at position 187.
    EXPECT_EQ(dl.LangAufnahmeDatum(), QStringLiteral("Aufnahmedatum"));
    EXPECT_EQ(dl.LangNoFotoAlbum(), QStringLiteral("Ohne Fotoalbum"));
    EXPECT_EQ(dl.LangFotoAlbum(), QStringLiteral("Fotoalben"));
    EXPECT_EQ(dl.LangNoFotoKeywordKat(), QStringLiteral("Ohne Kategorie"));
    EXPECT_EQ(dl.LangKeywordKategorie(), QStringLiteral("Stichwortkategorien"));
    EXPECT_EQ(dl.LangEigeneDateien(), QStringLiteral("Eigene Dateien"));
    EXPECT_EQ(dl.LangArbeitsplatz(), QStringLiteral("Arbeitsplatz"));
    EXPECT_EQ(dl.LangNetzwerkumgebnung(), QStringLiteral("Netzwerkumgebung"));
    EXPECT_TRUE(dl.MetaConnectAktiv());

    // Any other object in place of the language: settings only.
    TJOVDLOptionen plain;
    FOptions.SetDLOptionen(&plain, &FOptions);
    EXPECT_EQ(plain.DBHostName(), QStringLiteral("db.example"));
    EXPECT_TRUE(plain.LangAufnahmeDatum().isEmpty());
    // Without a target the call has to return quietly; not crashing is all that is checked here.
    FOptions.SetDLOptionen(nullptr, &FLanguage);

    // Too short a language: logged, the settings already copied stay, nothing raises.
    TJOVLanguage shortLanguage;
    // The language above was never initialised, so its lists hold no texts and every caption
    // position lies beyond their end. The error from that access must not reach the caller.
    TJOVDLOptionen partial;
    FOptions.SetDLOptionen(&partial, &shortLanguage);
    EXPECT_EQ(partial.DBHostName(), QStringLiteral("db.example"));
    EXPECT_TRUE(partial.LangAufnahmeDatum().isEmpty());
}

// The delivered settings file placed into the data folder by hand (an administrator's skeleton, a
// dotfiles repository), so that its language file stays named without a folder: whatever folder
// the program is started from, the language file is the data folder's, brought there from the
// program folder when it is missing; where the data folder takes no copy (the user protected it),
// the delivered file is read where it lies. Nothing is written into the working folder, and the
// name in the user's settings file stays as the user wrote it. As an ordinary account, which may
// not write into "/" and is bound by the rights of its own folders.
class LanguageFromAnyWorkingFolder : public ProgramFixture
{
};

// The DISABLED_ prefix keeps this test out of a normal run; the last test in this group of files
// starts it by its full name in a child process.
TEST_F(LanguageFromAnyWorkingFolder, DISABLED_EachCase)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "an administrator may write into \"/\"";
    const QString home = qEnvironmentVariable("HOME");
    const QByteArray handPlaced = ReadFile(Program() + QStringLiteral("JOVSystem.ini"));
    // The cases prove something only if the settings name the language file without a folder.
    // Searching from the line break makes sure that no path stands in front of the name.
    ASSERT_TRUE(handPlaced.contains("\nCONFIG=JOVSystem_de.lng"));
    const QString working = Data() + QStringLiteral("JOVSystem_de.lng");
    // Hidden and system entries are included, so a dot file or a dangling link left in the folder
    // would be noticed too.
    const auto entries = [](const QString &AFolder) {
        return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
    };
    // The working folder belongs to the whole process, so it is remembered here and restored after
    // each round.
    char before[4096] = {};
    ASSERT_NE(::getcwd(before, sizeof(before)), nullptr);
    const QByteArray delivered = ReadFile(Program() + QStringLiteral("JOVSystem_de.lng"));
    enum TKind { kThere, kMissing, kFolderProtected };
    // Two start folders with three states each make six rounds, and each of them builds the data
    // folder from scratch.
    for (const QString &folder : {QStringLiteral("/"), home}) {
        for (const TKind kind : {kThere, kMissing, kFolderProtected}) {
            SCOPED_TRACE(QStringLiteral("started from %1, the language file %2")
                             .arg(folder, kind == kThere     ? "there"
                                          : kind == kMissing ? "missing"
                                                             : "missing in a protected data folder")
                             .toStdString());
            ::chmod(QFile::encodeName(Data()).constData(), 0700);
            // The rights are given back just before this, because a preceding round may have left
            // the folder at 0500, where nothing can be deleted.
            QDir(Data()).removeRecursively();
            WriteFile(Data() + QStringLiteral("JOVSystem.ini"), handPlaced);
            ASSERT_EQ(
                ::chmod(QFile::encodeName(Data() + QStringLiteral("JOVSystem.ini")).constData(),
                        0600),
                0);
            if (kind == kThere)
                WriteFile(working, delivered);
            // This has to come after the settings file is written: with 0500 the folder can still
            // be read and entered but takes no new file.
            if (kind == kFolderProtected) {
                ASSERT_EQ(::chmod(QFile::encodeName(Data()).constData(), 0500), 0);
            }
            // The change of folder comes before the options are created, so that reading the
            // settings as well as finding the language file happens from the foreign folder.
            ASSERT_EQ(::chdir(QFile::encodeName(folder).constData()), 0);
            // Taken after the data folder is prepared and before the program code runs, so the
            // comparison below shows just what the program adds.
            const QStringList own = entries(folder);
            // Dialogs from earlier rounds stay in the list. The old count is therefore also the
            // index of the first new dialog, whose text is printed if one appears.
            const size_t dialogs = testenv::Dialogs().size();

            TJOVOptionen options;
            ASSERT_TRUE(options.ReadConfig());
            TJOVLanguage language;
            language.SetJOVOptionen(&options);
            EXPECT_TRUE(language.Init()) << DialogText(dialogs).toStdString();
            EXPECT_EQ(testenv::Dialogs().size(), dialogs) << DialogText(dialogs).toStdString();
            EXPECT_EQ(language.Strings()->Count(), 542);
            EXPECT_EQ(language.Strings()->Strings(187), QStringLiteral("Aufnahmedatum"));
            EXPECT_EQ(entries(folder), own) << "something was written into the working folder";
            // In a protected folder no copy may appear, although all 542 texts were read;
            // otherwise the copy must match the delivered file byte for byte and be accessible to
            // its owner alone.
            if (kind == kFolderProtected) {
                EXPECT_FALSE(QFileInfo::exists(working));
            } else {
                EXPECT_EQ(ReadFile(working), delivered);
                EXPECT_EQ(FileMode(working), 0600);
            }
            // Read straight from the file with an empty default, so a vanished entry fails here
            // just like a name rewritten to a full path.
            EXPECT_EQ(
                TIniFile(Data() + QStringLiteral("JOVSystem.ini"))
                    .ReadString(QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"), QString()),
                QStringLiteral("JOVSystem_de.lng"))
                << "the name the user wrote was changed";
            ASSERT_EQ(::chdir(before), 0);
        }
    }
    ::chmod(QFile::encodeName(Data()).constData(), 0700);
}

// The language file the user's own settings name in another account's folder, as a team
// translation would lie: that account's file open to all in a sticky folder (1777), its file in
// root's folder of that account's group (2775), or no file yet in that account's folder open to
// all (0777). Nothing is read or written there: the start ends with an error box that names the
// file, whose it is and the way out, and the other account's folder stays as it was, byte for
// byte. As root, whom the rule trusts as it trusts the user, with "nobody" as the other account.
TEST_F(LanguageTest, ALanguageFileAnotherAccountCanReplaceIsNeitherReadNorWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's files need root to make";
    // The number serves as both user and group. The expected messages name "nobody", so the system
    // running the test has to know this user under that name.
    constexpr uid_t kOther = 65534;
    const QString base = testenv::TempFolder() + QStringLiteral("geteilt/");
    const QByteArray texts = ReadFile(Delivered());
    struct TCase
    {
        const char *Name;
        const char *Folder;
        mode_t FolderMode;
        gid_t FolderGroup; // with root as the folder's owner; the other account's folder else
        bool OthersFolder;
        bool FileThere;
        const char *Told; // %1 the file, %2 its folder
    };
    // The three cases differ in who could swap the file: its own owner despite the sticky bit, the
    // members of the folder's group, or the owner of the folder in which it would first be
    // created.
    const TCase cases[] = {
        {"the other account's file open to all in a sticky folder", "st", 01777, 0, false, true,
         "Die Datei \"%1\" gehört dem Benutzer \"nobody\", der sie jederzeit ändern kann; das "
         "Programm liest nichts davon."},
        {"the other account's file in root's folder of its group", "gruppe", 02775, kOther, false,
         true,
         "Die Datei \"%1\" gehört dem Benutzer \"nobody\", der sie jederzeit ändern kann; das "
         "Programm liest nichts davon."},
        {"no file yet in the other account's folder open to all", "anderer", 0777, kOther, true,
         false,
         "Die Datei \"%1\" ist noch nicht vorhanden; sie würde im Ordner \"%2\" des Benutzers "
         "\"nobody\" angelegt, der sie jederzeit ersetzen könnte. Das Programm legt dort nichts "
         "an."},
    };
    // One line per entry with name, owner, octal mode and content. Base64 keeps arbitrary bytes
    // comparable as text, so a change in any of the four shows up when two listings are compared.
    const auto listing = [](const QString &AFolder) {
        QStringList entries;
        for (const QFileInfo &info : QDir(AFolder).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            QFile f(info.filePath());
            entries
                << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.fileName())
                       .arg(info.ownerId())
                       .arg(FileMode(info.filePath()), 0, 8)
                       .arg(QString::fromLatin1(
                           (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()).toBase64()));
        }
        return entries;
    };
    int shown = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = base + QString::fromUtf8(c.Folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.OthersFolder ? kOther : 0,
                          c.FolderGroup),
                  0);
        // Set explicitly, because the mode of a newly made folder depends on the umask of the
        // process.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.FolderMode), 0);
        const QString file = folder + QStringLiteral("/JOVSystem_de.lng");
        if (c.FileThere) {
            WriteFile(file, texts);
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOther, kOther), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
            // Set last and one hour older than the delivered file. In the data folder this
            // difference would cause a replacement, so the case also shows that nothing is written
            // over the other account's file.
            SetFileDate(file, FileDate(Delivered()).addSecs(-3600));
        }
        const QStringList before = listing(folder);
        // The full path goes into the shared options and is overwritten in each round, while the
        // language object is new each time and starts with empty lists.
        FOptions.GEN()->SetLangConfig(file);
        TJOVLanguage language;
        language.SetJOVOptionen(&FOptions);
        EXPECT_FALSE(language.Init());
        EXPECT_EQ(language.Strings()->Count(), 0);
        // Dialogs add up over the cases: those with a file produce two, one from Init and one from
        // the reader, and the case without a file produces one, five in all.
        ASSERT_EQ(testenv::Dialogs().size(), size_t(++shown));
        EXPECT_EQ(testenv::Dialogs().back().Type, TMsgDlgType::mtError);
        // The reason is completed with file and folder first and then inserted as %3. What
        // precedes it depends on the case: an existing file is not read, an absent one is not
        // created.
        EXPECT_EQ(DialogText(shown - 1).toStdString(),
                  QStringLiteral("Die Sprachdatei \"%1\" wird nicht %2: %3 Bitte tragen Sie in "
                                 "\"%4JOVSystem.ini\" im Abschnitt [SPRACHE] "
                                 "CONFIG=JOVSystem_de.lng ein (die mitgelieferte Sprachdatei) oder "
                                 "den Namen einer Sprachdatei Ihres Benutzers an einem Ort, den "
                                 "nur Ihr Benutzer ändern kann.")
                      .arg(file,
                           c.FileThere ? QStringLiteral("gelesen") : QStringLiteral("angelegt"),
                           QString::fromUtf8(c.Told).arg(file, folder), Data())
                      .toStdString());
        EXPECT_EQ(listing(folder), before) << "the other account's folder was changed";

        // The reader itself tells such a file as refused, never as one of version 0.
        if (c.FileThere) {
            // Calls the reader without TJOVLanguage, so the refusal has to come from the reader
            // itself. Its message gives the same reason but lacks the advice about the settings
            // file that Init adds.
            TJOVFileLanguage reader;
            reader.SetFilename(file);
            TStringList strings, errors;
            EXPECT_FALSE(reader.ReadLanguage(&strings, &errors));
            ASSERT_EQ(testenv::Dialogs().size(), size_t(++shown));
            EXPECT_EQ(testenv::Dialogs().back().Type, TMsgDlgType::mtError);
            EXPECT_EQ(DialogText(shown - 1).toStdString(),
                      QStringLiteral("Die Sprachdatei \"%1\" wird nicht gelesen: %2")
                          .arg(file, QString::fromUtf8(c.Told).arg(file, folder))
                          .toStdString());
        }
    }
}

// The test is named by a string, so renaming the class or the disabled test above has to be
// repeated here; the compiler will not notice a mismatch.
TEST(LanguageFromAnyWorkingFolderAsAUser, FindsTheDataFoldersFileAndWritesNothingThere)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral("LanguageFromAnyWorkingFolder.DISABLED_EachCase"), 60000));
}

} // namespace
