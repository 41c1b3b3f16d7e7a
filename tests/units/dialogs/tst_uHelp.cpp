// The help command opens the delivered help file through the desktop's handler (here a stand-in
// that records the address); without a delivered file nothing is opened. The help delivered with
// the build is found in the program folder, is well-formed XHTML that loads nothing from outside,
// and names only menu entries and controls that the program shows.

#include "languagefile.h"
#include "testenv.h"
#include "uFiles.h"
#include "uHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(Help, OpensTheDeliveredFileTheDesktopsWay)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("programm ordner/");
    QDir().mkpath(folder);
    QList<QUrl> opened;
    auto desktop = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    EXPECT_FALSE(TJOVHelp::Open(folder, desktop));
    EXPECT_FALSE(TJOVHelp::Open(QString(), desktop));
    EXPECT_TRUE(opened.isEmpty());

    const QString path = folder + QLatin1String(TJOVHelp::kHelpFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile help(path);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body>Hilfe</body></html>");
    help.close();
    EXPECT_TRUE(TJOVHelp::Open(folder, desktop));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), path);
}

// Every text of the delivered language file, without the '&' that marks a menu's access key.
QSet<QString> LanguageTexts()
{
    TJOVLanguage language;
    LoadTexts(language);
    QSet<QString> texts;
    for (const TStringList *list : {language.Strings(), language.Errors()})
        for (int i = 0; i < list->Count(); ++i)
            texts.insert(list->Strings(i).remove(QLatin1Char('&')).trimmed());
    return texts;
}

TEST(Help, TheDeliveredHelpIsWellFormedSelfContainedAndNamesRealMenuEntries)
{
    const QString path = TJOVHelp::HelpFile(GetProgramFolder());
    ASSERT_FALSE(path.isEmpty()) << "no help below " << GetProgramFolder().toStdString();
    EXPECT_EQ(
        path,
        QFileInfo(GetProgramFolder() + QLatin1String(TJOVHelp::kHelpFile)).absoluteFilePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "UTF-8 throughout";

    const QSet<QString> texts = LanguageTexts();
    ASSERT_GT(texts.size(), 400);
    QSet<QString> ids;
    QStringList anchors, named, faults;
    QString title;
    QXmlStreamReader xml(bytes);
    int depthInName = 0;
    QString name;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString tag = xml.name().toString();
            const auto attrs = xml.attributes();
            // Nothing runs and nothing is loaded: no scripts, frames, pictures or style sheets.
            for (const char *banned :
                 {"script", "iframe", "object", "embed", "img", "link", "form"})
                if (tag == QLatin1String(banned))
                    faults << QStringLiteral("element ") + tag;
            for (const auto &a : attrs) {
                const QString n = a.name().toString();
                if (n.startsWith(QLatin1String("on")) || n == QLatin1String("src"))
                    faults << QStringLiteral("attribute ") + n;
                if (n == QLatin1String("id"))
                    ids.insert(a.value().toString());
                if (n == QLatin1String("href"))
                    anchors << a.value().toString();
            }
            if (tag == QLatin1String("title"))
                title = xml.readElementText();
            else if (tag == QLatin1String("style") &&
                     xml.readElementText().contains(QLatin1String("url(")))
                faults << QStringLiteral("style loading an address");
            else if (tag == QLatin1String("span") &&
                     attrs.value(QLatin1String("class")) == QLatin1String("ui")) {
                depthInName = 1;
                name.clear();
            } else if (depthInName > 0) {
                ++depthInName;
            }
        } else if (xml.isCharacters() && depthInName > 0) {
            name += xml.text();
        } else if (xml.isEndElement() && depthInName > 0) {
            if (--depthInName == 0)
                named << name.simplified();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    EXPECT_EQ(title, QStringLiteral("JOVSystem – Hilfe"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();

    // Links stay inside the page and lead to a heading that is there.
    for (const QString &a : anchors) {
        ASSERT_TRUE(a.startsWith(QLatin1Char('#'))) << a.toStdString();
        EXPECT_TRUE(ids.contains(a.mid(1))) << a.toStdString();
    }

    // Every menu entry, page and button the help names is a text the program shows.
    EXPECT_GT(named.size(), 150);
    for (const QString &n : named)
        EXPECT_TRUE(texts.contains(n)) << "not in the language file: " << n.toStdString();
    // The six menus and the commands a photographer looks for first are all described.
    for (const char *must : {"Programm",
                             "Ansicht",
                             "Baum",
                             "Bild",
                             "Bildliste",
                             "Hilfe",
                             "Mit Katalog verbinden …",
                             "Ordner importieren",
                             "Stichwörter …",
                             "Album anlegen …",
                             "Diashow",
                             "Vollbild",
                             "Exportieren …",
                             "Fotoindex …",
                             "Mit externem Programm bearbeiten",
                             "Ablaufprotokoll einschalten",
                             "SQL-Protokoll einschalten",
                             "Stichwortkategorien einrichten",
                             "Alle Filter abschalten",
                             "Name aufsteigend"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(must))) << must;
    for (const char *key : {"Strg</kbd>+<kbd>0", "Strg</kbd>+<kbd>5", "scripts/services"})
        EXPECT_TRUE(bytes.contains(key)) << key;
}

} // namespace
