#pragma once

// The delivered language files (data/ of the checkout) read by the program's own reader, so that a
// test sees the texts at the positions the program sees them.

#include "claJOVLanguage.h"
#include "claJOVLanguageFile.h"
#include "claStringList.h"

#include <QString>

#include <gtest/gtest.h>

namespace testlang {

// A delivered language file by its name, e.g. "JOVAdmin_de.lng".
inline QString DeliveredFile(const char *AName)
{
    return qEnvironmentVariable("JOV_SOURCE_DIR") + QStringLiteral("/data/") + QLatin1String(AName);
}

// Appends both text lists of AFile to ALanguage; a file the reader refuses fails the test.
inline void Load(TJOVLanguage &ALanguage, const QString &AFile)
{
    TJOVFileLanguage file;
    file.SetFilename(AFile);
    ASSERT_TRUE(file.ReadLanguage(ALanguage.Strings(), ALanguage.Errors())) << AFile.toStdString();
}

} // namespace testlang

// JOVSystem's texts and messages.
inline void LoadTexts(TJOVLanguage &ALanguage)
{
    testlang::Load(ALanguage, testlang::DeliveredFile("JOVSystem_de.lng"));
}
