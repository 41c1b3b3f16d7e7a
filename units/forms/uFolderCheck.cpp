/*
 * Holds the parts of a folder check that do not depend on the answer's type: the key that
 * recognises a repeated question, the test that the dialog is still undecided, and the message for
 * a look that failed. Check in the header calls all three.
 */
#include "uFolderCheck.h"

#include "claDialogs.h"
#include "claForm.h"
#include "claJOVLanguage.h"
#include "claTrace.h"
#include "uFiles.h"

namespace {
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;
} // namespace

TFolderChecks::TFolderChecks(TForm *AForm, const TJOVLanguage *ALanguage)
    : QObject(AForm), FForm(AForm), FLanguage(ALanguage)
{}

QString TFolderChecks::Key(const QString &AFolder)
{
    // A single character is kept, so the root "/" is not stripped to an empty key.
    return AFolder.size() > 1 ? ExcludeTrailingPathDelimiter(AFolder) : AFolder;
}

bool TFolderChecks::IsOpen() const
{
    return FForm->ModalResult() == mrNone;
}

void TFolderChecks::Tell(const QString &AFolder, const TLookFailure &AFailure) const
{
    // Both values go into one arg call, so a "%1" or "%2" inside a folder's name is not replaced
    // in turn.
    const QString text =
        AFailure.NoThread()
            ? QStringLiteral("Der Ordner „%1“ wurde nicht angesehen: %2")
                  .arg(FileNameShown(ExcludeTrailingPathDelimiter(AFolder)),
                       TLookFailure::NoThreadText())
            : QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, "
                             "auf der er liegt, reagiert nicht. Bitte später noch einmal "
                             "versuchen.")
                  .arg(FileNameShown(ExcludeTrailingPathDelimiter(AFailure.Place)));
    GlobalTrace()->OnError(text, JOVText(FLanguage, kTextErrorCaption),
                           JOVText(FLanguage, kTextErrorIntro), JOVText(FLanguage, kTextOK));
}
