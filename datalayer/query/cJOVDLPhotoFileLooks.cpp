#include "cJOVDLPhotoFileLooks.h"

#include "claFileLook.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include <QObject>
#include <QTimer>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TJOVDLPhotoFileLooks::TJOVDLPhotoFileLooks(bool AInline)
    : FLooks(std::make_unique<TFileLooks>(AInline ? TFileLooks::TMode::Inline
                                                  : TFileLooks::TMode::Threads)),
      FTimers(std::make_unique<QObject>())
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

void TJOVDLPhotoFileLooks::Look(const QString &AFileName,
                                std::function<void(const QString &AWhy)> AThen,
                                std::function<void()> ANotAnswering)
{
    TAsked asked{AFileName, std::move(AThen), std::move(ANotAnswering), ++FGeneration};
    FCurrent.reset();
    FParked.reset();
    const auto out = FOut.find(ExtractFilePath(AFileName));
    if (out == FOut.end()) {
        Start(std::move(asked));
        return;
    }
    // Its folder's look is still out: the photo waits for that answer.
    const bool overdue = out->second.Overdue;
    std::function<void()> tell = asked.NotAnswering;
    FParked = std::move(asked);
    if (overdue && tell)
        tell();
}

void TJOVDLPhotoFileLooks::Drop()
{
    ++FGeneration;
    FCurrent.reset();
    FParked.reset();
}

void TJOVDLPhotoFileLooks::Start(TAsked AAsked)
{
    const QString folder = ExtractFilePath(AAsked.FileName);
    const QString file = AAsked.FileName;
    const unsigned generation = AAsked.Generation;
    FOut[folder] = TOut{generation, false};
    FCurrent = std::move(AAsked);
    FLooks->Start<QString>(
        [file] { return WhyNot(file); },
        [this, folder, generation](QString &AWhy) { Answered(folder, generation, AWhy); },
        kQuickAnswerMs);
    const auto out = FOut.find(folder);
    if (out == FOut.end() || out->second.Generation != generation)
        return; // answered at once
    if (FAnswerBoundMs <= 0)
        Overdue(folder, generation);
    else
        QTimer::singleShot(FAnswerBoundMs, FTimers.get(),
                           [this, folder, generation] { Overdue(folder, generation); });
}

void TJOVDLPhotoFileLooks::Answered(const QString &AFolder, unsigned AGeneration,
                                    const QString &AWhy)
{
    const auto out = FOut.find(AFolder);
    if (out == FOut.end() || out->second.Generation != AGeneration)
        return;
    FOut.erase(out);
    if (FCurrent && FCurrent->Generation == AGeneration && AGeneration == FGeneration) {
        std::function<void(const QString &)> then = std::move(FCurrent->Then);
        FCurrent.reset();
        if (then)
            then(AWhy);
        return;
    }
    // The folder answers again: the photo chosen there meanwhile gets its own look now.
    if (FParked && FParked->Generation == FGeneration &&
        ExtractFilePath(FParked->FileName) == AFolder) {
        TAsked parked = std::move(*FParked);
        FParked.reset();
        Start(std::move(parked));
    }
}

void TJOVDLPhotoFileLooks::Overdue(const QString &AFolder, unsigned AGeneration)
{
    const auto out = FOut.find(AFolder);
    if (out == FOut.end() || out->second.Generation != AGeneration || out->second.Overdue)
        return;
    out->second.Overdue = true;
    std::function<void()> tell;
    if (FCurrent && FCurrent->Generation == AGeneration && AGeneration == FGeneration)
        tell = FCurrent->NotAnswering;
    else if (FParked && FParked->Generation == FGeneration &&
             ExtractFilePath(FParked->FileName) == AFolder)
        tell = FParked->NotAnswering;
    if (tell)
        tell();
}
