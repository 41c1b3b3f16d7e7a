/*
 * Checks the filter kinds by building an item, passing a typed QVariant to its Check and comparing
 * the verdict with a table. Small factories in the unnamed namespace wrap the setters and return
 * the base class pointer, so the table works through the common interface alone. The type of the
 * variant decides as much as its content: a number of the wrong type does not fit even when it
 * lies in the range. Each row is also run against a clone, so a field lost in copying shows up as
 * a wrong verdict. The later tests cover idents, events, clearing, copying and the helpers that
 * build and test the values.
 */
#include "cJOVDLFilterItemCalcAverageLightness.h"
#include "cJOVDLFilterItemCalcRatingAuto.h"
#include "cJOVDLFilterItemMetaFocalLength.h"
#include "cJOVDLFilterItemMetaISOSpeed.h"
#include "cJOVDLFilterItemMetaImageSize.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemMetaShootingDate.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLFilterItemUserRatingMan.h"
#include "cJOVDLKeywordList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The pattern is UTF-8, which is why the table can spell umlauts as hex bytes, for example
// \xC3\x84 for Ä.
std::unique_ptr<TJOVDLFilterItem> Titel(const char *pattern)
{
    auto i = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    i->SetTitel(QString::fromUtf8(pattern));
    return i;
}

// Each word becomes a list entry of its own and is moved into the item's list. An empty word list
// gives an item that sets no condition.
std::unique_ptr<TJOVDLFilterItem> Keywords(const QStringList &words)
{
    auto i = std::make_unique<TJOVDLFilterItemUserKeywords>();
    for (const QString &w : words) {
        auto k = std::make_unique<TJOVDLKeywordListItem>();
        k->SetKeyword(w);
        i->Keywords()->Add(std::move(k));
    }
    return i;
}

// Works for both rating kinds, since they have the same five flags. An empty list leaves the flags
// as the constructor set them.
template <typename T> std::unique_ptr<TJOVDLFilterItem> Stars(std::initializer_list<int> stars)
{
    auto i = std::make_unique<T>();
    for (int s : stars) {
        // The array maps a star number to its flag: 3 sets flags[2], which is Star3. The numbers
        // must lie between 1 and 5, as others would index outside the array.
        bool *flags[] = {&i->Star1, &i->Star2, &i->Star3, &i->Star4, &i->Star5};
        *flags[s - 1] = true;
    }
    return i;
}

std::unique_ptr<TJOVDLFilterItem> Owner(const char *owner)
{
    auto i = std::make_unique<TJOVDLFilterItemUserOwner>();
    i->SetOwner(QString::fromUtf8(owner));
    return i;
}

std::unique_ptr<TJOVDLFilterItem> Kamera(const char *maker, const char *model)
{
    auto i = std::make_unique<TJOVDLFilterItemMetaKamera>();
    i->SetHersteller(QString::fromUtf8(maker));
    i->SetKamera(QString::fromUtf8(model));
    return i;
}

// Takes the two setters as member pointers, so one factory serves the range kinds. V is deduced
// from the setters and from both bounds and must come out the same: for double setters the bounds
// have to be written 24.0 and 70.0, because a plain 24 would be deduced as int and not compile.
template <typename T, typename V>
std::unique_ptr<TJOVDLFilterItem> Range(void (T::*setMin)(V), void (T::*setMax)(V), V lo, V hi)
{
    auto i = std::make_unique<T>();
    (i.get()->*setMin)(lo);
    (i.get()->*setMax)(hi);
    return i;
}

QVariant Text(const char *s)
{
    return FilterValueText(QString::fromUtf8(s));
}

// One row of the table. The item is held as a function that builds it, so a row stays copyable
// although the item itself is owned by a unique_ptr.
struct Case
{
    const char *what;
    std::function<std::unique_ptr<TJOVDLFilterItem>()> item;
    QVariant value;
    bool fits;
};

} // namespace

TEST(FilterItem, EachKindAgainstEachValueType)
{
    const TDateTime day = EncodeDate(2015, 7, 14);
    const QVariant asDouble = FilterValueDouble(3);
    const QVariant asInt = FilterValueInteger(3);
    const QVariant asDate = FilterValueDateTime(day);
    // The same 3 in types that the value helpers do not produce. Such values must be refused and
    // not converted.
    const QVariant asLong = QVariant(qlonglong(3));
    const QVariant asFloat = QVariant(3.0f);
    const QVariant none;
    // A title pattern has to match from the start, so urlaub* takes "Urlaub 2015" but not "Mein
    // Urlaub". Ignoring case stops at the letters a to z: Ä* does not fit a text beginning with ä.
    // Characters such as the quote, the backslash, % and :NAME: stand for themselves.
    const Case cases[] = {
        // title: wildcard, case not mattering
        {"title urlaub* / Urlaub 2015", [] { return Titel("urlaub*"); }, Text("Urlaub 2015"), true},
        {"title urlaub* / Mein Urlaub", [] { return Titel("urlaub*"); }, Text("Mein Urlaub"),
         false},
        {"title with hostile text", [] { return Titel("O'Brien \\ 100% :NAME:"); },
         Text("o'brien \\ 100% :name:"), true},
        {"title Ä* / ä", [] { return Titel("\xC3\x84*"); }, Text("\xC3\xA4x"), false},
        {"title / double", [] { return Titel("*"); }, asDouble, false},
        {"title / none", [] { return Titel("*"); }, none, false},
        // keywords
        {"keywords baum, see",
         [] {
             // All words must be present, in whatever order; further words in the value, here
             // Wald, do no harm.
             return Keywords({"baum", "see"});
         },
         Text("|||See|||Baum|||Wald|||"), true},
        {"keywords baum, berg",
         [] {
             // One missing word, berg, is enough to refuse the image.
             return Keywords({"baum", "berg"});
         },
         Text("|||See|||Baum|||"), false},
        {"keyword is part of another", [] { return Keywords({"baum"}); }, Text("|||Baumhaus|||"),
         false},
        {"keyword umlaut case", [] { return Keywords({"\xC3\xA4pfel"}); },
         Text("|||\xC3\x84PFEL|||"), false},
        {"no keywords / any text", [] { return Keywords({}); }, Text(""), true},
        {"no keywords / integer", [] { return Keywords({}); }, asInt, false},
        {"keyword with % and :NAME:",
         [] {
             // % and :NAME: are ordinary characters in a keyword, and the case of a to z is
             // ignored here too.
             return Keywords({"100%", ":NAME:"});
         },
         Text("|||:name:|||100%|||"), true},
        // manual rating
        {"star 1 / 0.25", [] { return Stars<TJOVDLFilterItemUserRatingMan>({1}); },
         FilterValueDouble(0.25), true},
        {"star 1 / 1.0", [] { return Stars<TJOVDLFilterItemUserRatingMan>({1}); },
         FilterValueDouble(1.0), true},
        {"star 1 / 0", [] { return Stars<TJOVDLFilterItemUserRatingMan>({1}); },
         FilterValueDouble(0), false},
        {"star 1 / 1.25", [] { return Stars<TJOVDLFilterItemUserRatingMan>({1}); },
         FilterValueDouble(1.25), false},
        {"no star / 3", [] { return Stars<TJOVDLFilterItemUserRatingMan>({}); }, asDouble, false},
        {"stars 3, 5 / 4.5",
         [] {
             // A star covers the values above the previous star up to and including its own
             // number. Star 1 takes 0.25 and 1.0 but neither 0 nor 1.25. The 4.5 here lies above 4
             // and not above 5, so star 5 accepts it; one matching star is enough.
             return Stars<TJOVDLFilterItemUserRatingMan>({3, 5});
         },
         FilterValueDouble(4.5), true},
        {"star 3 / integer 3", [] { return Stars<TJOVDLFilterItemUserRatingMan>({3}); }, asInt,
         false},
        {"star 3 / date", [] { return Stars<TJOVDLFilterItemUserRatingMan>({3}); }, asDate, false},
        {"star 3 / float", [] { return Stars<TJOVDLFilterItemUserRatingMan>({3}); }, asFloat,
         false},
        // automatic rating
        {"auto star 3 / 3.0", [] { return Stars<TJOVDLFilterItemCalcRatingAuto>({3}); }, asDouble,
         true},
        {"auto star 2 / 3.0", [] { return Stars<TJOVDLFilterItemCalcRatingAuto>({2}); }, asDouble,
         false},
        // owner: letters a-z without case
        {"owner anna / ANNA", [] { return Owner("anna"); }, Text("ANNA"), true},
        {"owner jörg / JöRG", [] { return Owner("j\xC3\xB6rg"); }, Text("J\xC3\xB6RG"), true},
        {"owner jörg / JÖRG", [] { return Owner("j\xC3\xB6rg"); }, Text("J\xC3\x96RG"), false},
        {"owner / integer", [] { return Owner("3"); }, asInt, false},
        // shooting date
        {"date range / inside",
         [day] {
             // Whole days are whole numbers, so day + 0.5 is noon of the first day and day + 1 the
             // midnight that ends it.
             return Range(&TJOVDLFilterItemMetaShootingDate::SetDateStart,
                          &TJOVDLFilterItemMetaShootingDate::SetDateEnd, day, day + 1);
         },
         FilterValueDateTime(day + 0.5), true},
        {"date range / end",
         [day] {
             // The end itself still belongs to the range.
             return Range(&TJOVDLFilterItemMetaShootingDate::SetDateStart,
                          &TJOVDLFilterItemMetaShootingDate::SetDateEnd, day, day + 1);
         },
         FilterValueDateTime(day + 1), true},
        {"date range / after",
         [day] {
             // 0.01 of a day is 14.4 minutes, which puts the value just past the end.
             return Range(&TJOVDLFilterItemMetaShootingDate::SetDateStart,
                          &TJOVDLFilterItemMetaShootingDate::SetDateEnd, day, day + 1);
         },
         FilterValueDateTime(day + 1.01), false},
        {"date range / the same number as a double",
         [day] {
             // The number lies inside the range; it is refused because it comes as a double and
             // not as a date.
             return Range(&TJOVDLFilterItemMetaShootingDate::SetDateStart,
                          &TJOVDLFilterItemMetaShootingDate::SetDateEnd, day, day + 1);
         },
         FilterValueDouble(day + 0.5), false},
        // camera
        {"camera canon / eos 5d", [] { return Kamera("canon", "eos 5d"); },
         FilterValueText(TJOVDLFilterItemMetaKamera::JoinKamera("Canon", "EOS 5D")), true},
        {"camera canon / eos 5d mark ii", [] { return Kamera("canon", "eos 5d"); },
         FilterValueText(TJOVDLFilterItemMetaKamera::JoinKamera("Canon", "EOS 5D Mark II")), false},
        {"camera without separator", [] { return Kamera("canon", ""); }, Text("Canon"), true},
        {"camera / empty EXIF", [] { return Kamera("canon", "eos"); }, Text(""), false},
        // lightness
        {"lightness 100-150 / 150",
         [] {
             // Both tests use the range 100 to 150, whose right bound counts as inside: 150 fits,
             // and 151 in the next row does not.
             return Range(&TJOVDLFilterItemCalcAverageLightness::SetValueLeft,
                          &TJOVDLFilterItemCalcAverageLightness::SetValueRight, 100, 150);
         },
         FilterValueInteger(150), true},
        {"lightness 100-150 / 151",
         [] {
             return Range(&TJOVDLFilterItemCalcAverageLightness::SetValueLeft,
                          &TJOVDLFilterItemCalcAverageLightness::SetValueRight, 100, 150);
         },
         FilterValueInteger(151), false},
        {"lightness / double",
         [] {
             // The widest range in this table, so that 100 can fail for no reason other than its
             // type.
             return Range(&TJOVDLFilterItemCalcAverageLightness::SetValueLeft,
                          &TJOVDLFilterItemCalcAverageLightness::SetValueRight, 0, 255);
         },
         FilterValueDouble(100), false},
        {"lightness / 64-bit integer",
         [] {
             // The 3 would be inside the range, but a 64-bit integer is not narrowed to fit.
             return Range(&TJOVDLFilterItemCalcAverageLightness::SetValueLeft,
                          &TJOVDLFilterItemCalcAverageLightness::SetValueRight, 0, 255);
         },
         asLong, false},
        // focal length
        {"focal length untouched / 50",
         [] { return std::make_unique<TJOVDLFilterItemMetaFocalLength>(); }, FilterValueDouble(50),
         false},
        {"focal length 24-70 / 70",
         [] {
             // The upper bound is inclusive here as well. The untouched item in the row above has
             // -1 for both bounds and therefore refuses 50.
             return Range(&TJOVDLFilterItemMetaFocalLength::SetMinFocalLength,
                          &TJOVDLFilterItemMetaFocalLength::SetMaxFocalLength, 24.0, 70.0);
         },
         FilterValueDouble(70), true},
        {"focal length 24-70 / integer 50",
         [] {
             // 50 lies between the bounds; as an integer it is still refused, since a focal length
             // is expected as a double.
             return Range(&TJOVDLFilterItemMetaFocalLength::SetMinFocalLength,
                          &TJOVDLFilterItemMetaFocalLength::SetMaxFocalLength, 24.0, 70.0);
         },
         FilterValueInteger(50), false},
        // ISO speed
        {"ISO 100-400 / 400",
         [] {
             // 400 is the upper bound and fits; 800 in the next row is outside.
             return Range(&TJOVDLFilterItemMetaISOSpeed::SetMinISOSpeed,
                          &TJOVDLFilterItemMetaISOSpeed::SetMaxISOSpeed, 100, 400);
         },
         FilterValueInteger(400), true},
        {"ISO 100-400 / 800",
         [] {
             return Range(&TJOVDLFilterItemMetaISOSpeed::SetMinISOSpeed,
                          &TJOVDLFilterItemMetaISOSpeed::SetMaxISOSpeed, 100, 400);
         },
         FilterValueInteger(800), false},
        {"ISO / text", [] { return std::make_unique<TJOVDLFilterItemMetaISOSpeed>(); }, Text("-1"),
         false},
        // image size
        {"size 1-12 MP / 10 MP",
         [] {
             // The size is a number of pixels, not of megapixels: 3872 * 2592 is 10036224, between
             // the two bounds.
             return Range(&TJOVDLFilterItemMetaImageSize::SetMinImageSize,
                          &TJOVDLFilterItemMetaImageSize::SetMaxImageSize, 1000000, 12000000);
         },
         FilterValueInteger(3872 * 2592), true},
        {"size 1-12 MP / 0.3 MP",
         [] {
             // 640 * 480 is 307200 and stays below the minimum of 1000000.
             return Range(&TJOVDLFilterItemMetaImageSize::SetMinImageSize,
                          &TJOVDLFilterItemMetaImageSize::SetMaxImageSize, 1000000, 12000000);
         },
         FilterValueInteger(640 * 480), false},
        // the base
        {"base / anything", [] { return std::make_unique<TJOVDLFilterItem>(); }, Text("x"), false},
    };
    for (const Case &c : cases) {
        const auto item = c.item();
        EXPECT_EQ(item->Check(c.value), c.fits) << c.what;
        // The copy has to decide exactly like its source, which covers the fields of the concrete
        // kind as well as the base fields.
        EXPECT_EQ(item->Clone()->Check(c.value), c.fits) << c.what << " (copy)";
    }
}

TEST(FilterItem, KindsAndDefaults)
{
    // Expected state of an item straight from its constructor. The list has to be extended when a
    // new kind is added.
    struct Case
    {
        std::function<std::unique_ptr<TJOVDLFilterItem>()> make;
        TJOVFilterTyp typ;
        bool identAfterCreate;
    } cases[] = {
        {[] { return std::make_unique<TJOVDLFilterItemUserImageTitel>(); }, ftUser, true},
        {[] { return std::make_unique<TJOVDLFilterItemUserKeywords>(); }, ftUser, true},
        {[] { return std::make_unique<TJOVDLFilterItemUserRatingMan>(); }, ftUser, false},
        {[] { return std::make_unique<TJOVDLFilterItemCalcRatingAuto>(); }, ftCalc, false},
        {[] { return std::make_unique<TJOVDLFilterItemUserOwner>(); }, ftUser, true},
        {[] { return std::make_unique<TJOVDLFilterItemMetaShootingDate>(); }, ftMeta, true},
        {[] { return std::make_unique<TJOVDLFilterItemMetaKamera>(); }, ftMeta, false},
        {[] { return std::make_unique<TJOVDLFilterItemCalcAverageLightness>(); }, ftCalc, true},
        {[] { return std::make_unique<TJOVDLFilterItemMetaFocalLength>(); }, ftMeta, false},
        {[] { return std::make_unique<TJOVDLFilterItemMetaISOSpeed>(); }, ftMeta, true},
        {[] { return std::make_unique<TJOVDLFilterItemMetaImageSize>(); }, ftMeta, false},
    };
    for (const Case &c : cases) {
        auto item = c.make();
        EXPECT_EQ(item->Typ(), c.typ);
        EXPECT_FALSE(item->Checked());
        // Kinds whose constructor ends with the full Clear start without Ident; the selections
        // give every new item a fresh one before it joins the filter.
        EXPECT_EQ(!item->Ident().isEmpty(), c.identAfterCreate) << typeid(*item).name();
        // Called for the kinds that already have an ident too; the result is text in braces.
        item->GenerateNewIdent();
        EXPECT_TRUE(item->Ident().startsWith('{') && item->Ident().endsWith('}'));
        EXPECT_EQ(item->Clone()->Typ(), c.typ);
        // typeid of the dereferenced pointer gives the runtime type. A kind that merely inherited
        // Clone from another one would be found out here, even if both report the same Typ.
        EXPECT_EQ(typeid(*item->Clone()), typeid(*item));
    }
    // -1 is the bound of a range that has not been chosen.
    TJOVDLFilterItemMetaFocalLength f;
    EXPECT_EQ(f.MinFocalLength(), -1);
    EXPECT_EQ(f.MaxFocalLength(), -1);
    TJOVDLFilterItemMetaImageSize s;
    EXPECT_EQ(s.MinImageSize(), -1);
}

TEST(FilterItem, CheckedFiresOnlyOnChange)
{
    TJOVDLFilterItemUserOwner item;
    int calls = 0;
    TObject *sender = nullptr;
    item.OnChange = [&](TObject *s) { ++calls, sender = s; };
    // A new item is already unchecked, so setting false is no change and stays silent. The same
    // goes for the second true below.
    item.SetChecked(false);
    EXPECT_EQ(calls, 0);
    item.SetChecked(true);
    item.SetChecked(true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &item);
    item.SetChecked(false);
    EXPECT_EQ(calls, 2);
}

TEST(FilterItem, ClearAndCopy)
{
    TJOVDLFilterItemUserOwner owner;
    owner.SetOwner("x");
    owner.SetChecked(true);
    // The owner kind gets an ident in its constructor, so there is something to keep; it is noted
    // here to compare after Clear.
    const QString ident = owner.Ident();
    owner.Clear();
    EXPECT_TRUE(owner.Owner().isEmpty());
    EXPECT_EQ(owner.Ident(), ident) << "the owner kind keeps the base fields";
    EXPECT_TRUE(owner.Checked());

    TJOVDLFilterItemMetaISOSpeed iso;
    iso.SetMinISOSpeed(100);
    iso.SetChecked(true);
    // The range goes back to -1, while the check mark survives.
    iso.Clear();
    EXPECT_EQ(iso.MinISOSpeed(), -1);
    EXPECT_TRUE(iso.Checked()) << "the ISO kind keeps the base fields";

    TJOVDLFilterItemMetaKamera cam;
    // The camera kind starts without an ident. One is generated first, as otherwise finding it
    // empty after Clear would prove nothing.
    cam.GenerateNewIdent();
    cam.SetChecked(true);
    cam.SetHersteller("a");
    // In this kind Clear also resets the base fields, so the item needs a new ident before it can
    // be used in a filter again.
    cam.Clear();
    EXPECT_TRUE(cam.Ident().isEmpty());
    EXPECT_FALSE(cam.Checked());
    EXPECT_TRUE(cam.Hersteller().isEmpty());

    // Copies between kinds take only the base fields; OnChange is never copied.
    TJOVDLFilterItemUserRatingMan man;
    man.Star2 = true;
    man.SetIdent("{m}");
    man.SetChecked(true);
    int calls = 0;
    // Attached after SetChecked, so that call is not counted. The final 0 shows that neither
    // CopyFrom nor Clone calls the handler of the source.
    man.OnChange = [&](TObject *) { ++calls; };
    TJOVDLFilterItemCalcRatingAuto autoRating;
    // Both classes have a Star2, yet across kinds just the ident and the check mark are taken
    // over.
    autoRating.CopyFrom(&man);
    EXPECT_EQ(autoRating.Ident(), QStringLiteral("{m}"));
    EXPECT_TRUE(autoRating.Checked());
    EXPECT_FALSE(autoRating.Star2) << "a manual rating is not copied into an automatic one";
    EXPECT_FALSE(autoRating.OnChange);
    auto copy = man.Clone();
    // The cast is allowed because Clone returns an object of the same class as its source.
    EXPECT_TRUE(static_cast<TJOVDLFilterItemUserRatingMan &>(*copy).Star2);
    // A std::function without a target converts to false, so this says that no handler is
    // attached.
    EXPECT_FALSE(copy->OnChange);
    // Copying from null changes nothing; the ident is still there afterwards.
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->Ident(), QStringLiteral("{m}"));
    EXPECT_EQ(calls, 0);

    auto kw = Keywords({"a", "b"});
    auto kwCopy = kw->Clone();
    // Emptying the original after cloning would empty the copy too if both pointed to the same
    // list.
    static_cast<TJOVDLFilterItemUserKeywords &>(*kw).Keywords()->Clear();
    EXPECT_EQ(static_cast<TJOVDLFilterItemUserKeywords &>(*kwCopy).Keywords()->Count(), 2)
        << "the copy owns its own list";
}

TEST(FilterItem, ValueHelpersKeepTheirTypes)
{
    QString t;
    double d = 0;
    TDateTime dt = 0;
    std::int32_t i = 0;
    // The same 42.5 is passed as a date and as a double. Each helper accepts its own type and
    // refuses the other, which the date rows of the table depend on.
    EXPECT_TRUE(FilterValueIsDateTime(FilterValueDateTime(42.5), dt));
    EXPECT_EQ(dt, 42.5);
    EXPECT_FALSE(FilterValueIsDouble(FilterValueDateTime(42.5), d));
    EXPECT_FALSE(FilterValueIsDateTime(FilterValueDouble(42.5), dt));
    EXPECT_TRUE(FilterValueIsInteger(FilterValueInteger(-7), i));
    EXPECT_EQ(i, -7);
    EXPECT_FALSE(FilterValueIsText(QVariant(), t));
    // Qt could convert a byte array to a string; the helper refuses it all the same, as it does a
    // variant without a value.
    EXPECT_FALSE(FilterValueIsText(QVariant(QByteArray("x")), t));
    // Only a to z are raised; ä, ß and digits stay as they are. This is why the owner jörg fits
    // JöRG but not JÖRG.
    EXPECT_EQ(FilterUpperAZ(QString::fromUtf8("aäzß1")), QString::fromUtf8("AäZß1"));
    // The words keep the order given, and a separator also stands at both ends. That way a whole
    // word can be told from part of a longer one, such as Baum in Baumhaus. An empty list gives an
    // empty text, not separators.
    EXPECT_EQ(TJOVDLFilterItemUserKeywords::JoinKeywords({"See", "Baum"}),
              QStringLiteral("|||See|||Baum|||"));
    EXPECT_EQ(TJOVDLFilterItemUserKeywords::JoinKeywords({}), QString());
}
