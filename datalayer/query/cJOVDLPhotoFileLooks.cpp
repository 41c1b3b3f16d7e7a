#include "cJOVDLPhotoFileLooks.h"

#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Each reason in the words the import and the file tasks use for it.
    struct stat st
    {
    };
    if (::stat(Native(AFileName).constData(), &st) != 0) {
        const int err = errno;
        // Only a name that leads nowhere means the file has gone: links in a circle or a folder
        // on the way the user may not enter keep a file that may well be there.
        if (err == ENOENT || err == ENOTDIR)
            return QStringLiteral("Die Datei ist nicht mehr vorhanden.");
        return QStringLiteral("Die Datei kann nicht gelesen werden: ") + FileErrorText(err);
    }
    // Something else stands in its place (a named pipe, a device, a folder), named as what it is.
    if (!S_ISREG(st.st_mode)) {
        const QString other = NotRegularFileText(AFileName);
        return other.isEmpty() ? QStringLiteral("Die Datei ist nicht mehr vorhanden.")
                               : other + QLatin1Char('.');
    }
    // A size of 0 is not taken on trust (the system's own files give more than their size): the
    // file is empty when its first read gives nothing.
    if (st.st_size == 0) {
        const int fd = OpenRegularFile(AFileName, O_RDONLY);
        char first = 0;
        ssize_t got = -1;
        if (fd >= 0) {
            while ((got = ::read(fd, &first, 1)) < 0 && errno == EINTR) {
            }
            ::close(fd);
        }
        if (got == 0)
            return QStringLiteral("Die Datei ist leer.");
    }
    return QString();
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
