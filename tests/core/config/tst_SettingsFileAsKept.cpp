// The settings file as users keep it: a symbolic link into a folder of dotfiles (also one whose
// file is missing, and one into a shared folder the user may not write), a hard link, a file or
// data folder the user protected, a file the program may not read, a damaged file beside a
// damaged copy kept before or in a folder where it cannot be kept. Each case starts the options,
// lets the close write what it writes (changing nothing) and looks at what became of the user's
// files and what the user was told.
//
// Rights bind no administrator, so the cases run as an ordinary account (as root a throwaway one,
// see unprivileged.h) in a child run of this program.

#include "claIniFile.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "configtest.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "unprivileged.h"

#include <QDir>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace configtest;

namespace {

struct stat StatOf(const QString &APath, bool AFollow = true)
{
    struct stat st
    {
    };
    const QByteArray name = QFile::encodeName(APath);
    if ((AFollow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        st.st_ino = 0;
    return st;
}

QString LinkText(const QString &APath)
{
    return QFileInfo(APath).symLinkTarget();
}

class SettingsFileAsKept : public ProgramFixture
{
public:
    using ProgramFixture::Data;
    using ProgramFixture::Program;
    // A fresh place for one case: its data root (XDG_DATA_HOME) and a dotfiles folder beside it.
    void NewPlace(int ACase)
    {
        FPlace = testenv::TempFolder() + QStringLiteral("case%1/").arg(ACase);
        ASSERT_TRUE(QDir().mkpath(FPlace + QStringLiteral("data")));
        ASSERT_TRUE(QDir().mkpath(Dotfiles()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FPlace + QStringLiteral("data")));
        ASSERT_TRUE(QDir().mkpath(Data()));
    }
    QString Dotfiles() const { return FPlace + QStringLiteral("dotfiles/"); }
    // As stow-like dotfile managers make it: the data folder a relative link into a folder of
    // the user's, and in it the settings a relative link with ".." to the file in a folder
    // beside. Returns that file.
    QString Stow()
    {
        const QString real = FPlace + QStringLiteral("X/real/");
        EXPECT_TRUE(QDir().mkpath(real + QStringLiteral("JOVSystem")));
        EXPECT_TRUE(QDir().mkpath(real + QStringLiteral("shared")));
        EXPECT_TRUE(QDir().rmdir(Data()));
        EXPECT_TRUE(QFile::link(QStringLiteral("../X/real/JOVSystem"),
                                FPlace + QStringLiteral("data/JOVSystem")));
        EXPECT_TRUE(QFile::link(QStringLiteral("../shared/JOVSystem.ini"),
                                real + QStringLiteral("JOVSystem/JOVSystem.ini")));
        return real + QStringLiteral("shared/JOVSystem.ini");
    }
    QString Stowed() const { return FPlace + QStringLiteral("X/real/shared/JOVSystem.ini"); }
    QString Settings() const { return Data() + QStringLiteral("JOVSystem.ini"); }
    QString Kept() const { return Dotfiles() + QStringLiteral("JOVSystem.ini"); }
    QByteArray Delivered() const { return ReadFile(Program() + QStringLiteral("JOVSystem.ini")); }

    QString FPlace;
};

struct TCase
{
    const char *Name;
    std::function<void(SettingsFileAsKept &)> Prepare;
    bool Starts;
    QString StartBox; // a text the one box at the start holds; empty: no box
    // After the close; ATold: what the user was told about files not saved.
    std::function<void(SettingsFileAsKept &, const QStringList &ATold)> Check;
};

// The cases themselves, as the ordinary account.
TEST_F(SettingsFileAsKept, DISABLED_EachCase)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    // The settings as the close writes them: the local database's file is filled in at the start.
    const QString written = QStringLiteral("DBFILE=");
    const std::vector<TCase> cases = {
        {"a symbolic link into the dotfiles",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Kept(), t.Delivered());
             ASSERT_TRUE(QFile::link(QStringLiteral("../../dotfiles/JOVSystem.ini"), t.Settings()));
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode)) << "the link was replaced";
             EXPECT_EQ(LinkText(t.Settings()), QDir::cleanPath(t.Kept()));
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Kept())).contains(written))
                 << "the dotfiles copy never got the settings";
             EXPECT_EQ(FileMode(t.Kept()), 0600);
             EXPECT_EQ(ATold, QStringList());
         }},
        {"a symbolic link whose file is missing",
         [](SettingsFileAsKept &t) {
             ASSERT_TRUE(QFile::link(QStringLiteral("../../dotfiles/JOVSystem.ini"), t.Settings()));
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode));
             const QString made = QString::fromUtf8(ReadFile(t.Kept()));
             EXPECT_TRUE(made.contains(QStringLiteral("[GLOBAL]"))) << "the file was not made";
             EXPECT_TRUE(made.contains(written));
             EXPECT_EQ(FileMode(t.Kept()), 0600);
             EXPECT_EQ(ATold, QStringList());
         }},
        {"a symbolic link into a folder that is missing",
         [](SettingsFileAsKept &t) {
             ASSERT_TRUE(QFile::link(QStringLiteral("../../nirgends/JOVSystem.ini"), t.Settings()));
         },
         false,
         // The folder that is missing is named, as the way out is to make it.
         QStringLiteral("/nirgends\" ist nicht vorhanden. Bitte legen Sie den Ordner an oder "
                        "entfernen Sie die Verknüpfung."),
         [&](SettingsFileAsKept &t, const QStringList &) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode));
             EXPECT_FALSE(QFileInfo::exists(t.FPlace + QStringLiteral("nirgends")));
         }},
        {"symbolic links in a circle",
         [](SettingsFileAsKept &t) {
             ASSERT_TRUE(QFile::link(t.Settings(), t.Kept()));
             ASSERT_TRUE(QFile::link(t.Kept(), t.Settings()));
         },
         false,
         // No earlier version is claimed where there is no file.
         QStringLiteral("mitgelieferte konnte dort nicht angelegt werden: Die Verknüpfungen "
                        "führen im Kreis oder über mehr Stufen, als das System folgt; an ihrem "
                        "Ende steht keine Datei. Bitte richten Sie die Verknüpfung auf eine Datei "
                        "oder entfernen Sie sie."),
         [&](SettingsFileAsKept &t, const QStringList &) {
             EXPECT_EQ(LinkText(t.Settings()), t.Kept());
             EXPECT_EQ(LinkText(t.Kept()), t.Settings());
             // The box names the next link of the circle, not the settings file again.
             bool named = false;
             for (const TDialogRequest &box : testenv::Dialogs())
                 named = named ||
                         box.Text.contains(QStringLiteral("\"%1\" ist eine Verknüpfung auf \"%2\";")
                                               .arg(t.Settings(), t.Kept()));
             EXPECT_TRUE(named);
         }},
        {"stow: the data folder a relative link, the settings a relative link with \"..\"",
         [](SettingsFileAsKept &t) { WriteFile(t.Stow(), t.Delivered()); }, true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode)) << "the link was replaced";
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Stowed())).contains(written))
                 << "the file behind the links never got the settings";
             EXPECT_EQ(QDir(t.FPlace + QStringLiteral("X/real/shared"))
                           .entryList(QDir::Files | QDir::Hidden),
                       QStringList{QStringLiteral("JOVSystem.ini")});
             EXPECT_EQ(ATold, QStringList());
         }},
        {"stow, the file behind the links missing", [](SettingsFileAsKept &t) { t.Stow(); }, true,
         QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode));
             const QString made = QString::fromUtf8(ReadFile(t.Stowed()));
             EXPECT_TRUE(made.contains(QStringLiteral("[GLOBAL]"))) << "the file was not made";
             EXPECT_TRUE(made.contains(written));
             EXPECT_TRUE(made.contains(QStringLiteral("CONFIG=") + t.Data() +
                                       QStringLiteral("JOVSystem_de.lng")));
             EXPECT_EQ(FileMode(t.Stowed()), 0600);
             EXPECT_EQ(ATold, QStringList());
         }},
        {"stow, the file behind the links damaged",
         [](SettingsFileAsKept &t) { WriteFile(t.Stow(), QByteArray()); }, true,
         QStringLiteral("JOVSystem.ini.beschaedigt\""),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode));
             EXPECT_EQ(ReadFile(t.Stowed() + QStringLiteral(".beschaedigt")), QByteArray());
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Stowed())).contains(written));
             EXPECT_EQ(ATold, QStringList());
         }},
        {"a file the user protected (0444)",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Settings(), t.Delivered());
             ASSERT_EQ(::chmod(QFile::encodeName(t.Settings()).constData(), 0444), 0);
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_EQ(ReadFile(t.Settings()), t.Delivered()) << "a protected file was written";
             // Other accounts lose their rights on it (it may hold a password); none is added.
             EXPECT_EQ(FileMode(t.Settings()), 0400) << "the protection was taken away";
             ASSERT_EQ(ATold.size(), 1) << ATold.join(QLatin1Char('\n')).toStdString();
             EXPECT_EQ(ATold[0],
                       QStringLiteral("Die Einstellungen wurden nicht gespeichert (Datei \"%1\"): "
                                      "Die Datei ist schreibgeschützt. Die bisherige Fassung der "
                                      "Datei bleibt erhalten.")
                           .arg(t.Settings()));
         }},
        {"a hard link",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Kept(), t.Delivered());
             ASSERT_EQ(::chmod(QFile::encodeName(t.Kept()).constData(), 0600), 0);
             ASSERT_EQ(::link(QFile::encodeName(t.Kept()).constData(),
                              QFile::encodeName(t.Settings()).constData()),
                       0);
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             const struct stat own = StatOf(t.Settings());
             EXPECT_EQ(own.st_ino, StatOf(t.Kept()).st_ino) << "the two names now differ";
             EXPECT_EQ(own.st_nlink, 2u);
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Kept())).contains(written));
             EXPECT_EQ(ATold, QStringList());
         }},
        {"a data folder the user protected (0555)",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Settings(), t.Delivered());
             ASSERT_EQ(::chmod(QFile::encodeName(t.Settings()).constData(), 0600), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(t.Data()).constData(), 0555), 0);
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             // Only the rights of other accounts go; the owner's stay as the user set them.
             EXPECT_EQ(FileMode(t.Data()), 0500) << "a right the user took away was given back";
             // The folder takes no new file, but the file may be written: it gets the settings.
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Settings())).contains(written))
                 << "the settings were not saved";
             EXPECT_EQ(FileMode(t.Settings()), 0600);
             for (const QString &text : ATold)
                 EXPECT_FALSE(text.contains(t.Settings())) << text.toStdString();
             ::chmod(QFile::encodeName(t.Data()).constData(), 0700);
         }},
        {"a symbolic link into a shared configuration folder the user may not write",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Kept(), t.Delivered());
             ASSERT_EQ(::chmod(QFile::encodeName(t.Kept()).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(QStringLiteral("../../dotfiles/JOVSystem.ini"), t.Settings()));
             ASSERT_EQ(::chmod(QFile::encodeName(t.Dotfiles()).constData(), 0555), 0);
         },
         true, QString(),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_TRUE(S_ISLNK(StatOf(t.Settings(), false).st_mode)) << "the link was replaced";
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Kept())).contains(written))
                 << "the shared file never got the settings";
             EXPECT_EQ(FileMode(t.Kept()), 0600);
             EXPECT_EQ(QDir(t.Dotfiles()).entryList(QDir::Files | QDir::Hidden),
                       QStringList{QStringLiteral("JOVSystem.ini")});
             EXPECT_EQ(ATold, QStringList());
             ::chmod(QFile::encodeName(t.Dotfiles()).constData(), 0700);
         }},
        {"a damaged file behind a link into a folder the user may not write",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Kept(), QByteArray());
             ASSERT_TRUE(QFile::link(QStringLiteral("../../dotfiles/JOVSystem.ini"), t.Settings()));
             ASSERT_EQ(::chmod(QFile::encodeName(t.Dotfiles()).constData(), 0555), 0);
         },
         false,
         QStringLiteral("ist beschädigt (leer oder unvollständig) und konnte nicht ersetzt "
                        "werden: Der Zugriff wurde verweigert."),
         [&](SettingsFileAsKept &t, const QStringList &) {
             EXPECT_EQ(ReadFile(t.Kept()), QByteArray());
             EXPECT_EQ(QDir(t.Dotfiles()).entryList(QDir::Files | QDir::Hidden),
                       QStringList{QStringLiteral("JOVSystem.ini")});
             ::chmod(QFile::encodeName(t.Dotfiles()).constData(), 0700);
         }},
        {"a file the program may not read (000)",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Settings(), t.Delivered());
             ASSERT_EQ(::chmod(QFile::encodeName(t.Settings()).constData(), 0), 0);
         },
         false,
         QStringLiteral("kann nicht gelesen werden: Ihr Benutzer hat kein Leserecht auf diese "
                        "Datei. Die Datei bleibt unverändert."),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             // A value written into it (as the administration program does) would leave the
             // file with that value alone: refused, and told.
             TIniFile ini(t.Settings());
             EXPECT_THROW(ini.WriteString(QStringLiteral("DATENBANK"), QStringLiteral("NUTZER"),
                                          QStringLiteral("JOV")),
                          EFileNotSaved);
             ASSERT_EQ(ATold.size(), 1) << ATold.join(QLatin1Char('\n')).toStdString();
             EXPECT_TRUE(ATold[0].contains(QStringLiteral("Die Datei kann nicht gelesen werden")))
                 << ATold[0].toStdString();
             EXPECT_EQ(FileMode(t.Settings()), 0);
             ::chmod(QFile::encodeName(t.Settings()).constData(), 0600);
             EXPECT_EQ(ReadFile(t.Settings()), t.Delivered()) << "the unreadable file changed";
             EXPECT_FALSE(QFileInfo::exists(t.Settings() + QStringLiteral(".beschaedigt")))
                 << "an unreadable file was taken for a damaged one";
         }},
        {"a damaged file beside a damaged copy kept before",
         [](SettingsFileAsKept &t) {
             WriteFile(t.Settings(), QByteArray());
             WriteFile(t.Settings() + QStringLiteral(".beschaedigt"), "die frühere Kopie\n");
         },
         true, QStringLiteral(".beschaedigt-2\""),
         [&](SettingsFileAsKept &t, const QStringList &ATold) {
             EXPECT_EQ(ReadFile(t.Settings() + QStringLiteral(".beschaedigt")),
                       QByteArray("die frühere Kopie\n"))
                 << "a kept copy was deleted";
             EXPECT_TRUE(QFileInfo::exists(t.Settings() + QStringLiteral(".beschaedigt-2")));
             EXPECT_TRUE(QString::fromUtf8(ReadFile(t.Settings())).contains(written));
             EXPECT_EQ(ATold, QStringList());
         }},
    };
    QStringList told;
    SetFileNotSavedHandler([&told](const QString &AText) { told << AText; });
    int number = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        NewPlace(++number);
        c.Prepare(*this);
        ResetFileNotSavedNotes();
        told.clear();
        const size_t dialogs = testenv::Dialogs().size();
        auto options = std::make_unique<TJOVOptionen>();
        EXPECT_EQ(options->ReadConfig(), c.Starts);
        if (c.StartBox.isEmpty()) {
            EXPECT_EQ(testenv::Dialogs().size(), dialogs) << DialogText(dialogs).toStdString();
        } else {
            ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
            EXPECT_TRUE(DialogText(dialogs).contains(c.StartBox))
                << DialogText(dialogs).toStdString();
        }
        if (c.Starts) {
            // The close writes what it writes, twice over: a file not saved is told once.
            for (int i = 0; i < 2; ++i) {
                options->WriteJOVOverlayConfig();
                options->WriteJOVConfig();
            }
        }
        options.reset();
        c.Check(*this, told);
    }
    SetFileNotSavedHandler(nullptr);
}

} // namespace

TEST(SettingsFileAsKeptByAUser, EachCaseKeepsTheUsersFileAndTellsTheTruth)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("SettingsFileAsKept.DISABLED_EachCase"), {}, 120000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
}

// A data folder that takes no new file (the user protected it, a read-only mount) where the
// program's settings file was never brought, as for JOVAdmin after JOVSystem alone ran: the start
// says that the file cannot be made there and why, reads the delivered settings where they lie
// (its language file from the program folder, where the data folder has none), and goes on.
// Nothing is written into the program folder; what the close writes is told as not saved.
TEST_F(SettingsFileAsKept, DISABLED_AProtectedFolderWithoutTheFileStartsOnTheDeliveredOne)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    NewPlace(1);
    const QString delivered = Program() + QStringLiteral("JOVSystem.ini");
    const QByteArray before = ReadFile(delivered);
    ASSERT_FALSE(before.isEmpty());
    const QString folder = ExcludeTrailingPathDelimiter(Data());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    QStringList told;
    SetFileNotSavedHandler([&told](const QString &AText) { told << AText; });
    ResetFileNotSavedNotes();
    const size_t dialogs = testenv::Dialogs().size();
    auto options = std::make_unique<TJOVOptionen>();
    EXPECT_TRUE(options->ReadConfig());
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    EXPECT_EQ(DialogText(dialogs),
              QStringLiteral("Die Konfigurationsdatei \"%1\" kann nicht angelegt werden: Ihr "
                             "Benutzer darf im Ordner \"%2\" nichts anlegen. Der Ordner gehört "
                             "Ihrem Benutzer; so erhält er die Rechte darauf zurück: chmod u+rwx "
                             "\"%2\". Das Programm startet mit den mitgelieferten Einstellungen "
                             "(\"%3\"); was Sie daran ändern, wird nicht gespeichert.")
                  .arg(Settings(), folder, delivered));
    EXPECT_EQ(options->GEN()->LangConfig(), Program() + QStringLiteral("JOVSystem_de.lng"));
    EXPECT_EQ(options->AppDataFolder(), Data());
    options->WriteJOVConfig();
    options.reset();
    SetFileNotSavedHandler(nullptr);
    EXPECT_EQ(ReadFile(delivered), before) << "the delivered file was written";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(Settings())) << told.join('\n').toStdString();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

TEST(SettingsFileAsKeptByAUser, AProtectedFolderWithoutTheFileStartsOnTheDeliveredOne)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral(
            "SettingsFileAsKept.DISABLED_AProtectedFolderWithoutTheFileStartsOnTheDeliveredOne"),
        60000));
}
