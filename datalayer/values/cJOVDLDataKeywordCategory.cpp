/*
 * Creates a keyword category with an empty keyword list of its own and traces its creation and
 * destruction.
 */
#include "cJOVDLDataKeywordCategory.h"

#include "claTrace.h"

TJOVDLDataKeywordCategory::TJOVDLDataKeywordCategory()
{
    TTraceScope trace("Varnok.bpl", "TJOVDLDataKeywordCategory.Create");
    FKeywords = std::make_unique<TJOVDLKeywordList>();
}

TJOVDLDataKeywordCategory::~TJOVDLDataKeywordCategory()
{
    TTraceScope trace("Varnok.bpl", "TJOVDLDataKeywordCategory.Destroy");
}
