/*
 * Tests whether a joined text of captions contains each keyword of an owned list. JoinKeywords and
 * Check depend on the same layout, with a separator on both sides of each caption.
 */
#include "cJOVDLFilterItemUserKeywords.h"

#include "cJOVDLKeywordList.h"

#include <QStringList>

TJOVDLFilterItemUserKeywords::TJOVDLFilterItemUserKeywords()
    : TJOVDLFilterItem(ftUser), FKeywords(std::make_unique<TJOVDLKeywordList>())
{}

// Defined here because the header only declares TJOVDLKeywordList, and unique_ptr needs the full
// type to delete it.
TJOVDLFilterItemUserKeywords::~TJOVDLFilterItemUserKeywords() = default;

void TJOVDLFilterItemUserKeywords::Clear()
{
    TJOVDLFilterItem::Clear();
    FKeywords->Clear();
}

void TJOVDLFilterItemUserKeywords::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemUserKeywords *>(AItem))
        FKeywords->CopyFrom(o->FKeywords.get());
}

bool TJOVDLFilterItemUserKeywords::Check(const QVariant &AValue) const
{
    QString text;
    if (!FilterValueIsText(AValue, text))
        return false;
    const QString value = FilterUpperAZ(text);
    const QString sep = FilterSeparator();
    for (int i = 0; i < FKeywords->Count(); ++i) {
        // The separators force whole captions: "|||SEE|||" is not found in "|||SEEROSE|||".
        const QString needle = sep + FilterUpperAZ(FKeywords->Get(i)->Keyword()) + sep;
        if (!value.contains(needle, Qt::CaseSensitive))
            return false;
    }
    return true;
}

QString TJOVDLFilterItemUserKeywords::JoinKeywords(const QStringList &ACaptions)
{
    // Without this test an empty list would give two bare separators.
    if (ACaptions.isEmpty())
        return QString();
    const QString sep = FilterSeparator();
    return sep + ACaptions.join(sep) + sep;
}
