// The workbench's plan logic without a database: the task catalogue, result names, path checks,
// the object list and its lookups, task naming, the plan's change flag and its file.

#include "claException.h"
#include "claJOVTestArea.h"
#include "claJOVTestConfig.h"
#include "claJOVTestObjectListItem.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestRunReport.h"
#include "testenv.h"
#include "uJOVTestGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Puts the text into a file of the test's temporary folder and returns its path, so a call can
// stand directly as the argument of LoadFromXML. The QFile is closed by its destructor on return,
// which means the bytes are on disk before the caller opens the path. The folder string is joined
// without a separator and so has to end in one.
QString Write(const QString &AName, const QByteArray &AText)
{
    const QString path = testenv::TempFolder() + AName;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText);
    return path;
}

// A file that cannot be opened gives an empty array, the same as an empty file; the comparisons
// below then fail as ordinary expectations instead of stopping the test.
QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks the catalogue up in both directions: from category and caption to the kind, and from the
// kind back to its texts.
TEST(TestConfig, KindsCaptionsAndLists)
{
    TJOVTestConfig config;
    EXPECT_EQ(config.GetTyp(QStringLiteral("Hilfsfunktionen"), QStringLiteral("Testbild laden")),
              ttImageLoad);
    // The caption exists, but under "Hilfsfunktionen"; category and task have to match as a pair,
    // otherwise the kind is ttNone.
    EXPECT_EQ(config.GetTyp(QStringLiteral("Worker-Tasks"), QStringLiteral("Testbild laden")),
              ttNone);
    EXPECT_EQ(config.GetTask(ttWorkerDelImage), QStringLiteral("Bild aus der Datenbank löschen"));
    EXPECT_EQ(config.GetCategory(ttDone), QStringLiteral("System"));
    EXPECT_EQ(config.GetTask(ttNone), QStringLiteral("<undefiniert>"));
    // The overload with an output argument leaves the caller's text alone for a kind the catalogue
    // does not know, here 9, while ttNone above has a caption of its own.
    QString unchanged = QStringLiteral("bleibt");
    config.GetTask(9, unchanged);
    EXPECT_EQ(unchanged, QStringLiteral("bleibt"));
    // The list starts with an old entry so that the empty result proves it was cleared, not merely
    // left without additions.
    QStringList list{QStringLiteral("alt")};
    config.GetTaskList(QString(), list);
    EXPECT_TRUE(list.isEmpty());
    config.GetTaskList(QStringLiteral("Allgemeine Datenbankfunktionen"), list);
    EXPECT_EQ(list, QStringList({QStringLiteral("Datenbankverbindung herstellen"),
                                 QStringLiteral("Datenbankverbindung trennen")}));
    // The list still holds the two database tasks; a size of 3 shows that the categories replace
    // them, as appending would give 5.
    config.GetCategoryList(list);
    EXPECT_EQ(list.size(), 3);
}

// Valid results run from 0 to 7. A number just outside at either end, 8 or -1, gives an empty
// name, and the filled list has exactly the 8 names, each at the index of its number.
TEST(TestGlobal, WorkerResultNames)
{
    EXPECT_EQ(WorkerResultName(0), QStringLiteral("cTRSucsess"));
    EXPECT_EQ(WorkerResultName(4), QStringLiteral("cTRDuplicate"));
    EXPECT_EQ(WorkerResultName(8), QString());
    EXPECT_EQ(WorkerResultName(-1), QString());
    QStringList names;
    FillWorkerResultNames(&names);
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names[7], QStringLiteral("cTRMoveError"));
}

// A valid path is absolute with forward slashes. A closing slash and the bare root pass; an empty
// or relative path, a drive letter, a doubled slash and the characters ? < > do not.
TEST(TestOptionen, PathsAndSettingsFile)
{
    const struct
    {
        const char *Path;
        bool Valid;
    } cases[] = {{"/home/user/bilder", true},
                 {"/", true},
                 {"/a/b/", true},
                 {"", false},
                 {"bilder", false},
                 {"C:\\daten", false},
                 {"/a//b", false},
                 {"/a/b?c", false},
                 {"/a/<b>", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TJOVTestOptionen::IsValidPath(QString::fromUtf8(c.Path)), c.Valid) << c.Path;

    TJOVTestOptionen first;
    // Holds only while no settings file with another folder exists, so it must come before the
    // SaveConfig below.
    EXPECT_EQ(first.WorkDir(), first.AppDataFolder()) << "a fresh settings file";
    first.SetWorkDir(testenv::TempFolder());
    first.SaveConfig();
    // The second object shares nothing with the first but the settings file, so an equal folder
    // proves it was written and read again.
    TJOVTestOptionen second;
    EXPECT_EQ(second.WorkDir(), testenv::TempFolder());
}

// Follows the names of tasks through adding, renaming and clearing, together with the object list
// that other tasks use to refer to them by name.
TEST(TestProject, TaskNamesIndexesAndObjects)
{
    TJOVTestProject project;
    TJOVTestProjectTasks *tasks = project.Tasks();
    auto *db = tasks->AddItem(ttDBConnect);
    auto *db2 = tasks->AddItem(ttDBConnect);
    auto *off = tasks->AddItem(ttDBDisConnect);
    // The default name is "Task" plus the index. The initialisation step holds place 1, so the
    // three tasks added here get 2, 3 and 4.
    EXPECT_EQ(db->Name(), QStringLiteral("Task2"));
    EXPECT_EQ(db->Index(), 2);
    EXPECT_EQ(off->Name(), QStringLiteral("Task4"));
    db->SetName(QStringLiteral("DB"));
    db2->SetName(QStringLiteral("DB2"));
    QStringList names;
    // The filter goes by kind: the two connections are listed under their new names, the
    // disconnect task is not.
    tasks->Testarea()->GetFilterObjectList(ttDBConnect, 99, names);
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(names.contains(QStringLiteral("DB2")));
    // The first argument is the wanted name, the second the task's present one. Keeping one's own
    // name is allowed, taking that of another object is not.
    EXPECT_TRUE(tasks->Testarea()->CheckTaskName(QStringLiteral("DB"), QStringLiteral("DB")));
    EXPECT_FALSE(tasks->Testarea()->CheckTaskName(QStringLiteral("DB2"), QStringLiteral("DB")));
    EXPECT_TRUE(tasks->Testarea()->CheckTaskName(QStringLiteral("Task4"), QStringLiteral("DB")))
        << "a disconnect task owns no object";
    EXPECT_NE(tasks->Testarea()->Objects()->GetItem(QStringLiteral("DB"), ttDBConnect), nullptr);

    // Clearing frees the tasks and takes their objects out of the list with them.
    tasks->Clear();
    EXPECT_EQ(tasks->Testarea()->Objects()->Count(), 0);
    EXPECT_EQ(tasks->Testarea()->Objects()->GetItem(QStringLiteral("DB"), ttDBConnect), nullptr);
    // Emptied first, so that the check below sees what the lookup itself puts in and not the two
    // names from before.
    names.clear();
    tasks->Testarea()->GetFilterObjectList(ttDBConnect, 0, names);
    EXPECT_TRUE(names.isEmpty());
    // Numbering starts again after Clear: the next task is once more at place 2, whatever the
    // earlier ones were called.
    EXPECT_EQ(tasks->AddItem(ttImageCreate)->Name(), QStringLiteral("Task2"));
}

TEST(TestProject, ChangeFlagFollowsEdits)
{
    TJOVTestProject project;
    EXPECT_FALSE(project.ProjectChanged()) << "a new plan holds nothing to lose";
    project.SetProjectDescription(QStringLiteral("Neu"));
    EXPECT_TRUE(project.ProjectChanged());
    project.Clear();
    EXPECT_FALSE(project.ProjectChanged()) << "a cleared plan holds nothing to lose";
    // The same text as before counts as an edit again, because Clear has put the description back
    // to its default.
    project.SetProjectDescription(QStringLiteral("Neu"));
    const QString file = testenv::TempFolder() + QStringLiteral("plan.xml");
    project.SaveToXML(file);
    EXPECT_FALSE(project.ProjectChanged());
    // "JOVTest" is the name a new plan already has, so the setter finds no difference and leaves
    // the flag down.
    project.SetProjectName(QStringLiteral("JOVTest"));
    EXPECT_FALSE(project.ProjectChanged()) << "an equal text changes nothing";
    project.Tasks()->AddItem(ttDBConnect);
    EXPECT_TRUE(project.ProjectChanged()) << "an added task is an edit";
    // Saving lowers the flag once more; without this the check after the next edit would pass on
    // the flag left by the added task.
    project.SaveToXML(file);
    project.SetProjectAutor(QStringLiteral("Ich"));
    EXPECT_TRUE(project.ProjectChanged());
}

// Saves a plan with six tasks, reads it into a second project and compares the two. The first
// project stays alive as the reference for the expected values.
TEST(TestProjectFile, RoundTripKeepsTasksNamesAndParameters)
{
    // Declared before the project, which is handed its address, so that it is destroyed after it.
    TJOVTestOptionen options;
    TJOVTestProject project;
    project.SetOptionen(&options);
    // Holds the characters that XML has to escape and a letter outside ASCII; the line break in
    // the description further down must survive too.
    project.SetProjectName(QStringLiteral("Plan <1> & \"Ä\""));
    project.SetProjectAutor(QStringLiteral("O'Brien"));
    project.SetProjectDescription(QStringLiteral("Zeile 1\nZeile 2"));
    auto *c =
        static_cast<TJOVTestProjectTasksItemConnectDB *>(project.Tasks()->AddItem(ttDBConnect));
    c->SetName(QStringLiteral("DB"));
    c->ParamODBC = QStringLiteral("Driver={MariaDB};Server=::SERVER::;");
    c->ParamHost = QStringLiteral("h");
    c->ParamDatabase = QStringLiteral("d");
    c->ParamUser = QStringLiteral("u");
    c->ParamPassword = QStringLiteral("geheim");
    c->Return = false;
    auto *img = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
        project.Tasks()->AddItem(ttImageCreate));
    img->ParamWidth = 640;
    img->ParamHeight = 480;
    auto *add = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(
        project.Tasks()->AddItem(ttWorkerAddImage));
    add->ParamDBCon = QStringLiteral("DB");
    // Tasks refer to one another by name, not by pointer. The image task is the second one added,
    // so this stores "Task3".
    add->ParamImage = img->Name();
    add->Return = QStringLiteral("cTRDuplicate");
    auto *del = static_cast<TJOVTestProjectTasksItemWorkerDelImage *>(
        project.Tasks()->AddItem(ttWorkerDelImage));
    del->ParamDBCon = QStringLiteral("DB");
    // The delete task names the task that stored the picture, here "Task4", and not the one that
    // created it.
    del->ParamImage = add->Name();
    del->Return = QStringLiteral("cTRSucsess");
    auto *off = static_cast<TJOVTestProjectTasksItemDisConnectDB *>(
        project.Tasks()->AddItem(ttDBDisConnect));
    off->ParamDBCon = QStringLiteral("DB");
    // The sixth task keeps its defaults, so the file also holds a kind for which nothing was set.
    project.Tasks()->AddItem(ttImageLoad);

    const QString file = testenv::TempFolder() + QStringLiteral("roundtrip.xml");
    project.SaveToXML(file);
    // Masks out everything but the read bits of group and others; the remainder must be zero.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions())
        << "a plan with a password is readable by its owner only";
    const QByteArray text = ReadAll(file);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The two frame steps are written first as empty elements, and the added tasks follow in plan
    // order, even though the clean-up step is the last to be shown and run.
    EXPECT_TRUE(text.contains("<tasks><taskinit/><taskdone/><taskdbconnect><Name>DB</Name>"));

    TJOVTestProject loaded;
    loaded.LoadFromXML(file);
    EXPECT_EQ(loaded.ProjectName(), project.ProjectName());
    EXPECT_EQ(loaded.ProjectAutor(), QStringLiteral("O'Brien"));
    EXPECT_EQ(loaded.ProjectDescription(), QStringLiteral("Zeile 1\nZeile 2"));
    // The two frame steps are not counted and GetTask skips them, so task 0 has index 2 and task 5
    // has index 7.
    ASSERT_EQ(loaded.Tasks()->GetTaskCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(loaded.Tasks()->GetTask(i)->Typ(), project.Tasks()->GetTask(i)->Typ());
        EXPECT_EQ(loaded.Tasks()->GetTask(i)->Name(), project.Tasks()->GetTask(i)->Name());
        EXPECT_EQ(loaded.Tasks()->GetTask(i)->Index(), i + 2);
    }
    // The static casts from here on rely on the kinds and the order compared in the loop above.
    auto *lc = static_cast<TJOVTestProjectTasksItemConnectDB *>(loaded.Tasks()->GetTask(0));
    EXPECT_EQ(lc->ParamODBC, c->ParamODBC);
    EXPECT_EQ(lc->ParamPassword, QStringLiteral("geheim"));
    EXPECT_FALSE(lc->Return);
    auto *li = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(loaded.Tasks()->GetTask(1));
    EXPECT_EQ(li->ParamWidth, 640);
    EXPECT_EQ(li->ParamHeight, 480);
    auto *la = static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(loaded.Tasks()->GetTask(2));
    EXPECT_EQ(la->Return, QStringLiteral("cTRDuplicate"));
    EXPECT_EQ(la->ParamImage, img->Name());
    auto *lo = static_cast<TJOVTestProjectTasksItemDisConnectDB *>(loaded.Tasks()->GetTask(4));
    EXPECT_EQ(lo->ParamDBCon, QStringLiteral("DB"));
}

// A plan kept as a link into a folder of dotfiles stays a link, and the file it points to gets the
// plan (its password for the owner alone); a plan the user protected is not written.
TEST(TestProjectFile, APlanAsTheUserKeepsItStaysSo)
{
    TJOVTestProject project;
    auto *c =
        static_cast<TJOVTestProjectTasksItemConnectDB *>(project.Tasks()->AddItem(ttDBConnect));
    c->ParamPassword = QStringLiteral("geheim");
    const QString dotfiles = testenv::TempFolder() + QStringLiteral("dotfiles/");
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    {
        QFile kept(dotfiles + QStringLiteral("plan.xml"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("<alt/>");
        // Starts out readable by group and others, so the check after saving shows that the rights
        // were narrowed on the file behind the link.
        kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    const QString link = testenv::TempFolder() + QStringLiteral("plan.xml");
    // The target is relative and resolves against the folder the link lies in, not the working
    // directory of the test.
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/plan.xml"), link));
    project.SaveToXML(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
    EXPECT_TRUE(ReadAll(dotfiles + QStringLiteral("plan.xml")).contains("geheim"));
    EXPECT_EQ(QFileInfo(dotfiles + QStringLiteral("plan.xml")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions())
        << "a plan with a password is readable by its owner only";

    const QString guarded = testenv::TempFolder() + QStringLiteral("geschuetzt.xml");
    {
        QFile file(guarded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<alt/>");
        // Takes the write right away after the old text is in; the handle already open is not
        // affected by it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
    try {
        project.SaveToXML(guarded);
        ADD_FAILURE() << "a protected plan was written";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("schreibgeschützt")))
            << ExceptionMessage(e).toStdString();
    }
    // Old text and missing write right together show that the file was neither overwritten, nor
    // replaced by a new one, nor unlocked for the purpose.
    EXPECT_EQ(ReadAll(guarded), QByteArray("<alt/>"));
    EXPECT_EQ(QFileInfo(guarded).permissions() & QFileDevice::WriteOwner,
              QFileDevice::Permissions());
}

// A plan under the longest names the file system allows (255 bytes; with umlauts about 125
// letters) is saved and read back, a new one and one written over an old file.
TEST(TestProjectFile, APlanUnderALongNameIsSaved)
{
    // A folder of its own, so that the count of its files at the end of a round sees nothing but
    // the plan and what saving left behind.
    const QString folder = testenv::TempFolder() + QStringLiteral("lange-plaene/");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int bytes : {249, 252, 255}) {
        QString name = QStringLiteral("Prüfplan für die Übernahme der Urlaubsfotos ");
        // Fills the name to the exact byte count, where 4 is the length of ".xml". The start has
        // 47 bytes and an "ö" adds 2: for 249 the stem must reach 245, which 99 of them do. For
        // 252 it must reach 248; after 100 it is at 247, where another "ö" would be one byte too
        // many, so a single "x" closes the gap.
        while (name.toUtf8().size() + 4 < bytes)
            name += name.toUtf8().size() + 5 < bytes ? QStringLiteral("ö") : QStringLiteral("x");
        name += QStringLiteral(".xml");
        // The file system's limit counts encoded bytes, not letters, so the length is checked in
        // that form before anything relies on it.
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString file = folder + name;
        // The first round creates the file, the second finds it there and writes over it.
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes, %2")
                             .arg(bytes)
                             .arg(existed ? "old" : "new")
                             .toStdString());
            TJOVTestProject project;
            // The name ends in 0 for the new file and in 1 for the overwrite, so reading back an
            // old plan would be noticed.
            project.SetProjectName(QStringLiteral("Urlaub %1").arg(existed));
            try {
                // Caught here so that one failing length is reported and the remaining ones still
                // run.
                project.SaveToXML(file);
            } catch (const EInOutError &e) {
                ADD_FAILURE() << ExceptionMessage(e).toStdString();
            }
            TJOVTestProject loaded;
            loaded.LoadFromXML(file);
            EXPECT_EQ(loaded.ProjectName(), project.ProjectName());
        }
        // Hidden files are listed as well, otherwise a leftover whose name starts with a dot would
        // go unseen.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "a partial file was left beside the plan";
        // Removed so that the next length starts with an empty folder and its count of 1 holds.
        QFile::remove(file);
    }
}

TEST(TestProjectFile, ReadingOddFiles)
{
    // Unknown elements are skipped, texts that do not convert read as 0 and False.
    const QString odd = Write(
        QStringLiteral("odd.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><JOVTestProject><header><name>N</name></header>"
        "<tasks><taskinit/><taskimagecreate><Name>A</Name><ParamWidth>12x</ParamWidth>"
        "<ParamHeight>7</ParamHeight><Return>vielleicht</Return></taskimagecreate><unbekannt/>"
        "<taskdbdisconnect><dbcon>X</dbcon></taskdbdisconnect></tasks></JOVTestProject>");
    TJOVTestProject project;
    project.LoadFromXML(odd);
    // The unknown element between the two tasks creates no task and uses up no number.
    ASSERT_EQ(project.Tasks()->GetTaskCount(), 2);
    auto *img = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(project.Tasks()->GetTask(0));
    EXPECT_EQ(img->Name(), QStringLiteral("A"));
    // "12x" is not read up to its first odd character: the whole text fails to convert and gives
    // 0, not 12. The height beside it is read normally.
    EXPECT_EQ(img->ParamWidth, 0);
    EXPECT_EQ(img->ParamHeight, 7);
    EXPECT_FALSE(img->Return);
    // The element has no name, so the task keeps its default, "Task3" for the second task of the
    // plan.
    EXPECT_EQ(project.Tasks()->GetTask(1)->Name(), QStringLiteral("Task3"));

    // Another root reads nothing; a header without a task element is a clear error.
    TJOVTestProject other;
    other.LoadFromXML(
        Write(QStringLiteral("other.xml"), "<Plan><header><name>X</name></header></Plan>"));
    // Still the default name: the header under the foreign root was not taken over, and no error
    // was raised.
    EXPECT_EQ(other.ProjectName(), QStringLiteral("JOVTest"));
    try {
        other.LoadFromXML(
            Write(QStringLiteral("notasks.xml"),
                  "<JOVTestProject><header><name>X</name></header></JOVTestProject>"));
        ADD_FAILURE() << "no error for a plan without tasks";
    } catch (const EInOutError &e) {
        // The message has to name the missing element in quotes, which tells the user what the
        // file lacks.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("\"tasks\"")));
    }
    // Text that breaks off inside a tag is reported with the same exception class, so a caller
    // needs one handler for both cases.
    EXPECT_THROW(other.LoadFromXML(Write(QStringLiteral("broken.xml"), "<JOVTestProject><hea")),
                 EInOutError);
}

TEST(TestProjectRun, EmptyPlanAndImageNames)
{
    TJOVTestOptionen options;
    options.SetWorkDir(testenv::TempFolder());
    TJOVTestProject project;
    project.SetOptionen(&options);
    TJOVTestRunLog log;
    // A plan without tasks still logs two entries, and the second carries the totals. The frame
    // steps do not count as successes, hence 0.
    project.Run(&log);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[1].Results.CountSuccess, 0);

    // A test image is written into the work folder; a task name that would leave it is refused.
    auto *good = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
        project.Tasks()->AddItem(ttImageCreate));
    good->ParamWidth = 60;
    good->ParamHeight = 40;
    auto *evil = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(
        project.Tasks()->AddItem(ttImageCreate));
    // The image file is named after its task, so this name would lead two folders up from the work
    // folder.
    evil->SetName(QStringLiteral("../../ausbruch"));
    evil->ParamWidth = 60;
    evil->ParamHeight = 40;
    // Return is the result the task is expected to have. With False the refusal is what the plan
    // foresees and the run counts as a success; set to True further down, the same refusal becomes
    // an unexpected result.
    evil->Return = false;
    log.Clear();
    // Run the tasks without the clean-up step to see the file.
    EXPECT_EQ(good->Run(&log), tprSuccess);
    // The name is work folder, task name and ".jpg"; the first task of the plan is "Task2".
    EXPECT_TRUE(QFileInfo::exists(testenv::TempFolder() + QStringLiteral("Task2.jpg")));
    EXPECT_EQ(evil->Run(&log), tprSuccess) << "refused as expected";
    // After the refusal the image object must not point to a file that was never written.
    EXPECT_TRUE(evil->Image()->FileName().isEmpty());
    evil->Return = true;
    EXPECT_EQ(evil->Run(&log), tprUnexpectedResult);
    // A missing work folder fails the write.
    options.SetWorkDir(testenv::TempFolder() + QStringLiteral("fehlt/"));
    // The same task that succeeded above now fails: the folder is not created on the way, and the
    // task still expects True.
    EXPECT_EQ(good->Run(&log), tprUnexpectedResult);
}

} // namespace
