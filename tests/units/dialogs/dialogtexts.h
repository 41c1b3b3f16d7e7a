/*
 * Fills the caller's language object from an INI-like file: a section header picks the target
 * list, and the lines after it append only their values, so file order alone decides each text's
 * position.
 */
#pragma once

// Both text lists of the delivered language file ([STRINGS] and [ERRORS]), by position, as the
// program reads them.

#include "claJOVLanguage.h"
#include "claStringList.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

inline void LoadAllTexts(TJOVLanguage &language)
{
    QFile file(QStringLiteral(JOV_LANGUAGE_FILE));
    // A failure returns from this function only; the calling test runs on with nothing added.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    TStringList *list = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Any other section gives null, so its entries are skipped until a known header
            // follows.
            list = line == QStringLiteral("[STRINGS]")  ? language.Strings()
                   : line == QStringLiteral("[ERRORS]") ? language.Errors()
                                                        : nullptr;
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Splits at the first equals sign: "7=a=b" adds "a=b", and "7=" adds an empty text, which
        // keeps later positions in step.
        if (list && eq > 0 && !line.startsWith(QLatin1Char(';')))
            list->Add(line.mid(eq + 1));
    }
}
