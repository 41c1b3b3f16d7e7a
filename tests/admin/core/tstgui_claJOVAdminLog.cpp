// The log pane writer: newest line on top, errors bold and warnings italic over every line of a
// text with line breaks, the lines below keeping their own style; texts that do not fit their
// arguments still reach the pane; no pane, no write. And the language file itself: every text the
// tool logs is there and takes the arguments its callers give it.

#include "admin_testlang.h"
#include "claJOVAdminLog.h"
#include "claJOVAdminScriptRunner.h"
#include "testenv.h"
#include "uFormat.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct PaneLine
{
    QString Text;
    bool Bold = false;
    bool Italic = false;
};

// The pane's lines from the top, each with the style of its first character (empty lines left out).
std::vector<PaneLine> Lines(const QTextDocument &doc)
{
    std::vector<PaneLine> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        PaneLine line;
        line.Text = block.text();
        bool allBold = true;
        bool allItalic = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            allBold = allBold && f.fontWeight() == QFont::Bold;
            allItalic = allItalic && f.fontItalic();
        }
        line.Bold = allBold;
        line.Italic = allItalic;
        lines.push_back(line);
    }
    return lines;
}

class AdminLog : public testing::Test
{
protected:
    void SetUp() override
    {
        FLanguage = admintest::AdminLanguage();
        ASSERT_TRUE(FLanguage);
        FLog.SetLanguage(FLanguage.get());
        FLog.SetLogTo(&FDoc);
    }

    std::unique_ptr<TJOVLanguage> FLanguage;
    QTextDocument FDoc;
    TJOVAdminLog FLog;
};

TEST_F(AdminLog, NewestLineOnTopErrorsBoldOnEveryLineWarningsItalic)
{
    FLog.LogMessage(127, {QStringLiteral("erster")});
    FLog.LogError(163, {QStringLiteral("zweiter"),
                        TJOVAdminScriptRunner::DetailText(QStringLiteral("Serverantwort"))});
    FLog.LogWarning(193);
    FLog.LogMessage(127, {QStringLiteral("vierter")});

    const auto lines = Lines(FDoc);
    ASSERT_EQ(5u, lines.size());
    const QString error = QStringLiteral("FEHLER");
    const QString warning = QStringLiteral("WARNUNG");
    EXPECT_TRUE(lines[0].Text.contains(QStringLiteral("\"vierter\"")));
    EXPECT_FALSE(lines[0].Bold || lines[0].Italic);
    EXPECT_TRUE(lines[1].Text.contains(QStringLiteral(" : ") + warning + QStringLiteral(" : ")));
    EXPECT_TRUE(lines[1].Italic);
    EXPECT_FALSE(lines[1].Bold);
    // The error's text spans its first line and the detail line below it: both bold.
    EXPECT_TRUE(lines[2].Text.contains(QStringLiteral(" : ") + error + QStringLiteral(" : ")));
    EXPECT_TRUE(lines[2].Text.contains(QStringLiteral("\"zweiter\"")));
    EXPECT_TRUE(lines[2].Bold);
    EXPECT_EQ(QStringLiteral("Serverantwort"), lines[3].Text);
    EXPECT_TRUE(lines[3].Bold);
    EXPECT_TRUE(lines[4].Text.contains(QStringLiteral("\"erster\"")));
    EXPECT_FALSE(lines[4].Bold || lines[4].Italic);
    // Line form: time stamp, " : ", text.
    const QString stamp = lines[4].Text.section(QStringLiteral(" : "), 0, 0);
    EXPECT_EQ(19, stamp.size()) << stamp.toStdString();
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy hh:mm:ss")).isValid());
}

TEST_F(AdminLog, TextsThatDoNotFitTheirArgumentsStillReachThePane)
{
    struct Case
    {
        int Index;
        QVariantList Args;
        const char *Expected;
    };
    const Case cases[] = {
        // fewer arguments than directives: the missing ones count as empty
        {163, {QStringLiteral("nutzer")}, "\"nutzer\""},
        // an opening line with no argument at all
        {101, {}, "Katalog anlegen"},
        // a text where a number is expected: written as it stands, the argument after it
        {157, {QStringLiteral("kein-int")}, "kein-int"},
        // a position past the end of the list: the arguments are still there
        {100000, {QStringLiteral("rest")}, "rest"},
    };
    for (const Case &c : cases) {
        FLog.LogMessage(c.Index, c.Args);
        const auto lines = Lines(FDoc);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines[0].Text.contains(QLatin1String(c.Expected)))
            << c.Index << ": " << lines[0].Text.toStdString();
    }
}

TEST_F(AdminLog, WithoutPaneOrLanguageNothingIsWritten)
{
    int seen = 0;
    FLog.OnLine = [&](TJOVAdminLogStyle, const QString &) { ++seen; };
    TJOVAdminLog noPane;
    noPane.SetLanguage(FLanguage.get());
    noPane.LogError(163, {QStringLiteral("x"), QString()});
    FLog.SetLanguage(nullptr);
    FLog.LogError(163, {QStringLiteral("x"), QString()});
    EXPECT_EQ(0, seen);
    EXPECT_TRUE(Lines(FDoc).empty());
    {
        auto *doc = new QTextDocument;
        FLog.SetLanguage(FLanguage.get());
        FLog.SetLogTo(doc);
        delete doc; // a pane that went first
        FLog.LogMessage(96);
        EXPECT_EQ(0, seen);
    }
}

// A run beside the window writes from its own thread: its lines reach the pane only through the
// window's event loop, all of them, in the order written and with the time they were written; a
// call queued after them runs once they are in; lines still on their way when the log goes are
// dropped.
TEST_F(AdminLog, LinesOfAnotherThreadReachThePaneInOrderThroughTheEventLoop)
{
    constexpr int kLines = 200;
    QStringList seen;
    FLog.OnLine = [&](TJOVAdminLogStyle, const QString &line) { seen << line; };
    int linesWhenAfterRan = -1;
    std::thread writer([&] {
        for (int i = 0; i < kLines; ++i)
            FLog.LogMessage(127, {QString::number(i)});
        FLog.After([&] { linesWhenAfterRan = int(seen.size()); });
    });
    writer.join();
    EXPECT_TRUE(Lines(FDoc).empty()) << "nothing reaches the pane outside the event loop";
    ASSERT_TRUE(testenv::WaitUntil([&] { return linesWhenAfterRan >= 0; }, 10000));
    EXPECT_EQ(kLines, linesWhenAfterRan);
    const auto lines = Lines(FDoc);
    ASSERT_EQ(size_t(kLines), lines.size());
    for (int i = 0; i < kLines; ++i) {
        // The newest on top: the pane lists the lines in the reverse order of writing.
        EXPECT_TRUE(lines[size_t(kLines - 1 - i)].Text.contains(QStringLiteral("\"%1\"").arg(i)))
            << i;
        EXPECT_TRUE(seen.value(i).contains(QStringLiteral("\"%1\"").arg(i))) << i;
    }

    auto gone = std::make_unique<TJOVAdminLog>();
    gone->SetLanguage(FLanguage.get());
    gone->SetLogTo(&FDoc);
    bool ranAfterGone = false;
    std::thread late([&] {
        gone->LogMessage(127, {QStringLiteral("spaet")});
        gone->After([&] { ranAfterGone = true; });
    });
    late.join();
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfterGone);
    EXPECT_EQ(size_t(kLines), Lines(FDoc).size());
}

// Every log text of the tool formats with the arguments its callers pass, and no window text is a
// placeholder.
TEST(AdminLanguage, EveryLogTextTakesItsCallersArguments)
{
    auto language = admintest::AdminLanguage();
    ASSERT_TRUE(language);
    ASSERT_GE(language->Strings()->Count(), 220);
    ASSERT_GE(language->Errors()->Count(), 18);
    for (int i = 0; i < 220; ++i)
        EXPECT_FALSE(language->Strings()->Strings(i).contains(QStringLiteral("[[")) ||
                     language->Strings()->Strings(i).isEmpty())
            << "Strings " << i;
    for (int i = 0; i < 18; ++i)
        EXPECT_FALSE(language->Errors()->Strings(i).contains(QStringLiteral("[[")) ||
                     language->Errors()->Strings(i).isEmpty())
            << "Errors " << i;

    const QString name = QStringLiteral("NAME");
    const QString detail = TJOVAdminScriptRunner::DetailText(QStringLiteral("DETAIL"));
    auto formats = [&](int index, const QVariantList &args) {
        try {
            Format(language->Strings()->Strings(index), args);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    // Instruction kinds: the message with its name, the error with name and detail.
    for (int i = 126; i <= 155; ++i) {
        if (i != 128 && i != 129 && i != 147) {
            EXPECT_TRUE(formats(i, {name})) << i;
        }
    }
    for (int i = 160; i <= 189; ++i) {
        if (i != 161 && i != 162 && i != 181) {
            EXPECT_TRUE(formats(i, {name, detail})) << i;
        }
    }
    EXPECT_TRUE(formats(128, {name, QStringLiteral("1.0")}));
    EXPECT_TRUE(formats(129, {name, QStringLiteral("1.0")}));
    EXPECT_TRUE(formats(147, {}));
    for (int i : {161, 162, 181, 190, 192})
        EXPECT_TRUE(formats(i, {detail})) << i;
    EXPECT_TRUE(formats(156, {3}));
    EXPECT_TRUE(formats(157, {17}));
    EXPECT_TRUE(formats(158, {}));
    EXPECT_TRUE(formats(191, {17, detail}));
    EXPECT_TRUE(formats(98, {QStringLiteral("mysql-5")}));
    for (int i : {97, 101, 106, 111, 116, 120, 123})
        EXPECT_TRUE(formats(i, {QString()})) << i;
    for (int i : {72, 74, 219})
        EXPECT_TRUE(formats(i, {4})) << i;
    EXPECT_TRUE(formats(93, {1, 10}));
}

} // namespace
