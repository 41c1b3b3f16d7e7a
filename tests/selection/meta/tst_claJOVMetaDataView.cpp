// The meta-album criteria view without a catalogue: the description document its rows write and
// read back (every kind, positions not names), the document the data layer then reads, dates and
// numbers in the user's locale while stored German ones still read, the couplings of the bounds,
// the list values, the lightness taken from real JPEGs (read on a thread: the latest pick wins, a
// file on a stopped mount holds only its look), and documents that are damaged as a whole or in
// single criteria.

#include "claJOVMetaDataView.h"

#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaDocument.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claBitmap32.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claFileLook.h"
#include "claJOVDateTimePicker.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVMetaDataViewItem.h"
#include "claJOVMetaDataViewItemVirtual.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claZQRastol.h"
#include "languagefile.h"
#include "screens.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uJOVDLXMLDocument.h"
#include "waitbound.h"

#include <QLocale>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The user's locale for the life of the object; the former one comes back.
class TLocaleScope
{
public:
    explicit TLocaleScope(const QLocale &ALocale) { QLocale::setDefault(ALocale); }
    ~TLocaleScope() { QLocale::setDefault(FSaved); }
    TLocaleScope(const TLocaleScope &) = delete;
    TLocaleScope &operator=(const TLocaleScope &) = delete;

private:
    QLocale FSaved;
};

using X = TJOVDLMetaXMLDeskription;

QStringList ErrorTexts()
{
    QStringList texts;
    for (const TDialogRequest &r : testenv::Dialogs())
        if (r.Kind == QLatin1String("TfrmError"))
            texts << r.Text;
    return texts;
}

QString Jpeg(const char *ARelative)
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/") + QLatin1String(ARelative);
}

// The lightness of a file measured here, as the lightness item measures it.
int MeasuredLightness(const TZQRastol &ARastol, const QString &AFileName)
{
    TBitmap32 picture;
    TJOVMetaDataViewItemLightness::LoadMeasurePicture(AFileName, picture);
    EXPECT_TRUE(ARastol.ConvertToLightnessImage(&picture));
    return ARastol.CalcAverageR(&picture);
}

QString FileNotAnswering(const QString &AFileName)
{
    return QStringLiteral("Die Datei „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf der "
                          "sie liegt, reagiert nicht. Bitte später noch einmal versuchen.")
        .arg(AFileName);
}

// Two photos of clearly different lightness.
const char *const kDarkJpeg = "camera/mei__Olympus_C2040Z.jpg";
const char *const kBrightJpeg = "gps/deb-goexif__sample1.jpg";

class MetaDataView : public testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(language);
        view.SetBounds(0, 0, 692, 288);
        view.SetLanguage(&language);
        view.SetOptionen(&options);
        view.SetDLQueryDB(&query);
    }

    template <typename T> T *Add(int kind)
    {
        TJOVMetaDataViewItem *row = view.AddItem();
        row->ChooseItemTyp(kind);
        return dynamic_cast<T *>(row->Criterion());
    }

    // Every kind once, each away from its defaults.
    void FillAllKinds()
    {
        auto *date = Add<TJOVMetaDataViewItemShootingDate>(X::idShootingDate);
        date->SetMinValue(EncodeDate(2008, 10, 22) + (8 * 3600 + 5 * 60 + 7) / 86400.0);
        date->SetMaxValue(EncodeDate(2008, 10, 23));
        auto *time = Add<TJOVMetaDataViewItemExposureTime>(X::idExposureTime);
        time->MinBox()->SetItemIndex(time->ConvertValueToItemIndex("0,004"));
        time->MaxBox()->SetItemIndex(time->ConvertValueToItemIndex("0,01"));
        auto *aperture = Add<TJOVMetaDataViewItemAperture>(X::idAperture);
        aperture->MinBox()->SetItemIndex(3);
        aperture->MaxBox()->SetItemIndex(9);
        auto *focal = Add<TJOVMetaDataViewItemFocalLength>(X::idFocalLength);
        focal->MinFocalLength()->SetValue(20);
        focal->MaxFocalLength()->SetValue(30);
        auto *iso = Add<TJOVMetaDataViewItemISOSpeed>(X::idISOSpeed);
        iso->MinBox()->SetItemIndex(3);
        iso->MaxBox()->SetItemIndex(6);
        auto *model = Add<TJOVMetaDataViewItemModel>(X::idModel);
        model->SetEntries({"Canon" + Sep + "EOS 40D", "NIKON" + Sep + "COOLPIX P6000"});
        model->Model()->SetItemIndex(1);
        auto *name = Add<TJOVMetaDataViewItemFilenameMatch>(X::idFilenameMatch);
        name->Match()->SetText(QStringLiteral("DSC*'50%\\:NAME:"));
        name->CaseSensitive()->SetChecked(true);
        auto *owner = Add<TJOVMetaDataViewItemOwner>(X::idOwner);
        owner->Owner()->SetText(QStringLiteral("O'Brien\\ Ž"));
        auto *rating = Add<TJOVMetaDataViewItemExposureRating>(X::idExposureRating);
        rating->MinRating()->SetValue(10);
        rating->MaxRating()->SetValue(40);
        rating->OverExposure()->SetChecked(false);
        auto *lightness = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
        lightness->Lightness()->SetValue(100);
        lightness->Tolerance()->SetValue(20);
        auto *tonal = Add<TJOVMetaDataViewItemTonalCoverage>(X::idTonalCoverage);
        tonal->MinCoverage()->SetValue(50);
        tonal->MaxCoverage()->SetValue(90);
    }

    TJOVLanguage language;
    TJOVOptionen options;
    TJOVDLOptionen dlOptions;
    TJOVDLQueryFile query{&dlOptions, true};
    TJOVMetaDataView view;
    const QString Sep = JOVMetaKameraSeparator();
};

} // namespace

TEST_F(MetaDataView, EveryKindIsWrittenAndReadBackUnchanged)
{
    const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(view.AddButton()->Enabled());
    view.NameBox()->SetText(QStringLiteral("Kriterien O'Brien"));
    FillAllKinds();
    const QString text = view.MetaData();
    ASSERT_FALSE(text.isEmpty());

    // The document as the data layer reads it: every kind, its values by position.
    TJOVDLMetaDocument doc;
    doc.LoadFromText(text);
    EXPECT_EQ(doc.Name(), QStringLiteral("Kriterien O'Brien"));
    ASSERT_EQ(doc.Count(), 11);
    const QStringList expected[11] = {
        {"22.10.2008 08:05:07", "23.10.2008"},
        {"0,004", "0,01"},
        {"2,8", "5,6"},
        {"20", "30"},
        {"100", "200"},
        {"NIKON", "COOLPIX P6000"},
        {"DSC*'50%\\:NAME:", "True"},
        {"O'Brien\\ Ž"},
        {"10", "40", "False", "True"},
        {"100", "20"},
        {"50", "90"},
    };
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.Criteria()[i].Typ, i);
        EXPECT_EQ(doc.Criteria()[i].Values, expected[i]);
    }
    // The decision tree takes it as it is.
    TJOVDLMetaDecisionTree tree;
    EXPECT_NO_THROW(tree.AddMetaDataText(text, 7));

    // Read into a fresh view and written again: the same document.
    TJOVMetaDataView other;
    other.SetBounds(0, 0, 692, 288);
    other.SetLanguage(&language);
    other.SetOptionen(&options);
    other.SetDLQueryDB(&query);
    other.NameBox()->SetText(QStringLiteral("Kriterien O'Brien"));
    other.SetMetaData(text);
    ASSERT_EQ(other.Items().size(), 11u);
    // The camera list comes from the catalogue; until it is there the stored model is offered
    // alone, chosen, and written back as it is.
    auto *model = dynamic_cast<TJOVMetaDataViewItemModel *>(other.Items()[5]->Criterion());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Model()->Items(), QStringList{QStringLiteral("NIKON - COOLPIX P6000")});
    EXPECT_EQ(model->Model()->ItemIndex(), 0);
    EXPECT_EQ(other.MetaData(), text);
    model->SetEntries({"Canon" + Sep + "EOS 40D", "NIKON" + Sep + "COOLPIX P6000"});
    other.Items()[5]->ImportXML(X(), JOVDLParseXML(text)->FindChild("elemente")->Child(5));
    EXPECT_EQ(other.MetaData(), text);
    EXPECT_TRUE(ErrorTexts().isEmpty()) << ErrorTexts().join('\n').toStdString();

    // Tall enough for every kind at once.
    view.SetBounds(0, 0, 692, 920);
    view.show();
    testscreens::Save(&view, "TJOVMetaDataView");
}

TEST_F(MetaDataView, OnlyRowsWithAKindAreWritten)
{
    view.AddItem();
    view.AddItem();
    EXPECT_TRUE(view.MetaData().isEmpty());
    auto *focal = Add<TJOVMetaDataViewItemFocalLength>(X::idFocalLength);
    ASSERT_NE(focal, nullptr);
    EXPECT_EQ(focal->MinFocalLength()->Value(), 10);
    EXPECT_EQ(focal->MaxFocalLength()->Value(), 70);
    auto root = JOVDLParseXML(view.MetaData());
    ASSERT_EQ(root->FindChild("elemente")->ChildCount(), 1);
    EXPECT_EQ(root->FindChild("elemente")->Child(0)->Attribute("typ"), "FOCALLENGTH");

    // Choosing another kind drops the values; the same kind again keeps them.
    TJOVMetaDataViewItem *row = view.Items().back();
    focal->MinFocalLength()->SetValue(33);
    row->ChooseItemTyp(X::idFocalLength);
    EXPECT_EQ(row->Criterion(), focal);
    row->ChooseItemTyp(X::idLightness);
    EXPECT_EQ(row->Height(), 44 + 28 + 4);
    row->ChooseItemTyp(X::idFocalLength);
    EXPECT_EQ(dynamic_cast<TJOVMetaDataViewItemFocalLength *>(row->Criterion())
                  ->MinFocalLength()
                  ->Value(),
              10);
}

TEST_F(MetaDataView, ChildrenAreReadByPositionNotByName)
{
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>x</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><b>35</b><a>50</a></element>"
        "<element typ=\"SHOOTINGDATE\"><x>1.2.2003 4:05</x><y>3.2.2003</y></element>"
        "</elemente></metadata>");
    view.SetMetaData(text);
    ASSERT_EQ(view.Items().size(), 2u);
    auto *focal = dynamic_cast<TJOVMetaDataViewItemFocalLength *>(view.Items()[0]->Criterion());
    ASSERT_NE(focal, nullptr);
    EXPECT_EQ(focal->MinFocalLength()->Value(), 35);
    EXPECT_EQ(focal->MaxFocalLength()->Value(), 50);
    auto *date = dynamic_cast<TJOVMetaDataViewItemShootingDate *>(view.Items()[1]->Criterion());
    ASSERT_NE(date, nullptr);
    EXPECT_NEAR(date->MinValue(), EncodeDate(2003, 2, 1) + (4 * 60 + 5) / 1440.0, 1e-6);
    EXPECT_NEAR(date->MaxValue(), EncodeDate(2003, 2, 3), 1e-6);
}

TEST_F(MetaDataView, DatesAndNumbersFollowTheUsersLocaleAndStoredGermanOnesStillRead)
{
    QString stored;
    {
        const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        FillAllKinds();
        stored = view.MetaData();
    }
    ASSERT_TRUE(stored.contains(QStringLiteral("<mindate>22.10.2008 08:05:07</mindate>")));

    const TLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    TJOVMetaDataView other;
    other.SetBounds(0, 0, 692, 288);
    other.SetLanguage(&language);
    other.SetOptionen(&options);
    other.SetDLQueryDB(&query);
    other.SetMetaData(stored);
    ASSERT_EQ(other.Items().size(), 11u);
    EXPECT_TRUE(ErrorTexts().isEmpty()) << ErrorTexts().join('\n').toStdString();
    const QString written = other.MetaData();
    TJOVDLMetaDocument doc;
    doc.LoadFromText(written);
    ASSERT_EQ(doc.Count(), 11);
    const QPair<int, QStringList> expected[] = {
        {X::idShootingDate, {"10/22/2008 8:05:07 AM", "10/23/2008"}},
        {X::idExposureTime, {"0.004", "0.01"}},
        {X::idAperture, {"2.8", "5.6"}},
        {X::idFocalLength, {"20", "30"}},
        {X::idISOSpeed, {"100", "200"}},
    };
    for (const auto &[kind, values] : expected) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(doc.Criteria()[kind].Values, values);
    }
    // The pickers show the forms the document carries.
    auto *date = dynamic_cast<TJOVMetaDataViewItemShootingDate *>(other.Items()[0]->Criterion());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->MinDate()->Format(), DocDateFormat());
    EXPECT_EQ(QStringLiteral("M/d/yyyy"), DocDateFormat());
    other.SetBounds(0, 0, 692, 200);
    other.show();
    testscreens::Save(&other, "TJOVMetaDataView_english");
    other.hide();
    // The data layer reads the English document, and a view reads it back unchanged.
    TJOVDLMetaDecisionTree tree;
    EXPECT_NO_THROW(tree.AddMetaDataText(written, 7));
    TJOVMetaDataView again;
    again.SetLanguage(&language);
    again.SetOptionen(&options);
    again.SetDLQueryDB(&query);
    again.SetMetaData(written);
    EXPECT_EQ(again.MetaData(), written);
    EXPECT_TRUE(ErrorTexts().isEmpty()) << ErrorTexts().join('\n').toStdString();
}

TEST_F(MetaDataView, BoundsNeverCross)
{
    // 200 typed into one end (10 to 70 before): the numbers on the way ("2", "20") move nothing
    // else; the other end follows once the number is written, also while it is still being typed.
    struct Case
    {
        bool IntoMin;
        int Min, Max;
    };
    for (const Case &c : {Case{true, 200, 200}, Case{false, 10, 200}}) {
        auto *focal = Add<TJOVMetaDataViewItemFocalLength>(X::idFocalLength);
        TJOVSlideCombo *typed = c.IntoMin ? focal->MinFocalLength() : focal->MaxFocalLength();
        QLineEdit *edit = typed->Combobox()->Editor()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("200"));
        EXPECT_EQ(typed->Value(), 200);
        EXPECT_EQ(focal->MinFocalLength()->Value(), c.IntoMin ? 200 : 10);
        EXPECT_EQ(focal->MaxFocalLength()->Value(), c.IntoMin ? 70 : 200);
        const auto root = JOVDLParseXML(view.MetaData());
        const auto *element =
            root->FindChild("elemente")->Child(root->FindChild("elemente")->ChildCount() - 1);
        EXPECT_EQ(element->Child(0)->Text(), QString::number(c.Min)) << c.IntoMin;
        EXPECT_EQ(element->Child(1)->Text(), QString::number(c.Max)) << c.IntoMin;
        EXPECT_EQ(focal->MinFocalLength()->Value(), c.Min);
        EXPECT_EQ(focal->MaxFocalLength()->Value(), c.Max);
        EXPECT_EQ(typed->Combobox()->Text(), QStringLiteral("200 mm"));
    }
    // A lightness typed above its largest value (256) is written as that value.
    auto *lightness = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    QLineEdit *edit = lightness->Lightness()->Combobox()->Editor()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("300"));
    EXPECT_EQ(lightness->Lightness()->Combobox()->Text(), QStringLiteral("300"));
    const auto root = JOVDLParseXML(view.MetaData());
    const auto *elements = root->FindChild("elemente");
    const auto *element = elements->Child(elements->ChildCount() - 1);
    EXPECT_EQ(element->Child(0)->Text(), QStringLiteral("256"));
    EXPECT_EQ(element->Child(1)->Text(), QStringLiteral("32"));
    EXPECT_EQ(lightness->Lightness()->Combobox()->Text(), QStringLiteral("256 "));

    auto *rating = Add<TJOVMetaDataViewItemExposureRating>(X::idExposureRating);
    rating->OverExposure()->SetChecked(false);
    EXPECT_TRUE(rating->UnderExposure()->Checked());
    rating->UnderExposure()->SetChecked(false);
    EXPECT_TRUE(rating->OverExposure()->Checked());
    EXPECT_FALSE(rating->UnderExposure()->Checked());

    auto *aperture = Add<TJOVMetaDataViewItemAperture>(X::idAperture);
    EXPECT_EQ(aperture->MinBox()->ItemIndex(), 0);
    EXPECT_EQ(aperture->MaxBox()->ItemIndex(), aperture->MaxBox()->ItemCount() - 1);
    aperture->MinBox()->SetItemIndex(5);
    aperture->MaxBox()->SetItemIndex(2);
    aperture->MaxBox()->OnChange(aperture->MaxBox());
    EXPECT_EQ(aperture->MinBox()->ItemIndex(), 2);
}

TEST_F(MetaDataView, ListValuesAndTheirEdgeCases)
{
    auto *aperture = Add<TJOVMetaDataViewItemAperture>(X::idAperture);
    // F1.0, F1.4, F2.0, F2.8, ...
    EXPECT_EQ(aperture->ConvertValueToItemIndex("1,4"), 1);
    EXPECT_EQ(aperture->ConvertValueToItemIndex("2,5"), 2); // between: the lower one
    EXPECT_EQ(aperture->ConvertValueToItemIndex("0,5"), -1);
    EXPECT_EQ(aperture->ConvertValueToItemIndex("abc"), -1);

    // "-1" as maximum moves only the minimum.
    const QString text = QStringLiteral(
        "<metadata><name/><elemente><element typ=\"APERTURE\"><a>2,8</a><b>-1</b></element>"
        "</elemente></metadata>");
    view.SetMetaData(text);
    ASSERT_EQ(view.Items().size(), 1u);
    auto *read = dynamic_cast<TJOVMetaDataViewItemAperture *>(view.Items()[0]->Criterion());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MinBox()->ItemIndex(), 3);
    EXPECT_EQ(read->MaxBox()->ItemIndex(), read->MaxBox()->ItemCount() - 1);

    // Without options there is nothing to choose: both bounds are written as "-1".
    TJOVMetaDataViewItemAperture bare(nullptr, nullptr, nullptr);
    bare.SetLanguage(&language);
    TJOVDLXMLElement element("element");
    bare.GenerateXML(X(), &element);
    ASSERT_EQ(element.ChildCount(), 2);
    EXPECT_EQ(element.Child(0)->Text(), "-1");
    EXPECT_EQ(element.Child(1)->Text(), "-1");

    // A model text without the separator: two empty children.
    TJOVMetaDataViewItemModel model(nullptr, nullptr, nullptr);
    model.SetEntries({"ohne Trenner"});
    model.Model()->SetItemIndex(0);
    TJOVDLXMLElement modelElement("element");
    model.GenerateXML(X(), &modelElement);
    ASSERT_EQ(modelElement.ChildCount(), 2);
    EXPECT_TRUE(modelElement.Child(0)->Text().isEmpty());
    EXPECT_TRUE(modelElement.Child(1)->Text().isEmpty());
}

TEST_F(MetaDataView, DamagedDocumentsGiveAnErrorAndKeepWhatCanBeRead)
{
    auto *focal = Add<TJOVMetaDataViewItemFocalLength>(X::idFocalLength);
    focal->MinFocalLength()->SetValue(44);
    const QString before = view.MetaData();

    // Not a document at all, or one without criteria list: an error, the rows stay.
    for (const QString &broken :
         {QStringLiteral("<metadata><elemente><element typ=\"OWNER\">"),
          QStringLiteral("\x01\x02 kein XML"),
          QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]><metadata>&e;</metadata>"),
          QStringLiteral("<metadata><name>x</name></metadata>")}) {
        SCOPED_TRACE(broken.toStdString());
        const auto shown = ErrorTexts().size();
        view.SetMetaData(broken);
        ASSERT_EQ(ErrorTexts().size(), shown + 1);
        EXPECT_EQ(
            ErrorTexts().back(),
            QStringLiteral(
                "Die Beschreibung der Kriterien ist beschädigt und konnte nicht gelesen werden."));
        EXPECT_EQ(view.MetaData(), before);
    }

    // Criteria that cannot be read are left out, the others are read and the box names them.
    const QString partly = QStringLiteral(
        "<metadata><name>x</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>zwanzig</a><b>30</b></element>"
        "<element typ=\"OWNER\"><o>Müller</o></element>"
        "<element typ=\"SHOOTINGDATE\"><a>1.1.2000</a></element>"
        "<element typ=\"LIGHTNESS\"><a>90</a><b>10</b></element>"
        "<element typ=\"UNBEKANNT\"><a>1</a></element>"
        "<element typ=\"EXPOSURERATING\"><a>1</a><b>2</b><c>vielleicht</c><d>1</d></element>"
        "</elemente></metadata>");
    view.SetMetaData(partly);
    const auto rows = view.Items();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->ItemTyp(), X::idOwner);
    EXPECT_EQ(rows[1]->ItemTyp(), X::idLightness);
    EXPECT_EQ(rows[2]->ItemTyp(), -1); // a kind this program does not know
    auto *lightness = dynamic_cast<TJOVMetaDataViewItemLightness *>(rows[1]->Criterion());
    EXPECT_EQ(lightness->Lightness()->Value(), 90);
    ASSERT_FALSE(ErrorTexts().isEmpty());
    const QString report = ErrorTexts().back();
    EXPECT_TRUE(report.startsWith(
        QStringLiteral("Diese Kriterien konnten nicht gelesen werden und wurden ausgelassen: ")));
    EXPECT_TRUE(report.contains("1 (FOCALLENGTH)"));
    EXPECT_TRUE(report.contains("3 (SHOOTINGDATE)"));
    EXPECT_TRUE(report.contains("5 (UNBEKANNT)"));
    EXPECT_TRUE(report.contains("6 (EXPOSURERATING)"));
    EXPECT_FALSE(report.contains("OWNER"));
    EXPECT_FALSE(report.contains("LIGHTNESS"));
}

TEST_F(MetaDataView, ClosingARowFreesItAfterItsClick)
{
    TJOVMetaDataViewItem *first = view.AddItem();
    TJOVMetaDataViewItem *second = view.AddItem();
    first->ChooseItemTyp(X::idOwner);
    QPointer<TJOVMetaDataViewItem> watch(first);
    first->CloseButton()->Click();
    // Hidden and out of the list at once, freed only from the event loop.
    ASSERT_TRUE(watch);
    EXPECT_EQ(view.Items(), std::vector<TJOVMetaDataViewItem *>{second});
    EXPECT_EQ(second->Top(), 0);
    EXPECT_TRUE(testenv::WaitUntil([&] {
        QCoreApplication::sendPostedEvents();
        return watch.isNull();
    }));
    EXPECT_TRUE(view.MetaData().isEmpty());
}

TEST_F(MetaDataView, LightnessIsTakenFromARealJpegAndADamagedOneIsRefused)
{
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    view.SetRastol(&rastol);
    auto *lightness = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    ASSERT_NE(lightness, nullptr);

    // A large photo is decoded at the first scale whose half height is not above 500 pixels
    // (2048 -> 1024 -> 512), a small one at full size; both are measured 500 pixels high.
    struct Case
    {
        const char *File;
        int Decoded;
    };
    for (const Case &c :
         {Case{"progressive/mei__Sony_DSC-P12.jpg", 512}, Case{"gps/mei__HTC_Desire.jpg", 909}}) {
        SCOPED_TRACE(c.File);
        TBitmap32 picture;
        int decoded = 0;
        TJOVMetaDataViewItemLightness::LoadMeasurePicture(Jpeg(c.File), picture, &decoded);
        EXPECT_EQ(decoded, c.Decoded);
        EXPECT_EQ(picture.Height(), 500);
    }

    // Through the button and the file chooser.
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        if (r.Kind == QLatin1String("TOpenDialog")) {
            EXPECT_EQ(r.Filter, QStringLiteral("JPEG-Bilder (*.jpg, *.jpeg)|*.jpg;*.jpeg"));
            r.Choose(Jpeg("gps/deb-goexif__sample1.jpg"));
            return int(mrOk);
        }
        ADD_FAILURE() << "unexpected window " << r.Kind.toStdString() << " "
                      << r.Text.toStdString();
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    // The file is read on a thread; the values come with its answer.
    lightness->BtnFromImage()->Click();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !lightness->Busy(); }));
    EXPECT_TRUE(lightness->BtnFromImage()->Enabled());
    const int measured = lightness->Lightness()->Value();
    EXPECT_EQ(measured, MeasuredLightness(rastol, Jpeg("gps/deb-goexif__sample1.jpg")));
    EXPECT_NE(measured, 128);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(lightness->Tolerance()->Value(), 32);

    // A file that does not decode: an error box, no crash, the values stay.
    QStringList errors;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        errors << r.Kind + ":" + r.Text;
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    lightness->Tolerance()->SetValue(50);
    QFile good(Jpeg("camera/mei__Olympus_C2040Z.jpg"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    auto write = [](const QString &AName, const QByteArray &AData) {
        QFile f(testenv::TempFolder() + AName);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AData);
        return f.fileName();
    };
    // The frame header of the picture claims 65000 x 65000 pixels.
    QByteArray absurd = bytes;
    const int sof = int(absurd.lastIndexOf(QByteArray("\xFF\xC0", 2)));
    ASSERT_GT(sof, 0);
    for (int i : {5, 7}) {
        absurd[sof + i] = char(0xFD);
        absurd[sof + i + 1] = char(0xE8);
    }
    for (const QString &file :
         {Jpeg("broken/deb-goexif__huge_tag_exif.jpg"), write("text.jpg", "kein Bild"),
          write("leer.jpg", QByteArray()), write("riesig.jpg", absurd),
          write("halb.jpg", bytes.left(400)), testenv::TempFolder() + "fehlt.jpg"}) {
        SCOPED_TRACE(file.toStdString());
        errors.clear();
        lightness->LightnessFromFile(file);
        ASSERT_TRUE(testenv::WaitUntil([&] { return !lightness->Busy(); }));
        EXPECT_EQ(
            errors,
            QStringList{QStringLiteral(
                "TfrmError:Die Datei ist beschädigt, nicht lesbar oder nicht mehr vorhanden.")});
        EXPECT_EQ(lightness->Lightness()->Value(), measured);
        EXPECT_EQ(lightness->Tolerance()->Value(), 50);
    }

    // Without the image functions: their own error.
    view.SetRastol(nullptr);
    auto *other = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    errors.clear();
    other->BtnFromImage()->Click();
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("TfrmError:Die Bildfunktionen sind nicht verfügbar.")});
    TDialogs::SetPresenter(nullptr);
}

// Two picks before either answer came: the first one's answer is dropped, the latest one's sets
// the values; the button stays busy until then.
TEST_F(MetaDataView, TheLatestOfTwoLightnessPicksWins)
{
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    view.SetRastol(&rastol);
    const int dark = MeasuredLightness(rastol, Jpeg(kDarkJpeg));
    const int bright = MeasuredLightness(rastol, Jpeg(kBrightJpeg));
    ASSERT_NE(dark, bright);
    auto *item = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    item->Lightness()->SetValue(77);
    item->Tolerance()->SetValue(50);
    item->Looks().SetMode(TFileLooks::TMode::Stepped);

    item->LightnessFromFile(Jpeg(kDarkJpeg));
    item->LightnessFromFile(Jpeg(kBrightJpeg));
    EXPECT_TRUE(item->Busy());
    EXPECT_FALSE(item->BtnFromImage()->Enabled());
    ASSERT_EQ(item->Looks().Waiting(), 2);
    EXPECT_EQ(item->Looks().RunCycle(1), 1); // the first pick's answer
    EXPECT_EQ(item->Lightness()->Value(), 77);
    EXPECT_EQ(item->Tolerance()->Value(), 50);
    EXPECT_TRUE(item->Busy());
    EXPECT_EQ(item->Looks().RunCycle(), 1); // the latest pick's
    EXPECT_EQ(item->Lightness()->Value(), bright);
    EXPECT_EQ(item->Tolerance()->Value(), 32);
    EXPECT_FALSE(item->Busy());
    EXPECT_TRUE(item->BtnFromImage()->Enabled());
    EXPECT_TRUE(ErrorTexts().isEmpty());
}

// A photo picked on a FUSE mount whose program was stopped (as a share whose server went away):
// the window stays live, the pick is told once when the bound has passed and the values stay; the
// same file picked again is told at once; another file meanwhile sets its values; an item freed
// while its pick is on its way is gone before the mount answers again, and the late answers then
// find nobody (the first item's answer is past its bound, the freed item's owner is gone).
TEST_F(MetaDataView, ALightnessPickOnAStoppedMountHoldsOnlyItsLook)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    view.SetRastol(&rastol);
    const int dark = MeasuredLightness(rastol, Jpeg(kDarkJpeg));
    const int bright = MeasuredLightness(rastol, Jpeg(kBrightJpeg));
    ASSERT_NE(dark, bright);
    const QString source = testenv::TempFolder() + QStringLiteral("quelle");
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(source, mount, {QStringLiteral("da"), QStringLiteral("bilder")}));
    ASSERT_TRUE(QFile::copy(Jpeg(kDarkJpeg), source + QStringLiteral("/bilder/bild.jpg")));
    ASSERT_TRUE(QFile::copy(Jpeg(kDarkJpeg), source + QStringLiteral("/bilder/zwei.jpg")));
    const QString onShare = mount + QStringLiteral("/bilder/bild.jpg");
    const QString otherOnShare = mount + QStringLiteral("/bilder/zwei.jpg");
    ASSERT_TRUE(share.Stop());
    const TWaitBound bound;

    auto *item = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    item->SetAnswerBoundMs(300);
    item->Lightness()->SetValue(77);
    item->Tolerance()->SetValue(50);
    item->LightnessFromFile(onShare);
    // Back at once while the look waits; the button shows that the item is busy.
    EXPECT_TRUE(item->Busy());
    EXPECT_FALSE(item->BtnFromImage()->Enabled());
    ASSERT_TRUE(testenv::WaitUntil([&] { return !item->Busy(); }));
    EXPECT_EQ(ErrorTexts(), QStringList{FileNotAnswering(onShare)});
    EXPECT_TRUE(item->BtnFromImage()->Enabled());
    EXPECT_EQ(item->Lightness()->Value(), 77);
    EXPECT_EQ(item->Tolerance()->Value(), 50);
    EXPECT_TRUE(item->Hanging(onShare));

    // The same file again: told at once, no second look hangs beside the first.
    item->LightnessFromFile(onShare);
    EXPECT_FALSE(item->Busy());
    EXPECT_EQ(ErrorTexts(), QStringList({FileNotAnswering(onShare), FileNotAnswering(onShare)}));

    // Another file meanwhile: its values.
    item->LightnessFromFile(Jpeg(kBrightJpeg));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !item->Busy(); }));
    EXPECT_EQ(item->Lightness()->Value(), bright);

    // A second item, freed while its look waits on the mount: the file that hangs is told to it
    // at once too (the process keeps one record of what hangs); another file there is looked at.
    auto *freed = Add<TJOVMetaDataViewItemLightness>(X::idLightness);
    freed->LightnessFromFile(onShare);
    EXPECT_FALSE(freed->Busy());
    EXPECT_EQ(ErrorTexts().size(), 3);
    freed->LightnessFromFile(otherOnShare);
    EXPECT_TRUE(freed->Busy());
    QPointer<QWidget> watch(freed);
    for (TJOVMetaDataViewItem *row : view.Items())
        if (row->Criterion() == freed)
            row->CloseButton()->Click();
    ASSERT_TRUE(testenv::WaitUntil([&] {
        QCoreApplication::sendPostedEvents();
        return watch.isNull();
    }));
    EXPECT_EQ(view.Items().size(), 1u);

    // The mount answers again: the first item's late answer comes back and changes nothing; a look
    // of the test's own, started after them, tells when the mount has answered.
    const qsizetype told = ErrorTexts().size();
    ASSERT_TRUE(share.Continue());
    ASSERT_TRUE(testenv::WaitUntil([&] { return !item->Hanging(onShare); }, 10000));
    bool answered = false;
    TFileLooks looks;
    TLookOptions late;
    late.LateAnswer = true; // told at once while theirs has not come back, it looks after them
    looks.Look<bool>(
        onShare, [onShare](TLookAt &) { return FileExists(onShare); },
        [&answered](bool &AExists) { answered = AExists; }, {}, late);
    ASSERT_TRUE(testenv::WaitUntil([&] { return answered; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(item->Lightness()->Value(), bright);
    EXPECT_EQ(item->Tolerance()->Value(), 32);
    EXPECT_EQ(ErrorTexts().size(), told);

    // Picked now, the file on the mount is read.
    item->LightnessFromFile(onShare);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !item->Busy(); }));
    EXPECT_EQ(item->Lightness()->Value(), dark);
    EXPECT_EQ(ErrorTexts().size(), told);
}
