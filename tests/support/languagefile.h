#pragma once

// The [STRINGS] texts of the delivered language file, by position, as the program reads them.

#include "claJOVLanguage.h"
#include "claStringList.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

inline void LoadTexts(TJOVLanguage &language)
{
    QFile file(QStringLiteral(JOV_LANGUAGE_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inStrings = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inStrings = line == QStringLiteral("[STRINGS]");
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (inStrings && eq > 0 && !line.startsWith(QLatin1Char(';')))
            language.Strings()->Add(line.mid(eq + 1));
    }
}
