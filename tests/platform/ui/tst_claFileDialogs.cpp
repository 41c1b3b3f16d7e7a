#include "claFileDialogs.h"

#include "claDialogs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers every chooser with the next scripted path (an empty path: Cancel) and records the
// requests.
struct ScriptedChooser
{
    std::deque<QString> paths;
    std::vector<TDialogRequest> seen;
    ScriptedChooser()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &request, const std::function<int()> &) {
            seen.push_back(request);
            if (paths.empty())
                return int(mrCancel);
            const QString path = paths.front();
            paths.pop_front();
            if (path.isEmpty())
                return int(mrCancel);
            request.Choose(path);
            return int(mrOk);
        });
    }
    ~ScriptedChooser() { TDialogs::SetPresenter(nullptr); }
};

} // namespace

TEST(FileDialogs, FilterTextsBecomeQtFilters)
{
    struct Case
    {
        const char *filter;
        const char *qt;
    };
    for (const Case &c :
         {Case{"Testpläne|*.xml|Alle Dateien|*.*", "Testpläne (*.xml);;Alle Dateien (*)"},
          Case{"Bilder (JPEG)|*.jpg;*.jpeg", "Bilder [JPEG] (*.jpg *.jpeg)"}, Case{"", ""},
          Case{"nur Text", ""}})
        EXPECT_EQ(TOpenDialog::QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt))
            << c.filter;

    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan", "xml"), "/tmp/plan.xml");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan.txt", "xml"), "/tmp/plan.txt");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/v1.0/plan", ".xml"), "/tmp/v1.0/plan.xml");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan", ""), "/tmp/plan");
}

TEST(FileDialogs, ChoosersGoThroughTheSeamAndReturnTheScriptedPath)
{
    ScriptedChooser script;
    script.paths = {QStringLiteral("/data/plan"), QString(), QStringLiteral("/data/alt.xml"),
                    QStringLiteral("/data/bilder")};
    TSaveDialog save;
    save.SetTitle(QStringLiteral("Testplan speichern"));
    save.SetFilter(QStringLiteral("Testpläne|*.xml"));
    save.SetDefaultExt(QStringLiteral("xml"));
    save.SetInitialDir(QStringLiteral("/data"));
    save.SetFileName(QStringLiteral("neu"));
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), "/data/plan.xml") << "the default extension is appended";
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].Kind, "TSaveDialog");
    EXPECT_EQ(script.seen[0].Caption, "Testplan speichern");
    EXPECT_EQ(script.seen[0].Path, "/data/neu");
    EXPECT_EQ(script.seen[0].Filter, "Testpläne|*.xml");

    TOpenDialog open;
    open.SetFileName(QStringLiteral("/data/vorher.xml"));
    EXPECT_FALSE(open.Execute()) << "cancelled";
    EXPECT_EQ(open.FileName(), "/data/vorher.xml") << "a cancel leaves the name alone";
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName(), "/data/alt.xml");
    EXPECT_EQ(script.seen[2].Kind, "TOpenDialog");

    QString folder = QStringLiteral("/start");
    ASSERT_TRUE(SelectDirectory(QStringLiteral("Ordner wählen"), folder));
    EXPECT_EQ(folder, "/data/bilder");
    EXPECT_EQ(script.seen[3].Kind, "TFolderDialog");
    EXPECT_EQ(script.seen[3].Path, "/start");
    // Nothing scripted: cancelled, the folder kept.
    EXPECT_FALSE(SelectDirectory(QStringLiteral("Ordner wählen"), folder));
    EXPECT_EQ(folder, "/data/bilder");
}

TEST(FileDialogs, AnAnswerWithoutAPathCountsAsCancelled)
{
    // The test surroundings' recorder answers OK without choosing anything.
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
    EXPECT_TRUE(open.FileName().isEmpty());
    QString folder = QStringLiteral("/x");
    EXPECT_FALSE(SelectDirectory(QString(), folder));
    EXPECT_EQ(folder, "/x");
}
