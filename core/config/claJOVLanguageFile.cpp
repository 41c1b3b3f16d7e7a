#include "claJOVLanguageFile.h"

#include "claDialogs.h"
#include "claIniFile.h"
#include "claStringList.h"
#include "uFiles.h"
#include "uFormat.h"

namespace {

void AppendTexts(const TIniFile &AIni, const QString &ASection, TStringList *AList)
{
    for (const QString &line : AIni.ReadSectionValues(ASection))
        AList->Add(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

} // namespace

bool TJOVFileLanguage::ReadLanguage(TStringList *AStlString, TStringList *AStlError)
{
    if (FFilename.isEmpty() || !FileExists(FFilename))
        return false;
    const TIniFile ini(FFilename);
    const int version = ini.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("VERSION"), 0);
    if (version != 1) {
        TDialogs::ShowMessage(
            Format(QStringLiteral("Die Version der Sprachdatei stimmt nicht. Version %d wurde "
                                  "erwartet, gefunden wurde Version %d. Bitte aktualisieren Sie "
                                  "die verwendete Sprachdatei."),
                   {1, version}));
        return false;
    }
    // A section without texts leaves every window without its captions or messages: the file is
    // damaged, and the user is told which one before any window needs it.
    for (const QString &section : {QStringLiteral("STRINGS"), QStringLiteral("ERRORS")}) {
        if (ini.ReadSectionValues(section).isEmpty()) {
            TDialogs::ShowMessage(
                Format(QStringLiteral("Die Sprachdatei \"%s\" ist beschädigt: ihr Abschnitt [%s] "
                                      "enthält keine Texte. Bitte ersetzen Sie sie durch die "
                                      "mitgelieferte Sprachdatei."),
                       {FFilename, section}));
            return false;
        }
    }
    AppendTexts(ini, QStringLiteral("STRINGS"), AStlString);
    AppendTexts(ini, QStringLiteral("ERRORS"), AStlError);
    return true;
}
