// JOVSystem as an ordinary account beside a second account o that shares folders with it: the
// files the program writes as its own (the language file its settings name, the settings and the
// information view's layout behind the user's link) and its temporary folder are never made or
// replaced in a folder o can change, and the start says which file, whose folder it is and the way
// out. The same set-ups in folders no other account can change start as before.
//
// Pictures: build/screens/programs_<case>.png.

#include "accounts.h"
#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace desk;
using namespace programs;

namespace {

// Names, owners, modes and contents of everything in the folder and below it (links as links).
QStringList Listing(const QString &AFolder)
{
    QStringList entries;
    for (const QFileInfo &info : QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        QByteArray content;
        if (S_ISREG(st.st_mode)) {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                content = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.fileName())
                       .arg(st.st_uid)
                       .arg(st.st_mode, 0, 8)
                       .arg(QString::fromLatin1(content));
        if (S_ISDIR(st.st_mode))
            for (const QString &inner : Listing(info.filePath()))
                entries << info.fileName() + QLatin1Char('/') + inner;
    }
    return entries;
}

// Starts the program and waits for its main window, confirming every box it shows before; the
// window (0 when none came or the program ended), the titles and texts of the boxes in ABoxes.
quint64 StartToWindow(TProgram &AProgram, QStringList &ABoxes)
{
    if (!AProgram.Start())
        return 0;
    quint64 window = 0;
    WaitFor(
        [&] {
            for (const char *title : {"Warnung", "Information", "Fehler"})
                if (const quint64 box = AProgram.WaitForWindow(QLatin1String(title), 0, 1)) {
                    ABoxes << QLatin1String(title) + QStringLiteral(": ") + BoxText(box);
                    Activate(box) && Key(QStringLiteral("Return"));
                }
            window = AProgram.WaitForWindow(QStringLiteral("JOVSystem"), 900, 1);
            return window != 0 || !AProgram.Running();
        },
        kWindowMs, 500);
    return window;
}

struct TOwnFileCase
{
    QString Name;
    // As root in the case's folder ($f); "o: " as the other account (RunSteps).
    QStringList Steps;
    // The user's settings name this language file ("" when the delivered settings are taken).
    QString Language;
    // The folder under the case's folder whose entries must stay as they were.
    QString Watched;
    // The error box's words (%1 the home, %2 the case's folder, %3 the other account); empty when
    // the program starts.
    QString Told;
};

// The sentence that gives the way out of a language file that is not used.
QString LanguageWayOut()
{
    return QStringLiteral(" Bitte tragen Sie in \"%1/.local/share/JOVSystem/JOVSystem.ini\" im "
                          "Abschnitt [SPRACHE] CONFIG=JOVSystem_de.lng ein (die mitgelieferte "
                          "Sprachdatei) oder den Namen einer Sprachdatei Ihres Benutzers an einem "
                          "Ort, den nur Ihr Benutzer ändern kann.");
}

} // namespace

// The user's own settings name a language file in o's folder, as a team translation would lie:
// o's file open to all in a sticky folder (1777), o's file in root's folder of o's group (2775),
// or no file yet in o's folder open to all (0777); the user's link in the data folder leads to
// settings or a layout not made yet in o's folder open to all. JOVSystem shows one "Fehler" box
// that names the file, whose it is and the way out, and ends with exit code 1; o's folder stays as
// o left it, byte for byte, and holds nothing of the user's. The user's own language file in
// root's sticky folder or behind the user's relative link with "..", and the user's link to
// settings not made yet in root's sticky folder, start as before.
TEST_F(Programs, JOVSystemMakesNoOwnFileInAnotherAccountsFolder)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "a second account needs root to make";
    QString error;
    const TAccount other = OtherAccount(&error);
    ASSERT_FALSE(other.Name.isEmpty()) << error.toStdString();
    const QString openTeam = QStringLiteral("mkdir -m 1777 \"$f/team\" && chmod 1777 \"$f/team\"");
    const QString othersFolder = QStringLiteral("mkdir -m 0777 \"$f/oconf\" && chown $o "
                                                "\"$f/oconf\" && chmod 0777 \"$f/oconf\"");
    const QString dataFolder = QStringLiteral("mkdir -p -m 0700 \"$d\" && chown $u:$g \"$d\"");
    const auto linkInData = [](const char *AName, const QString &ATarget) {
        return QStringLiteral("ln -s \"%2\" \"$d/%1\" && chown -h $u:$g \"$d/%1\"")
            .arg(QLatin1String(AName), ATarget);
    };
    const QString notMade =
        QStringLiteral("Die Verknüpfung \"%1/.local/share/JOVSystem/%4\" im Datenordner führt zu "
                       "einer Datei, die das Programm nicht als seine eigene liest: Die Datei "
                       "\"%2/oconf/%4\" ist noch nicht vorhanden; sie würde im Ordner \"%2/oconf\" "
                       "des Benutzers \"%3\" angelegt, der sie jederzeit ersetzen könnte. Das "
                       "Programm legt dort nichts an. Bitte richten Sie die Verknüpfung auf eine "
                       "Datei Ihres Benutzers an einem Ort, den nur Ihr Benutzer ändern kann, oder "
                       "entfernen Sie sie (rm \"%1/.local/share/JOVSystem/%4\").");
    const TOwnFileCase cases[] = {
        {QStringLiteral("langsticky"),
         {openTeam, QStringLiteral("o: cp \"$f/sprache.lng\" \"$f/team/JOVSystem_de.lng\" && "
                                   "chmod 0666 \"$f/team/JOVSystem_de.lng\"")},
         QStringLiteral("team/JOVSystem_de.lng"),
         QStringLiteral("team"),
         QStringLiteral("Die Sprachdatei \"%2/team/JOVSystem_de.lng\" wird nicht gelesen: Die "
                        "Datei \"%2/team/JOVSystem_de.lng\" gehört dem Benutzer \"%3\", der sie "
                        "jederzeit ändern kann; das Programm liest nichts davon.") +
             LanguageWayOut()},
        {QStringLiteral("langgroup"),
         {QStringLiteral("mkdir -m 2775 \"$f/gruppe\" && chown 0:$og \"$f/gruppe\" && "
                         "chmod 2775 \"$f/gruppe\""),
          QStringLiteral("o: cp \"$f/sprache.lng\" \"$f/gruppe/JOVSystem_de.lng\" && "
                         "chmod 0664 \"$f/gruppe/JOVSystem_de.lng\"")},
         QStringLiteral("gruppe/JOVSystem_de.lng"),
         QStringLiteral("gruppe"),
         QStringLiteral("Die Sprachdatei \"%2/gruppe/JOVSystem_de.lng\" wird nicht gelesen: Die "
                        "Datei \"%2/gruppe/JOVSystem_de.lng\" gehört dem Benutzer \"%3\", der sie "
                        "jederzeit ändern kann; das Programm liest nichts davon.") +
             LanguageWayOut()},
        {QStringLiteral("langmissing"),
         {othersFolder},
         QStringLiteral("oconf/JOVSystem_de.lng"),
         QStringLiteral("oconf"),
         QStringLiteral("Die Sprachdatei \"%2/oconf/JOVSystem_de.lng\" wird nicht angelegt: Die "
                        "Datei \"%2/oconf/JOVSystem_de.lng\" ist noch nicht vorhanden; sie würde "
                        "im Ordner \"%2/oconf\" des Benutzers \"%3\" angelegt, der sie jederzeit "
                        "ersetzen könnte. Das Programm legt dort nichts an.") +
             LanguageWayOut()},
        {QStringLiteral("inimissing"),
         {othersFolder, dataFolder,
          linkInData("JOVSystem.ini", QStringLiteral("$f/oconf/JOVSystem.ini"))},
         QString(),
         QStringLiteral("oconf"),
         QString(notMade).replace(QStringLiteral("%4"), QStringLiteral("JOVSystem.ini")) +
             QStringLiteral(" Beim nächsten Start werden die mitgelieferten Einstellungen wieder "
                            "gebracht.")},
        {QStringLiteral("layoutmissing"),
         {othersFolder, dataFolder,
          linkInData("InfoView.xml", QStringLiteral("$f/oconf/InfoView.xml"))},
         QString(),
         QStringLiteral("oconf"),
         QString(notMade).replace(QStringLiteral("%4"), QStringLiteral("InfoView.xml"))},
        // Folders no other account can change: each starts.
        {QStringLiteral("langownsticky"),
         {openTeam, QStringLiteral("cp \"$f/sprache.lng\" \"$f/team/JOVSystem_de.lng\" && chown "
                                   "$u:$g \"$f/team/JOVSystem_de.lng\" && "
                                   "chmod 0600 \"$f/team/JOVSystem_de.lng\"")},
         QStringLiteral("team/JOVSystem_de.lng"),
         QString(),
         QString()},
        {QStringLiteral("langownlink"),
         {QStringLiteral("mkdir -m 0700 \"$h/sprachen\" && cp \"$f/sprache.lng\" "
                         "\"$h/sprachen/JOVSystem_de.lng\" && chown -R $u:$g \"$h/sprachen\" && "
                         "chmod 0600 \"$h/sprachen/JOVSystem_de.lng\""),
          dataFolder,
          linkInData("sprache.lng",
                     QStringLiteral("../../../sprachen/../sprachen/JOVSystem_de.lng"))},
         QStringLiteral("<data>/sprache.lng"),
         QString(),
         QString()},
        {QStringLiteral("inisticky"),
         {QStringLiteral("mkdir -m 1777 \"$f/st\" && chmod 1777 \"$f/st\""), dataFolder,
          linkInData("JOVSystem.ini", QStringLiteral("$f/st/JOVSystem.ini"))},
         QString(),
         QString(),
         QString()},
    };
    const QString delivered = ProgramFolder() + QStringLiteral("/JOVSystem.ini");
    for (const TOwnFileCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("/JOVSystem_de.lng"),
                                folder + QStringLiteral("/sprache.lng")));
        ASSERT_EQ(
            ::chmod(QFile::encodeName(folder + QStringLiteral("/sprache.lng")).constData(), 0644),
            0);
        QStringList steps = c.Steps;
        if (!c.Language.isEmpty()) {
            // The user's own settings, naming the language file.
            const QString language =
                c.Language.startsWith(QLatin1String("<data>"))
                    ? QString(c.Language).replace(QStringLiteral("<data>"), data)
                    : folder + QLatin1Char('/') + c.Language;
            QFile staged(folder + QStringLiteral("/eigen.ini"));
            ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
            staged.write(SettingsWith(delivered, {{QStringLiteral("SPRACHE"),
                                                   QStringLiteral("CONFIG"), language}})
                             .toUtf8());
            staged.close();
            steps << dataFolder
                  << QStringLiteral("cp \"$f/eigen.ini\" \"$d/JOVSystem.ini\" && chown $u:$g "
                                    "\"$d/JOVSystem.ini\" && chmod 0600 \"$d/JOVSystem.ini\"");
        }
        RunSteps(home, folder, other, steps);
        if (HasFatalFailure())
            return;
        const QString watched =
            c.Watched.isEmpty() ? QString() : folder + QLatin1Char('/') + c.Watched;
        const QStringList before = watched.isEmpty() ? QStringList() : Listing(watched);
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        if (c.Told.isEmpty()) {
            QStringList boxes;
            const quint64 window = StartToWindow(program, boxes);
            Screenshot(FName + QLatin1Char('_') + c.Name);
            EXPECT_NE(window, 0u) << program.Describe().toStdString() << "\n"
                                  << boxes.join(QLatin1Char('\n')).toStdString() << "\n"
                                  << program.LogTail().toStdString();
            for (const QString &box : std::as_const(boxes))
                EXPECT_FALSE(box.startsWith(QLatin1String("Fehler"))) << box.toStdString();
            if (window)
                CloseThroughBoxes(program, window);
            ExpectEnded(program, QStringLiteral("JOVSystem: ") + c.Name);
            // The settings not made yet behind the user's link to root's sticky folder: made
            // there as the user's own.
            if (c.Name == QLatin1String("inisticky")) {
                struct stat st
                {
                };
                ASSERT_EQ(
                    ::stat(
                        QFile::encodeName(folder + QStringLiteral("/st/JOVSystem.ini")).constData(),
                        &st),
                    0);
                EXPECT_EQ(st.st_uid, home.Account().Uid);
                EXPECT_EQ(st.st_mode & 0777, 0600u);
            }
            continue;
        }
        ExpectRefusedStart(program, home, folder, other, FName + QLatin1Char('_') + c.Name, c.Told);
        if (HasFatalFailure())
            return;
        ExpectEnded(program, QStringLiteral("JOVSystem: ") + c.Name, 1);
        EXPECT_EQ(program.Windows(), QList<quint64>()) << "a window after the box";
        // The other account's folder is as it left it: nothing of the user's was made there.
        EXPECT_EQ(Listing(watched), before);
    }
}

// TMPDIR names o's folder open to all (0777): JOVSystem starts (without FIREBIRD_LOCK, as a
// session has it, so that the database engine's locks go into the temporary folder too), makes
// nothing in o's folder, keeps its temporary files in the user's runtime folder and writes one line
// to its error log that says why. TMPDIR naming root's sticky folder open to all (1777) is used as
// it is.
TEST_F(Programs, JOVSystemKeepsItsTemporaryFilesOutOfAnotherAccountsFolder)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "a second account needs root to make";
    QString error;
    const TAccount other = OtherAccount(&error);
    ASSERT_FALSE(other.Name.isEmpty()) << error.toStdString();
    struct TCase
    {
        QString Name;
        QString Step; // as root in the case's folder ($f): what TMPDIR ($f/tmp) names
        bool Used;    // TMPDIR's folder serves
    };
    const TCase cases[] = {
        {QStringLiteral("tmpother"),
         QStringLiteral("rm -rf \"$f/tmp\" && mkdir -m 0777 \"$f/tmp\" && chown $o \"$f/tmp\" && "
                        "chmod 0777 \"$f/tmp\""),
         false},
        {QStringLiteral("tmpsticky"),
         QStringLiteral("rm -rf \"$f/tmp\" && mkdir -m 1777 \"$f/tmp\" && chmod 1777 \"$f/tmp\""),
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        RunSteps(home, folder, other, {c.Step});
        if (HasFatalFailure())
            return;
        const QString tmp = folder + QStringLiteral("/tmp");
        const QString own = QStringLiteral("jov-%1").arg(home.Account().Uid);
        const QStringList before = Listing(tmp);
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        program.Unset(QStringLiteral("FIREBIRD_LOCK"));
        QStringList boxes;
        const quint64 window = StartToWindow(program, boxes);
        Screenshot(FName + QLatin1Char('_') + c.Name);
        ASSERT_NE(window, 0u) << program.Describe().toStdString() << "\n"
                              << boxes.join(QLatin1Char('\n')).toStdString() << "\n"
                              << program.LogTail().toStdString();
        for (const QString &box : std::as_const(boxes))
            EXPECT_FALSE(box.startsWith(QLatin1String("Fehler"))) << box.toStdString();
        // The temporary folder that serves, while the program runs.
        const QString serves = (c.Used ? tmp : home.RuntimeFolder()) + QLatin1Char('/') + own;
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(serves).constData(), &st), 0) << serves.toStdString();
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, home.Account().Uid);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        if (!c.Used) {
            EXPECT_EQ(Listing(tmp), before) << "something was made in the other account's folder";
        }
        CloseThroughBoxes(program, window);
        ExpectEnded(program, QStringLiteral("JOVSystem: ") + c.Name);
        QFile log(home.DataFolder() + QStringLiteral("/JOVSystem/joverror.log"));
        const QString logged =
            log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        const QString note =
            QStringLiteral("Der temporäre Ordner \"%1\" (TMPDIR) wird nicht verwendet: Auf dem Weg "
                           "zu \"%1/%2\" kann ein anderer Benutzer \"%1/%2\" umbenennen und "
                           "ersetzen (der Ordner \"%1\" gehört dem Benutzer \"%3\"). Statt seiner "
                           "dient \"%4/\".")
                .arg(tmp, own, other.Name, home.RuntimeFolder() + QLatin1Char('/') + own);
        EXPECT_EQ(logged.contains(note), !c.Used) << logged.toStdString();
        if (!c.Used) {
            EXPECT_EQ(Listing(tmp), before) << "something was made in the other account's folder";
        }
    }
}
