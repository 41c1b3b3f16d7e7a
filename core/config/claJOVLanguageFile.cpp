#include "claJOVLanguageFile.h"

#include "claDialogs.h"
#include "claIniFile.h"
#include "claStringList.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFolderTrust.h"
#include "uFormat.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

void AppendTexts(const TIniFile &AIni, const QString &ASection, TStringList *AList)
{
    for (const QString &line : AIni.ReadSectionValues(ASection))
        AList->Add(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

// A box after which the start ends: an error box.
void Refuse(const QString &AText)
{
    TDialogs::MessageDlg(AText, TMsgDlgType::mtError, mbOK);
}

// Why the file is not read, as the user is told; empty when it can be read. A file another
// account could have changed is not read (the settings reader refuses it too), and one that
// cannot be opened is not taken for an empty one: neither is told as a wrong version.
QString WhyNotRead(const QString &AFileName)
{
    if (const QString refused = OwnFileWhyNot(AFileName); !refused.isEmpty())
        return QStringLiteral("Die Sprachdatei \"%1\" wird nicht gelesen: %2")
            .arg(AFileName, refused);
    QString why;
    const int fd = OpenRegularFile(AFileName, O_RDONLY, 0, &why);
    if (fd < 0)
        return QStringLiteral("Die Sprachdatei \"%1\" kann nicht gelesen werden: %2.")
            .arg(AFileName, why);
    ::close(fd);
    return QString();
}

} // namespace

bool TJOVFileLanguage::ReadLanguage(TStringList *AStlString, TStringList *AStlError)
{
    if (FFilename.isEmpty() || !FileExists(FFilename))
        return false;
    if (const QString why = WhyNotRead(FFilename); !why.isEmpty()) {
        Refuse(why);
        return false;
    }
    const TIniFile ini(FFilename);
    const int version = ini.ReadInteger(QStringLiteral("VERSION"), QStringLiteral("VERSION"), 0);
    if (version != 1) {
        Refuse(Format(QStringLiteral("Die Version der Sprachdatei stimmt nicht. Version %d wurde "
                                     "erwartet, gefunden wurde Version %d. Bitte aktualisieren Sie "
                                     "die verwendete Sprachdatei."),
                      {1, version}));
        return false;
    }
    // A section without texts leaves every window without its captions or messages: the file is
    // damaged, and the user is told which one before any window needs it.
    for (const QString &section : {QStringLiteral("STRINGS"), QStringLiteral("ERRORS")}) {
        if (ini.ReadSectionValues(section).isEmpty()) {
            Refuse(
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
