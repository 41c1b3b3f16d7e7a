/*
 * Checks which data requests pass their own validation before they are run, and with which values
 * a new request starts. Each test fills a request through its setters and calls CheckQueryParams,
 * which returns 0 for a usable request and otherwise a code for the kind of refusal.
 */
#include "cJOVDLQueryParams.h"

#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(TJOVDLQueryParams, ChecksOfTheCatalogueRequests)
{
    TJOVDLQueryParamsImageDB image;
    EXPECT_EQ(image.CheckQueryParams(), 1003);
    image.SetID(1);
    EXPECT_EQ(image.CheckQueryParams(), 0);

    // Whether the id matters depends on the kind: an album item is refused with -1 and passes with
    // 3, the date root takes even -7, and the two folder kinds are refused although 5 looks valid.
    struct Case
    {
        TJOVDLDataTreeItemTyp typ;
        int id;
        int expected;
    } cases[] = {
        {tIDBNoAlbum, -1, 0},  {tIDBAlbumItem, -1, 1005}, {tIFileDir, 5, 1005},
        {tIFileRAM, 5, 1005},  {tIDBDatumRoot, -7, 0},    {tIDBDatumTag, -1, 1005},
        {tIDBDatumJahr, 0, 0}, {tIDBKeywordItem, -1, 0},  {tIDBNoKeywordKat, -1, 0},
        {tIDBAlbumItem, 3, 0},
    };
    for (const Case &c : cases) {
        TJOVDLQueryParamsImageListDB list;
        list.SetTyp(c.typ);
        list.SetID(c.id);
        EXPECT_EQ(list.CheckQueryParams(), c.expected) << c.typ << "/" << c.id;
    }
}

TEST(TJOVDLQueryParams, ChecksOfTheFolderRequests)
{
    // File names are appended directly, so the folder text must end in a separator. The files stay
    // empty, as the check goes by the name ending in either case of letters.
    const QString dir = testenv::TempFolder();
    for (const char *name : {"a.Jpeg", "b.png", "c.JPG"}) {
        QFile f(dir + name);
        f.open(QIODevice::WriteOnly);
    }
    QDir().mkpath(dir + "ordner.jpg");
    struct Case
    {
        QString file;
        int expected;
    } cases[] = {{dir + "a.Jpeg", 0},
                 {dir + "c.JPG", 0},
                 {dir + "b.png", 1002},
                 // Whether the file is there is not the request's check: it is looked at off the
                 // main thread before the file is read.
                 {dir + "fehlt.jpg", 0},
                 {dir + "ordner.jpg", 0},
                 {"/proc/no-such-folder/x.png", 1002}};
    for (const Case &c : cases) {
        TJOVDLQueryParamsImageFile file;
        file.SetFilename(c.file);
        EXPECT_EQ(file.CheckQueryParams(), c.expected) << c.file.toStdString();
    }
    TJOVDLQueryParamsImageListFile list;
    list.SetPath(dir);
    EXPECT_EQ(list.CheckQueryParams(), 0);
    list.SetPath(dir + "fehlt/");
    // Unlike the single file above, a folder to be listed must exist when the request is checked.
    EXPECT_EQ(list.CheckQueryParams(), 1004);

    TJOVDLQueryParamsTreeFile tree;
    tree.SetInit(true);
    EXPECT_EQ(tree.CheckQueryParams(), 0);
    tree.SetPath("/x/");
    // Init and a path exclude each other; the same path passes once Init is off.
    EXPECT_EQ(tree.CheckQueryParams(), 1005);
    tree.SetInit(false);
    EXPECT_EQ(tree.CheckQueryParams(), 0);
}

TEST(TJOVDLQueryParams, Defaults)
{
    TJOVDLQueryParamsImageListDB list;
    EXPECT_EQ(list.PreviewSize(), -1);
    EXPECT_EQ(list.ThumbSize(), 0);
    EXPECT_EQ(list.Orientation(), dlOrientationUnknown);
    TJOVDLQueryParamsTreeDB tree;
    EXPECT_TRUE(tree.RefreshData());
    EXPECT_FALSE(tree.Init());
    EXPECT_EQ(tree.Node(), nullptr);
}
