// The sort indices order their keys by bytes worked out beside each key (first-level places,
// the collation's weights) and ask the collation only where those cannot decide. Whatever the
// titles, the three orders must be those of the plain comparison: the platform's case-insensitive
// collation of the keys, the exact text breaking ties.

#include "cJOVDLDataListItem.h"
#include "cJOVDLDataListSortIndices.h"
#include "claStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The plain comparison of two keys.
bool PlainLess(const QString &A, const QString &B)
{
    static const TStringList collation;
    const int c = collation.CompareStrings(A, B);
    return c != 0 ? c < 0 : A < B;
}

QString Utf8(const char *AText)
{
    return QString::fromUtf8(AText);
}

const QString kStart32 = QStringLiteral("Urlaub an der Ostsee mit Familie"); // 32 characters
const QString kStart40 = QStringLiteral("Urlaub an der Ostsee mit der Familie 19 ");

// Sets of titles that the items take in turn; each set is filed three times (see the test).
struct TitleSet
{
    const char *Name;
    QStringList Titles;
};

std::vector<TitleSet> TitleSets()
{
    return {
        {"mixed scripts",
         {Utf8("Łódź"), Utf8("Lodz"), Utf8("Москва"), Utf8("МОСКВА"), Utf8("東京"), Utf8("東京都"),
          Utf8("大阪"), Utf8("Ελλάδα"), Utf8("서울"), Utf8("Kraków"), Utf8("Strand"),
          Utf8("Санкт-Петербург"), Utf8("Ёлка"), Utf8("Елка"), Utf8("にほん"), Utf8("ニホン")}},
        {"titles that begin others",
         {Utf8("Łódź"), Utf8("Łódź1"), Utf8("Łódź12"), Utf8("Łódź 2"), Utf8("Łódź-2"),
          Utf8("Łódź-"), Utf8("Санкт"), Utf8("Санкт-Петербург"), Utf8("Lodz"), Utf8("Lodz1"),
          Utf8("Lodz-1"), Utf8("Lodz 1")}},
        {"a start of 32 characters",
         {kStart32, kStart32 + Utf8("1"), kStart32 + Utf8("12"), kStart32 + Utf8(" Äpfel"),
          kStart32 + Utf8(" apfel"), kStart32 + Utf8("-2"), kStart32.toUpper(),
          kStart32 + Utf8("x")}},
        {"a start of 40 characters",
         {kStart40, kStart40 + Utf8("1"), kStart40 + Utf8("12"), kStart40 + Utf8("Ölmühle"),
          kStart40 + Utf8("Olmuhle"), kStart40 + Utf8("Straße"), kStart40 + Utf8("Strasse"),
          kStart40.toLower() + Utf8("strasse")}},
        {"a start of 40 characters beyond Latin-1",
         {kStart40 + Utf8("Łódź"), kStart40 + Utf8("Łódź1"), kStart40 + Utf8("Lodz"),
          Utf8("Łódź ") + kStart40, Utf8("Łódź ") + kStart40 + Utf8("1"),
          Utf8("Łódź ") + kStart40 + Utf8("Москва"), Utf8("Łódź ") + kStart40.toUpper(),
          kStart40 + Utf8("東京")}},
        {"case and accents",
         {Utf8("Äpfel"), Utf8("Apfel"), Utf8("apfel"), Utf8("ÄPFEL"), Utf8("Åpfel"), Utf8("é"),
          Utf8("è"), Utf8("e\u0301"), Utf8("E"), Utf8("e"), Utf8("Straße"), Utf8("STRASSE"),
          Utf8("Œuvre"), Utf8("oeuvre")}},
        {"empty titles", {QString(), QString(), Utf8("A"), QString(), Utf8("Łódź"), Utf8("-")}},
    };
}

class Fixture
{
public:
    // Items with the set's titles, a few dates and filter values in common, and identifiers
    // that are digests or file names.
    explicit Fixture(const QStringList &ATitles)
    {
        for (int n = 0; n < 240; ++n) {
            auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
            item->SetID(n + 1);
            if (n % 5 == 4)
                item->SetIdentifier(Utf8(n % 10 == 4 ? "Bild-Ä" : "bild-a") + QString::number(n));
            item->SetTitel(ATitles[n % ATitles.size()]);
            item->SetFileAge(45000.0 + double(n % 3) + 0.5);
            for (int f = n % 3; f > 0; --f)
                item->FilterInfo()->AddAktiv(QStringLiteral("filter"));
            Items.push_back(std::move(item));
        }
    }

    // Files every item whose title changed (all at once where many did).
    void Retitle(const QStringList &ATitles, size_t AShift, size_t AStep)
    {
        for (size_t i = 0; i < Items.size(); i += AStep) {
            Items[i]->SetTitel(ATitles[qsizetype((i + AShift) % size_t(ATitles.size()))]);
            Indices.ChangeSortValue(Items[i].get(), sinTitel);
        }
    }

    // The first place where an order differs from the plain comparison's, or an empty text.
    std::string Difference() const
    {
        const TJOVDLDataListSortOrder orders[] = {soNameAsc, soDateAsc, soFilterAsc, soNameDesc};
        for (const TJOVDLDataListSortOrder order : orders) {
            const auto name = order == soDateAsc     ? sinDate
                              : order == soFilterAsc ? sinFilter
                                                     : sinTitel;
            std::vector<std::pair<QString, const TJOVDLDataListItem *>> expected;
            for (const auto &item : Items)
                expected.emplace_back(TJOVDLDataListSortIndices::BuildKey(item.get(), name),
                                      item.get());
            std::sort(expected.begin(), expected.end(),
                      [](const auto &a, const auto &b) { return PlainLess(a.first, b.first); });
            if (order == soNameDesc)
                std::reverse(expected.begin(), expected.end());
            for (size_t i = 0; i < expected.size(); ++i)
                if (Indices.Get(int(i), order) != expected[i].second)
                    return "order " + std::to_string(int(order)) + ", position " +
                           std::to_string(i) + ": expected " + expected[i].first.toStdString() +
                           ", found " +
                           TJOVDLDataListSortIndices::BuildKey(Indices.Get(int(i), order), name)
                               .toStdString();
        }
        return {};
    }

    std::vector<std::unique_ptr<TJOVDLDataListItemDB>> Items;
    TJOVDLDataListSortIndices Indices;
};

// Each set is filed three ways: all items entered at once, every title moved on (re-keyed
// together), and a few titles changed one by one; an index that holds Latin-1 titles only turns
// to the collation's weights when the first other title comes in.
TEST(DataListSortIndices, EveryTitleSetOrdersAsThePlainComparison)
{
    for (const TitleSet &set : TitleSets()) {
        SCOPED_TRACE(set.Name);
        Fixture fixture(set.Titles);
        for (const auto &item : fixture.Items)
            fixture.Indices.AddIndices(item.get());
        ASSERT_EQ(fixture.Difference(), "") << "entered at once";
        fixture.Retitle(set.Titles, 1, 1);
        ASSERT_EQ(fixture.Difference(), "") << "every title moved on";
        fixture.Retitle(set.Titles, 3, 61);
        ASSERT_EQ(fixture.Difference(), "") << "a few titles changed";
        fixture.Items[7]->SetTitel(Utf8("東京 ") + set.Titles.front());
        fixture.Indices.ChangeSortValue(fixture.Items[7].get(), sinTitel);
        ASSERT_EQ(fixture.Difference(), "") << "one title beyond Latin-1";
        fixture.Retitle(set.Titles, 2, 1);
        ASSERT_EQ(fixture.Difference(), "") << "every title moved on again";
    }
}

} // namespace
