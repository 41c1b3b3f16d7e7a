#include "cJOVDLPhotoFileLooks.h"

#include "uFileWrite.h"
#include "uFiles.h"

#include <utility>

TJOVDLPhotoFileLooks::TJOVDLPhotoFileLooks(bool AInline)
    : FLooks(std::make_unique<TFileLooks>(AInline ? TFileLooks::TMode::Inline
                                                  : TFileLooks::TMode::Threads))
{}

TJOVDLPhotoFileLooks::~TJOVDLPhotoFileLooks() = default;

void TJOVDLPhotoFileLooks::SetStepped()
{
    FLooks->SetMode(TFileLooks::TMode::Stepped);
}

QString TJOVDLPhotoFileLooks::NotAnsweringText()
{
    return QStringLiteral("Das Laufwerk oder die Freigabe, auf der die Datei liegt, antwortet "
                          "nicht. Das Bild wird gezeigt, sobald sie wieder antwortet.");
}

QString TJOVDLPhotoFileLooks::WhyNot(const QString &AFileName)
{
    if (FileExists(AFileName))
        return QString();
    // Something else stands in its place (a named pipe, a device, a folder), named as what it
    // is, or nothing does.
    const QString other = NotRegularFileText(AFileName);
    return other.isEmpty() ? QStringLiteral("Die Datei ist nicht mehr vorhanden.")
                           : other + QLatin1Char('.');
}

namespace {
// The one slot of the photo looks: the photo chosen last.
constexpr int kPhotoSlot = 0;
} // namespace

void TJOVDLPhotoFileLooks::Look(const QString &AFileName,
                                std::function<void(const QString &AWhy)> AThen,
                                std::function<void(const QString &AText)> ANoAnswer)
{
    TLookOptions options;
    options.BoundMs = FAnswerBoundMs;
    options.LateAnswer = true;
    options.Slot = kPhotoSlot;
    FLooks->Look<QString>(
        ExtractFilePath(AFileName), [AFileName](TLookAt &) { return WhyNot(AFileName); },
        [then = std::move(AThen)](QString &AWhy) {
            if (then)
                then(AWhy);
        },
        [noAnswer = std::move(ANoAnswer)](const TLookFailure &AFailure) {
            if (noAnswer)
                noAnswer(AFailure.NoThread() ? TLookFailure::NoThreadText() : NotAnsweringText());
        },
        options);
}

void TJOVDLPhotoFileLooks::Drop()
{
    FLooks->Drop(kPhotoSlot);
}
