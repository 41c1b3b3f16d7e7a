// Name literals, parameter texts and checks of every task class, as the status display shows them.

#include "cJOVDLWorkerTasks.h"
#include "testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of the table: a filled task and what it must answer. The texts are compared in full,
// including blanks and colons, because they are what the display shows.
struct TaskCase
{
    const char *label;
    // Shared rather than unique because the rows are copied out of the initializer list into the
    // vector. It points to the base class, so the test asks every class through the same
    // interface.
    std::shared_ptr<TJOVDLWorkerTask> task;
    QString name;
    QString parameter;
    // The expected answer of CheckTask, which is asked when the test loop reaches the row, not
    // while the table is built.
    bool check;
};

// A task with nothing set, so its row shows the constructor's defaults in the texts and in the
// check.
template <class T> std::shared_ptr<TJOVDLWorkerTask> Plain()
{
    return std::make_shared<T>(QStringLiteral("-"));
}

// Fills the task while its concrete type is still known, since the setters belong to the derived
// classes. T must be named by the caller; the generic lambdas in the table then receive it as
// their parameter type. fill runs before the return, so capturing locals by reference is fine.
template <class T> std::shared_ptr<TJOVDLWorkerTask> With(const std::function<void(T &)> &fill)
{
    auto task = std::make_shared<T>(QStringLiteral("-"));
    fill(*task);
    return task;
}

// The text of a task that has no parameters to show, shared by the rows that expect it.
const QString kNone = QStringLiteral("keine Parameter");

// existing must name a file that is on disk until the checks have run: the rows that use it expect
// a passing check. The folder is not part of the expected text, just the name a b.jpg.
std::vector<TaskCase> Cases(const QString &existing)
{
    using S = QString;
    return {
        {"base", Plain<TJOVDLWorkerTask>(), S("WORKERTASK"), kNone, true},
        {"file dummy", Plain<TJOVDLWorkerTaskFileDummy>(), S("WORKERTASKFILEDUMMY"), kNone, true},
        {"file image empty", Plain<TJOVDLWorkerTaskFileImage>(), S("WORKERTASKFILEIMAGE"),
         S("Datei: "), false},
        {"move existing", With<TJOVDLWorkerTaskFileMoveImage>([&](auto &t) {
             // The destination is set to show that it does not appear in the parameter text. Its
             // folder need not exist for the check to pass.
             t.SetFileName(existing);
             t.SetDestination(S("/x/"));
         }),
         S("WORKERTASKFILEMOVEIMAGE"), S("Datei: a b.jpg"), true},
        {"move missing", With<TJOVDLWorkerTaskFileMoveImage>([](auto &t) {
             // A missing file fails the check, but the parameter text is still built from the
             // path, so a refused task can be named in the display.
             t.SetFileName(S("/nowhere/gone.jpg"));
         }),
         S("WORKERTASKFILEMOVEIMAGE"), S("Datei: gone.jpg"), false},
        {"copy existing",
         With<TJOVDLWorkerTaskFileCopyImage>([&](auto &t) { t.SetFileName(existing); }),
         S("WORKERTASKFILECOPYIMAGE"), S("Datei: a b.jpg"), true},
        {"delete folder",
         With<TJOVDLWorkerTaskFileDelImage>([&](auto &t) { t.SetFileName(testenv::TempFolder()); }),
         S("WORKERTASKFILEDELIMAGE"), S("Datei: "), false},
        {"add image", With<TJOVDLWorkerTaskDBAddImage>([&](auto &t) { t.SetFileName(existing); }),
         S("WORKERTASKDBADDIMAGE"), S("Datei: a b.jpg"), true},
        {"image index",
         With<TJOVDLWorkerTaskImageIndex>([](auto &t) { t.SetSaveFileName(S("/tmp/index.jpg")); }),
         S("WORKERTASKIMAGEINDEX"), S("Datei: index.jpg"), true},
        {"file image index",
         With<TJOVDLWorkerTaskFileImageIndex>([](auto &t) { t.SetSaveFileName(S("/tmp/f.jpg")); }),
         S("WORKERTASKFILEIMAGEINDEX"), S("Datei: f.jpg"), true},
        {"db image index", Plain<TJOVDLWorkerTaskDBImageIndex>(), S("WORKERTASKDBIMAGEINDEX"),
         S("Datei: "), true},
        {"db dummy", Plain<TJOVDLWorkerTaskDBDummy>(), S("WORKERTASKDBDUMMY"), kNone, true},
        {"meta init", Plain<TJOVDLWorkerTaskDBMetaInit>(), S("WORKERTASKDBMETAINIT"), kNone, true},
        {"db image", Plain<TJOVDLWorkerTaskDBImage>(), S("WORKERTASKDBIMAGE"), S("BildID: 0"),
         true},
        {"del image -1", With<TJOVDLWorkerTaskDBDelImage>([](auto &t) { t.SetImageID(-1); }),
         S("WORKERTASKDBDELIMAGE"), S("BildID: -1"), false},
        {"mod image", Plain<TJOVDLWorkerTaskDBModImage>(), S("WORKERTASKDBMODIMAGE"),
         S("BildID: 0"), true},
        {"orientation 90", With<TJOVDLWorkerTaskDBModOrientation>([](auto &t) {
             // The angle becomes text: dlOrientation90 gives 90 Grad, while the row after this one
             // leaves the default and gets Unbekannt. The check passes in both cases.
             t.SetImageID(12);
             t.SetOrientation(dlOrientation90);
         }),
         S("WORKERTASKDBMODORIENTATION"), S("BildID: 12 Orientierung: 90 Grad"), true},
        {"orientation unknown", Plain<TJOVDLWorkerTaskDBModOrientation>(),
         S("WORKERTASKDBMODORIENTATION"), S("BildID: 0 Orientierung: Unbekannt"), true},
        {"orientation 270", With<TJOVDLWorkerTaskDBModOrientation>([](auto &t) {
             t.SetImageID(7);
             t.SetOrientation(dlOrientation270);
         }),
         S("WORKERTASKDBMODORIENTATION"), S("BildID: 7 Orientierung: 270 Grad"), true},
        {"export", With<TJOVDLWorkerTaskDBExport>([](auto &t) { t.SetID(31); }),
         S("WORKERTASKDBEXPORT"), S("Foto:31"), true},
        {"export of a named photo", With<TJOVDLWorkerTaskDBExport>([](auto &t) {
             // A file name takes the place of the number: with ID 31 alone the text is Foto:31,
             // with a name set the ID is no longer shown.
             t.SetID(31);
             t.SetFileName(S("Hafen am Abend.jpg"));
         }),
         S("WORKERTASKDBEXPORT"), S("Datei: Hafen am Abend.jpg"), true},
        {"album", Plain<TJOVDLWorkerTaskDBAlbum>(), S("WORKERTASKDBALBUM"), kNone, true},
        {"album add", With<TJOVDLWorkerTaskDBAlbumAdd>([](auto &t) { t.SetName(S("Urlaub")); }),
         S("WORKERTASKDBALBUMADD"), S("Name: Urlaub Elternalbum: -1"), true},
        {"album edit id 0", With<TJOVDLWorkerTaskDBAlbumEdit>([](auto &t) {
             // ID 0 fails the check although name and parent are filled. The next row has ID 5 and
             // an empty name and passes, so the check depends on the ID and not on the name.
             t.SetID(0);
             t.SetName(S("A"));
             t.SetParent(3);
         }),
         S("WORKERTASKDBALBUMEDIT"), S("ID:0 Name: A Elternalbum: 3"), false},
        {"album edit id 5", With<TJOVDLWorkerTaskDBAlbumEdit>([](auto &t) { t.SetID(5); }),
         S("WORKERTASKDBALBUMEDIT"), S("ID:5 Name:  Elternalbum: -1"), true},
        {"album delete", With<TJOVDLWorkerTaskDBAlbumDelete>([](auto &t) { t.SetID(9); }),
         S("WORKERTASKDBALBUMDELETE"), S("ID:9"), true},
        {"image album", Plain<TJOVDLWorkerTaskDBImageAlbum>(), S("WORKERTASKDBIMAGEALBUM"), kNone,
         true},
        {"connect", With<TJOVDLWorkerTaskDBImageAlbumConnect>([](auto &t) {
             // Different values for the two IDs, so a mix-up between them would show in the text.
             // The disconnect row leaves both at -1 and still passes its check.
             t.SetAlbumID(4);
             t.SetImageID(8);
         }),
         S("WORKERTASKDBIMAGEALBUMCONNECT"), S("AlbumID:4 ImageID: 8"), true},
        {"disconnect", Plain<TJOVDLWorkerTaskDBImageAlbumDisConnect>(),
         S("WORKERTASKDBIMAGEALBUMDISCONNECT"), S("AlbumID:-1 ImageID: -1"), true},
        {"rating", Plain<TJOVDLWorkerTaskDBSaveImageRating>(), S("WORKERTASKDBSAVEIMAGERATING"),
         S("ImageID: -1"), true},
        {"iptc", With<TJOVDLWorkerTaskDBSaveIPTC>([](auto &t) { t.SetImageID(15); }),
         S("WORKERTASKDBSAVEIPTC"), S("ImageID: 15"), true},
        {"keyword", Plain<TJOVDLWorkerTaskDBKeyword>(), S("WORKERTASKDBKEYWORD"), kNone, true},
        {"keyword add empty", Plain<TJOVDLWorkerTaskDBKeywordAdd>(), S("WORKERTASKDBKEYWORDADD"),
         S("Schlagwort: "), false},
        {"keyword add",
         With<TJOVDLWorkerTaskDBKeywordAdd>([](auto &t) { t.SetKeyword(S("Hund")); }),
         S("WORKERTASKDBKEYWORDADD"), S("Schlagwort: Hund"), true},
        {"keyword remove", Plain<TJOVDLWorkerTaskDBKeywordRemove>(), S("WORKERTASKDBKEYWORDREMOVE"),
         S("Schlagwort: "), true},
        {"keyword delete",
         With<TJOVDLWorkerTaskDBKeywordDelete>([](auto &t) { t.SetKeyword(S("O'Brien")); }),
         S("WORKERTASKDBKEYWORDDELETE"), S("Schlagwort: O'Brien"), true},
        {"keyword edit half",
         With<TJOVDLWorkerTaskDBKeywordEdit>([](auto &t) { t.SetKeyword(S("Hund")); }),
         S("WORKERTASKDBKEYWORDEDIT"), S("Schlagwort: Hund Neue Bezeichnung: "), false},
        {"keyword edit", With<TJOVDLWorkerTaskDBKeywordEdit>([](auto &t) {
             // Both words are needed: the row before sets just the old one, which gives a text
             // with an empty end and a failing check.
             t.SetKeyword(S("Hund"));
             t.SetKeywordNew(S("Hunde"));
         }),
         S("WORKERTASKDBKEYWORDEDIT"), S("Schlagwort: Hund Neue Bezeichnung: Hunde"), true},
        {"merge", With<TJOVDLWorkerTaskDBKeywordMerge>([](auto &t) {
             // The keyword to delete stands on the left of the text and the one to insert on the
             // right.
             t.SetKeywordToDelete(S("Hund"));
             t.SetKeywordToInsert(S("Hunde"));
         }),
         S("WORKERTASKDBKEYWORDMERGE"), S("Hund <-> Hunde"), true},
        {"category", Plain<TJOVDLWorkerTaskDBKeywordCategory>(), S("WORKERTASKDBKEYWORDCATEGORY"),
         kNone, true},
        {"category add",
         With<TJOVDLWorkerTaskDBKeywordCategoryAdd>([](auto &t) { t.SetCategory(S("Tiere")); }),
         S("WORKERTASKDBKEYWORDCATEGORYADD"), S("Schlagwortkategorie: Tiere"), true},
        {"category edit", With<TJOVDLWorkerTaskDBKeywordCategoryEdit>([](auto &t) {
             // ID, name and parent each appear in the text, so all three are set to values that
             // differ from the defaults.
             t.SetID(2);
             t.SetCategory(S("Tiere"));
             t.SetParent(1);
         }),
         S("WORKERTASKDBKEYWORDCATEGORYDEDIT"), S("ID:2 Kategorie: Tiere Elternkategorie: 1"),
         true},
        {"category delete", With<TJOVDLWorkerTaskDBKeywordCategoryDelete>([](auto &t) {
             t.SetID(2);
             t.SetCategory(S("Tiere"));
         }),
         S("WORKERTASKDBKEYWORDCATEGORYDELETE"), S("ID:2 Schlagwortkategorie: Tiere"), true},
        {"sqlite", Plain<TJOVDLWorkerTaskSQLiteCheckDB>(), S("WORKERTASKSQLITECHECKDB"), kNone,
         true},
    };
}

// Walks the whole table with the same three questions. A new task class is covered by adding a row
// to Cases.
TEST(WorkerTask, NamesParametersAndChecks)
{
    // The blank in the name shows that the file name reaches the parameter text unchanged.
    const QString existing = testenv::TempFolder() + QStringLiteral("a b.jpg");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty: the checks ask whether it exists, not what it holds. Closing it leaves
    // it on disk for the loop below.
    file.close();
    // The vector returned by Cases lives until the loop ends, so the references to its rows and
    // tasks stay valid.
    for (const TaskCase &c : Cases(existing)) {
        // Names the row in a failure message, as the expectations below are the same lines for
        // every case.
        SCOPED_TRACE(c.label);
        const std::shared_ptr<TJOVDLWorkerTask> &task = c.task;
        EXPECT_EQ(task->GetTaskName(), c.name);
        EXPECT_EQ(task->GetTaskParameter(), c.parameter);
        EXPECT_EQ(task->CheckTask(), c.check);
    }
}

// The starting values differ between classes that look alike: the year ID is 0 in a task that adds
// an image and -1 in one that deletes it. Code that fills just some of the fields depends on these
// values.
TEST(WorkerTask, DefaultsOfTheConstructors)
{
    TJOVDLWorkerTaskDBAddImage add(QStringLiteral("ABC"));
    EXPECT_EQ(add.Identifier(), QStringLiteral("ABC"));
    EXPECT_EQ(add.ImageID(), 0);
    EXPECT_EQ(add.CreationYearID(), 0);
    EXPECT_EQ(add.Orientation(), dlOrientationUnknown);
    // Without an argument the identifier is a single dash, the same text the table's helpers pass
    // explicitly.
    TJOVDLWorkerTaskDBDelImage del;
    EXPECT_EQ(del.Identifier(), QStringLiteral("-"));
    EXPECT_EQ(del.CreationYearID(), -1);
    EXPECT_EQ(del.CreationMonthID(), -1);
    EXPECT_EQ(del.CreationDayID(), -1);
    // An assertion rather than an expectation, because the next line follows the pointer. The list
    // exists from the start and is empty, so callers can add to it without creating it.
    ASSERT_NE(del.KeywordList(), nullptr);
    EXPECT_EQ(del.KeywordList()->Count(), 0);
    TJOVDLWorkerTaskDBExport exp;
    EXPECT_EQ(exp.ID(), -1);
    EXPECT_EQ(exp.ParamValue(), -1);
    EXPECT_EQ(exp.SizeMode(), esmNormal);
    EXPECT_EQ(exp.ResizeMode(), ermInterpolation);
    TJOVDLWorkerTaskDBSaveImageRating rating;
    // The rating object comes with the task, so it can be filled right after construction.
    ASSERT_NE(rating.ImageRating(), nullptr);
    TJOVDLWorkerTaskDBKeywordCategoryAdd category;
    EXPECT_EQ(category.Parent(), -1);
    ASSERT_NE(category.Keywords(), nullptr);
}

// Two items are enough to show that each path stays paired with its own name and that the index
// starts at 0: index 1 gives /b.jpg and B.
TEST(WorkerTask, ImageIndexItemsKeepTheirPlaces)
{
    TJOVDLWorkerTaskFileImageIndex task;
    task.AddItem(QStringLiteral("/a.jpg"), QStringLiteral("A"));
    task.AddItem(QStringLiteral("/b.jpg"), QStringLiteral("B"));
    ASSERT_EQ(task.GetItemCount(), 2);
    // A value no item has, so a GetItem that wrote nothing would be noticed.
    QString item = QStringLiteral("keep");
    QString name = QStringLiteral("keep");
    task.GetItem(1, item, name);
    EXPECT_EQ(item, QStringLiteral("/b.jpg"));
    EXPECT_EQ(name, QStringLiteral("B"));
    // The nearest indexes outside the two items, one below the first and one past the last.
    // GetItem leaves both arguments as they were for these, so a caller has to set them beforehand
    // or compare the index with GetItemCount.
    for (int outside : {-1, 2}) {
        // Set again in each round, since the valid call above and a wrong write in the round
        // before would otherwise leave other texts behind.
        item = name = QStringLiteral("keep");
        task.GetItem(outside, item, name);
        EXPECT_EQ(item, QStringLiteral("keep"));
        EXPECT_EQ(name, QStringLiteral("keep"));
    }
}

} // namespace
