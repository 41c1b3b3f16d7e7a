#pragma once

// JOVAdmin's own language file (data/JOVAdmin_de.lng of the checkout) loaded into a language
// object.

#include "languagefile.h"

#include <memory>

namespace admintest {

inline std::unique_ptr<TJOVLanguage> AdminLanguage()
{
    auto language = std::make_unique<TJOVLanguage>();
    TJOVFileLanguage file;
    file.SetFilename(testlang::DeliveredFile("JOVAdmin_de.lng"));
    if (!file.ReadLanguage(language->Strings(), language->Errors()))
        return nullptr;
    return language;
}

} // namespace admintest
