#pragma once

// The viewer's language texts by position; an empty text when there is no language or the file
// has no such line (a short or missing language file must never stop a view from drawing).

#include "claJOVLanguage.h"
#include "claStringList.h"

inline QString JOVViewerString(const TJOVLanguage *ALanguage, int AIndex)
{
    if (!ALanguage || !ALanguage->Strings() || AIndex < 0 ||
        AIndex >= ALanguage->Strings()->Count())
        return QString();
    return ALanguage->Strings()->Strings(AIndex);
}

inline QString JOVViewerError(const TJOVLanguage *ALanguage, int AIndex)
{
    if (!ALanguage || !ALanguage->Errors() || AIndex < 0 || AIndex >= ALanguage->Errors()->Count())
        return QString();
    return ALanguage->Errors()->Strings(AIndex);
}
