// The view-limitation editor without a catalogue: the document its rows write (valid rows only,
// connect mode, value forms), the rows it reads back, texts beyond Latin-1, and the documents it
// refuses or stops reading.

#include "claJOVViewLimitationView.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claButtons.h"
#include "claJOVDualTrackbar.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVViewLimitationStatus.h"
#include "claJOVViewLimitationViewItem.h"
#include "claJOVViewLimitationViewItemVirtual.h"
#include "claStdCtrls.h"
#include "languagefile.h"
#include "screens.h"
#include "uJOVDLXMLDocument.h"

#include <gtest/gtest.h>

namespace {

// Holds an editor wired to a file query, so no catalogue fills the criteria lists; a test that
// needs entries sets them itself. Rows are made through Add, written through Written or
// GenerateXML, and read back with ImportXML.
class ViewLimitationView : public testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(language);
        view.SetBounds(0, 0, 643, 246);
        view.SetLanguage(&language);
        view.SetOptionen(&options);
        view.SetQuery(&query);
    }

    // Adds a row, gives it the kind and returns its criterion as T. The result is nullptr if the
    // kind belongs to another class, so callers check it before use. The kinds used here are 0
    // image size, 2 camera, 4 title and 5 manual rating.
    template <typename T> T *Add(int kind)
    {
        TJOVViewLimitationViewItem *row = view.AddItem();
        row->ChooseItemTyp(kind);
        return dynamic_cast<T *>(row->Criterion());
    }

    std::unique_ptr<TJOVDLXMLElement> Written(int connect)
    {
        // GenerateXML leaves its text alone when no row is valid, so an empty text means nothing
        // was written and becomes nullptr.
        QString text;
        view.GenerateXML(text, connect);
        return text.isEmpty() ? nullptr : JOVDLParseXML(text);
    }

    TJOVLanguage language;
    TJOVOptionen options;
    TJOVDLOptionen dlOptions;
    // Takes the address of dlOptions, which therefore has to be declared before it. The view comes
    // last so that it is destroyed before the objects it was given.
    TJOVDLQueryFile query{&dlOptions, true};
    TJOVViewLimitationView view;
};

const QString kSep = JOVViewLimitationKameraSeparator();

} // namespace

TEST_F(ViewLimitationView, WritesTheValidRowsWithTheirValuesAndConnectMode)
{
    EXPECT_TRUE(view.AddButton()->Enabled());
    auto *camera = Add<TJOVViewLimitationViewItemKamera>(2);
    ASSERT_NE(camera, nullptr);
    // An entry joins maker and model with the separator, while the list shows them with " - "
    // between. The document later holds the two parts in separate elements.
    camera->SetEntries({"Canon" + kSep + "EOS 5D", "NIKON" + kSep + "D70"});
    EXPECT_EQ(camera->List()->Items(), QStringList({"Canon - EOS 5D", "NIKON - D70"}));
    // Until an entry is chosen the camera row is not valid and would be left out of the document.
    camera->List()->SetItemIndex(0);
    auto *size = Add<TJOVViewLimitationViewItemImageSize>(0);
    ASSERT_NE(size, nullptr);
    // The trackbar counts in steps of 100000: the untouched ends 7 and 150 are written as 700000
    // and 15000000. An image size row is thus valid without any input.
    EXPECT_EQ(size->Trackbar()->LeftValue(), 7);
    EXPECT_EQ(size->Trackbar()->RightValue(), 150);

    auto root = Written(1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "viewlimitation");
    EXPECT_EQ(root->Attribute("connectmode"), "or");
    const TJOVDLXMLElement *elemente = root->FindChild("elemente");
    ASSERT_NE(elemente, nullptr);
    ASSERT_EQ(elemente->ChildCount(), 2);
    // The elements follow the order in which the rows were added.
    const TJOVDLXMLElement *first = elemente->Child(0);
    EXPECT_EQ(first->Attribute("typ"), "kamera");
    EXPECT_EQ(first->Attribute("filtertyp"), "equal");
    EXPECT_EQ(first->FindChild("manufakturer")->Text(), "Canon");
    EXPECT_EQ(first->FindChild("model")->Text(), "EOS 5D");
    const TJOVDLXMLElement *second = elemente->Child(1);
    EXPECT_EQ(second->Attribute("typ"), "imagesize");
    EXPECT_EQ(second->Attribute("filtertyp"), "between");
    EXPECT_EQ(second->FindChild("minimagesize")->Text(), "700000");
    EXPECT_EQ(second->FindChild("maximagesize")->Text(), "15000000");
    EXPECT_EQ(Written(0)->Attribute("connectmode"), "and");
    // Modes 0 and 1 are written as "and" and "or"; any other number, such as 7 here, leaves the
    // attribute out but still writes the document.
    EXPECT_FALSE(Written(7)->HasAttribute("connectmode"));

    view.show();
    testscreens::Save(&view, "TJOVViewLimitationView");
}

TEST_F(ViewLimitationView, RowsWithoutAValidCriterionAreSkipped)
{
    view.AddItem();                                             // no kind
    Add<TJOVViewLimitationViewItemKamera>(2);                   // nothing chosen
    auto *rating = Add<TJOVViewLimitationViewItemRatingMan>(5); // equal without stars
    ASSERT_NE(rating, nullptr);
    // Starting from a text that is not empty shows that GenerateXML does not even clear its
    // argument when no row is valid.
    QString text = "unverändert";
    view.GenerateXML(text, 0);
    EXPECT_EQ(text, "unverändert");
    // Not equal with all five stars excludes everything: not valid either.
    rating->OperatorBox()->SetItemIndex(1);
    for (int s = 1; s <= 5; ++s)
        rating->Stars()->SetStar(s, true);
    view.GenerateXML(text, 0);
    EXPECT_EQ(text, "unverändert");
    // With star 2 off, "not equal" excludes only ratings 1, 3, 4 and 5, so the row becomes valid.
    rating->Stars()->SetStar(2, false);
    view.GenerateXML(text, 0);
    auto root = JOVDLParseXML(text);
    // The rating is the third row of the editor but the first element, because skipped rows leave
    // no gap behind.
    const TJOVDLXMLElement *e = root->FindChild("elemente")->Child(0);
    EXPECT_EQ(e->Attribute("filtertyp"), "notequal");
    // Stars that are not set are written too, as "False".
    EXPECT_EQ(e->FindChild("star2")->Text(), "False");
    EXPECT_EQ(e->FindChild("star5")->Text(), "True");
}

TEST_F(ViewLimitationView, TitlesKeepEveryCharacterAndTheirWildcards)
{
    // Covers the wildcard characters, letters outside Latin-1, a character beyond the 16-bit
    // range, and the characters that XML itself reserves.
    const QString titles[] = {"Urlaub ?* 50%_", "Straße in Łódź", "東京 ✓ 😀", "a<b>&\"c'"};
    for (const QString &title : titles) {
        // Removes the row of the previous title, so that the document holds just one.
        view.ClearData();
        auto *criterion = Add<TJOVViewLimitationViewItemImageTitel>(4);
        ASSERT_NE(criterion, nullptr);
        criterion->Titel()->SetText(title);
        QString text;
        view.GenerateXML(text, 0);
        // The text form survives a conversion to Latin-1 bytes.
        EXPECT_EQ(QString::fromLatin1(text.toLatin1()), text);
        // Starts at a value no document gives, so the 0 checked below must come from the import.
        int connect = -1;
        // The import replaces the rows, so the criterion is fetched from the view again instead of
        // using the earlier pointer.
        view.ImportXML(text, connect);
        EXPECT_EQ(connect, 0);
        ASSERT_EQ(view.Items().size(), 1u);
        auto *read =
            dynamic_cast<TJOVViewLimitationViewItemImageTitel *>(view.Items()[0]->Criterion());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Titel()->Text(), title);
    }
}

TEST_F(ViewLimitationView, ReadsRowsBackAndRefusesWhatItCannotTrust)
{
    const QString head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    struct Case
    {
        const char *name;
        QString document;
        int connect;   // expected connect mode (-1: untouched)
        int rows;      // rows shown
        int firstKind; // kind of the first row (-1 none)
    };
    // The kind names are case-sensitive: "Kamera" still gives a row, but one without a kind. A
    // wrong root, a DTD or broken XML leaves the connect mode untouched. The bad star stops the
    // reading midway: mode "or" and the rows up to that point stay, and title "b" is never
    // reached.
    const Case cases[] = {
        {"or",
         head + "<viewlimitation connectmode=\"or\"><elemente><element typ=\"owner\" "
                "filtertyp=\"notequal\"><owner>x</owner></element></elemente>"
                "</viewlimitation>",
         1, 1, 3},
        {"capital kind",
         head + "<viewlimitation connectmode=\"and\"><elemente><element "
                "typ=\"Kamera\" filtertyp=\"equal\"/></elemente></viewlimitation>",
         0, 1, -1},
        {"no connect mode", head + "<viewlimitation><elemente/></viewlimitation>", -1, 0, -1},
        {"other root", head + "<limit connectmode=\"and\"/>", -1, 0, -1},
        {"dtd",
         head + "<!DOCTYPE viewlimitation [<!ENTITY x \"y\">]><viewlimitation "
                "connectmode=\"or\"><elemente/></viewlimitation>",
         -1, 0, -1},
        {"broken", "<viewlimitation connectmode=\"or\"><elemente>", -1, 0, -1},
        {"bad star ends the reading",
         head + "<viewlimitation connectmode=\"or\"><elemente>"
                "<element typ=\"imagetitel\" filtertyp=\"like\"><titel>a</titel></element>"
                "<element typ=\"ratingman\" filtertyp=\"equal\"><star1>vielleicht</star1></element>"
                "<element typ=\"imagetitel\" filtertyp=\"like\"><titel>b</titel></element>"
                "</elemente></viewlimitation>",
         1, 2, 4},
    };
    // The cases share one view, so they also show that an import drops the earlier rows: "capital
    // kind" leaves one row, and the next case expects none.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int connect = -1;
        view.ImportXML(c.document, connect);
        EXPECT_EQ(connect, c.connect);
        const auto rows = view.Items();
        // Ends the test on a wrong count, so rows[0] below is known to exist.
        ASSERT_EQ(int(rows.size()), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(rows[0]->ItemTyp(), c.firstKind);
        }
    }

    // Focal lengths snap to the list; beyond its end the selector takes its open end.
    int connect = -1;
    view.ImportXML(head + "<viewlimitation connectmode=\"and\"><elemente><element "
                          "typ=\"focallength\" filtertyp=\"notbetween\"><minfocallength>12"
                          "</minfocallength><maxfocallength>700</maxfocallength></element>"
                          "</elemente></viewlimitation>",
                   connect);
    ASSERT_EQ(view.Items().size(), 1u);
    auto *focal =
        dynamic_cast<TJOVViewLimitationViewItemFocalLength *>(view.Items()[0]->Criterion());
    ASSERT_NE(focal, nullptr);
    // Index 1 of the operator box stands for "notbetween", the negated form, as it does for
    // "notequal" in the rating row.
    EXPECT_EQ(focal->OperatorBox()->ItemIndex(), 1);
    EXPECT_EQ(focal->Trackbar()->LeftValue(), 12);
    // 12 is kept as it is, while 700 lies beyond the list. Only a value above 500 is asked for, so
    // the test does not depend on the number used for the open end.
    EXPECT_GT(focal->Trackbar()->RightValue(), 500);
}

// The status field needs only the language and no query.
TEST(ViewLimitationStatus, ShowsItsPictureWithAHint)
{
    TJOVLanguage language;
    LoadTexts(language);
    TJOVViewLimitationStatus status;
    status.SetBounds(0, 0, 46, 36);
    status.SetLanguage(&language);
    status.show();
    const QImage picture = testscreens::Save(&status, "TJOVViewLimitationStatus");
    EXPECT_EQ(testscreens::ColorAt(picture, 0, 0), 10132122);   // frame
    // (23, 18) is the centre of the 46 by 36 field. The test asks only that the pixel differs from
    // one colour, so it does not depend on the picture's details.
    EXPECT_NE(testscreens::ColorAt(picture, 23, 18), 15528952); // the picture in the middle
}
