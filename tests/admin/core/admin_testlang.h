#pragma once

// JOVAdmin's own language file (data/JOVAdmin_de.lng of the checkout) loaded into a language
// object.

#include "claJOVLanguage.h"
#include "claJOVLanguageFile.h"
#include "claStringList.h"

#include <QString>

#include <memory>

namespace admintest {

inline QString SourceFile(const QString &relative)
{
    return qEnvironmentVariable("JOV_SOURCE_DIR") + QLatin1Char('/') + relative;
}

inline std::unique_ptr<TJOVLanguage> AdminLanguage()
{
    auto language = std::make_unique<TJOVLanguage>();
    TJOVFileLanguage file;
    file.SetFilename(SourceFile(QStringLiteral("data/JOVAdmin_de.lng")));
    if (!file.ReadLanguage(language->Strings(), language->Errors()))
        return nullptr;
    return language;
}

} // namespace admintest
