/*
 * Appends byte streams to a chain of size-limited volume files and finds them again through a
 * sorted index held in memory. The constructor reads that index from XML and derives from the item
 * that ends last where writing goes on. AddStream packs the source if asked, has AppendBytes write
 * it there and only then enters it in the index; GetStream looks the entry up and has ReadBytes
 * gather its bytes across volumes. A status other than dcvValid, set while the index is read,
 * blocks adding, getting and deleting. New items reach the XML only through WriteXML.
 */
#include "claZQDataContainer.h"

#include "claZQStreamCompressor.h"
#include "uFiles.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <exception>
#include <limits>

namespace {

constexpr qint64 cCopyChunk = 64 * 1024;
// Access for the owner alone, passed to open() wherever a volume is started.
const QFileDevice::Permissions cVolumePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const QString cAttrMaxFileSize = QStringLiteral("maxfilesize");
const QString cAttrCompression = QStringLiteral("compression");
const QString cAttrLength = QStringLiteral("length");
const QString cAttrPosition = QStringLiteral("position");
const QString cAttrIdentifier = QStringLiteral("identifier");
const QString cItems = QStringLiteral("ITEMS");
const QString cItem = QStringLiteral("Item");

// Refuses empty text, non-numbers, numbers beyond 64 bits and negative ones. value is overwritten
// even on failure ("-5" leaves -5 in it), so callers must look at the result first.
bool ParseCount(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0;
}

// Accepts the words in any case and the numbers 1, -1 and 0. Other text returns false and leaves
// value untouched.
bool ParseBool(const QString &text, bool &value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

// Collects elements only, so white space and comments between the tags do not count when ReadIndex
// checks for a single child.
std::vector<QDomElement> ChildElements(const QDomElement &parent)
{
    std::vector<QDomElement> result;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        result.push_back(e);
    return result;
}

// The one sort order of FDataList. AddEntry and FindEntry both search with it; a different order
// in either would make the binary search miss entries.
bool CompareIdent(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// A device may take fewer bytes than offered, so the rest is offered again. A write that takes
// nothing counts as failure, otherwise the loop would never end.
bool WriteAll(QIODevice &dest, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = dest.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies exactly count bytes from the file's current position; false when the file ends earlier.
bool CopyExactly(QFile &from, QIODevice &to, qint64 count)
{
    QByteArray chunk(int(std::min(count, cCopyChunk)), Qt::Uninitialized);
    while (count > 0) {
        // Asking for no more than what is left keeps the bytes of the next item in the same volume
        // out of the target.
        const qint64 got = from.read(chunk.data(), std::min(count, qint64(chunk.size())));
        if (got <= 0 || !WriteAll(to, chunk.constData(), got))
            return false;
        count -= got;
    }
    return true;
}

// Sequential devices cannot seek and are left where they are.
void Rewind(QIODevice *stream)
{
    if (!stream->isSequential())
        stream->seek(0);
}

} // namespace

TZQDataContainer::TZQDataContainer(const QString &aFileName, const QDomElement &aData)
{
    FBaseFileName = aFileName;
    // Only a name without "/" gets a folder of its own. If that folder cannot be made,
    // FBaseFileName ends up empty and FOwnFolder stays empty, so no folder is removed later.
    if (!aFileName.isEmpty() && !aFileName.contains(QLatin1Char('/'))) {
        FBaseFileName = NewTempBaseFileName(aFileName);
        if (!FBaseFileName.isEmpty())
            FOwnFolder = ExtractFilePath(FBaseFileName);
    }
    // Provisional: ReadIndex replaces it with the name of a real volume once the index has proved
    // valid.
    FAktivFileName = FBaseFileName;
    FFileCount = 1;
    FStatus = dcvValid;
    ReadIndex(aData);
}

TZQDataContainer::~TZQDataContainer()
{
    // Volumes stay for whoever holds the index; only an emptied folder of our own goes.
    if (!FOwnFolder.isEmpty())
        QDir().rmdir(FOwnFolder);
}

QString TZQDataContainer::NewTempBaseFileName(const QString &aName)
{
    const QString root = GetPrivateTempFolder();
    if (root.isEmpty())
        return QString();
    // QTemporaryDir replaces the XXXXXX with characters that make the name unique, so two
    // containers with the same bare name do not meet.
    QTemporaryDir folder(root + QStringLiteral("container-XXXXXX"));
    if (!folder.isValid())
        return QString();
    // Without this the folder would be deleted when the local object goes out of scope, before any
    // volume is written to it.
    folder.setAutoRemove(false);
    return IncludeTrailingPathDelimiter(folder.path()) + aName;
}

// ---- index

void TZQDataContainer::ReadIndex(const QDomElement &aData)
{
    if (aData.isNull() || !aData.hasAttribute(cAttrMaxFileSize)) {
        FStatus = dcvMaxFileSize;
        return;
    }
    // 0 (or anything unusable) would divide by zero in every position computation.
    qint64 maxFileSize = 0;
    FMaxFileSize = ParseCount(aData.attribute(cAttrMaxFileSize), maxFileSize) && maxFileSize > 0
                       ? maxFileSize
                       : cDefaultMaxFileSize;
    const std::vector<QDomElement> children = ChildElements(aData);
    // An element without child elements is a new container: it stays valid, with volume 0 active
    // and empty.
    if (children.size() == 1) {
        if (children.front().tagName() != cItems)
            FStatus = dcvXMLStruct;
        else
            ReadItems(children.front());
    }
    // Must come after ReadItems, which settles FFileCount, and needs a valid status, since
    // ContainerFileName gives an empty name otherwise.
    if (FStatus == dcvValid)
        FAktivFileName = ContainerFileName(FFileCount - 1);
}

// A bad child sets the status but does not stop the loop, so the sound items are still listed by
// GetItem while AddStream and GetStream refuse to work.
void TZQDataContainer::ReadItems(const QDomElement &items)
{
    qint64 end = 0;
    for (const QDomElement &child : ChildElements(items)) {
        if (child.tagName() != cItem) {
            FStatus = dcvXMLStruct;
            continue;
        }
        qint64 length = 0;
        qint64 position = 0;
        bool compress = false;
        // The order of these tests matters: the subtraction shows that position + length cannot
        // overflow before the sum is formed. The last test keeps the volume number, plus one for
        // the count, within an int.
        if (!child.hasAttribute(cAttrIdentifier) ||
            !ParseCount(child.attribute(cAttrLength), length) ||
            !ParseCount(child.attribute(cAttrPosition), position) ||
            !ParseBool(child.attribute(cAttrCompression), compress) ||
            position > std::numeric_limits<qint64>::max() - length ||
            (position + length) / FMaxFileSize >= INT_MAX) {
            FStatus = dcvXMLItemAttributes;
            continue;
        }
        auto entry = std::make_unique<TZQDataContainerObject>();
        entry->SetIdentifier(child.attribute(cAttrIdentifier));
        entry->SetPosition(position);
        entry->SetLength(length);
        entry->SetCompress(compress);
        // An item whose identifier is already listed is dropped here, yet its end still counts
        // below, so later appends do not overwrite its bytes.
        AddEntry(std::move(entry));
        // Appending continues behind the item that ends last. The index lists its items sorted by
        // identifier, not in the order they were written, so the last listed one is not it.
        if (position + length >= end) {
            // With volumes of 100 bytes, an end at 250 gives 250 / 100 + 1 = 3 volumes, the last
            // one filled with 50 bytes.
            end = position + length;
            FFileCount = int(end / FMaxFileSize) + 1;
            FAktivFileSize = end % FMaxFileSize;
        }
    }
}

// Inserts at the sorted place and so keeps FDataList ordered and free of duplicates. If the
// identifier exists in any letter case, the list stays as it was and the new entry is destroyed.
bool TZQDataContainer::AddEntry(TEntry entry)
{
    auto it = std::lower_bound(
        FDataList.begin(), FDataList.end(), entry->Identifier(),
        [](const TEntry &e, const QString &id) { return CompareIdent(e->Identifier(), id); });
    if (it != FDataList.end() &&
        QString::compare((*it)->Identifier(), entry->Identifier(), Qt::CaseInsensitive) == 0)
        return false;
    FDataList.insert(it, std::move(entry));
    return true;
}

const TZQDataContainerObject *TZQDataContainer::FindEntry(const QString &aIdentifier) const
{
    auto it = std::lower_bound(
        FDataList.begin(), FDataList.end(), aIdentifier,
        [](const TEntry &e, const QString &id) { return CompareIdent(e->Identifier(), id); });
    // lower_bound gives the first entry not below the identifier, which may be a different, larger
    // one, so equality is tested separately.
    if (it != FDataList.end() &&
        QString::compare((*it)->Identifier(), aIdentifier, Qt::CaseInsensitive) == 0)
        return it->get();
    return nullptr;
}

void TZQDataContainer::GetItem(int aIndex, QString &aIdentifier, qint64 &aPosition, qint64 &aLength,
                               bool &aCompress) const
{
    if (aIndex < 0 || aIndex >= ItemCount()) {
        aIdentifier.clear();
        aPosition = 0;
        aLength = 0;
        aCompress = false;
        return;
    }
    const TZQDataContainerObject &e = *FDataList[size_t(aIndex)];
    aIdentifier = e.Identifier();
    aPosition = e.Position();
    aLength = e.Length();
    aCompress = e.Compress();
}

// A QDomElement is a handle to a shared node, so changes to this copy show up in the caller's
// document.
bool TZQDataContainer::WriteXML(QDomElement aData) const
{
    if (aData.isNull())
        return false;
    QDomDocument doc = aData.ownerDocument();
    aData.setAttribute(cAttrMaxFileSize, QString::number(FMaxFileSize));
    // Old children go first; a second ITEMS element would make ReadIndex skip the list, as it
    // expects exactly one child.
    while (!aData.firstChild().isNull())
        aData.removeChild(aData.firstChild());
    QDomElement items = doc.createElement(cItems);
    for (const TEntry &e : FDataList) {
        QDomElement item = doc.createElement(cItem);
        item.setAttribute(cAttrCompression,
                          e->Compress() ? QStringLiteral("true") : QStringLiteral("false"));
        item.setAttribute(cAttrLength, QString::number(e->Length()));
        item.setAttribute(cAttrPosition, QString::number(e->Position()));
        item.setAttribute(cAttrIdentifier, e->Identifier());
        items.appendChild(item);
    }
    return !aData.appendChild(items).isNull();
}

// ---- volumes

QString TZQDataContainer::ContainerFileName(int aFileNumber) const
{
    // An empty base name (no private folder could be made) must not turn into ".jov" in the
    // working folder.
    if (FStatus != dcvValid || aFileNumber < 0 || FBaseFileName.isEmpty())
        return QString();
    if (aFileNumber == 0)
        return ChangeFileExt(FBaseFileName, QStringLiteral(".jov"));
    // Volume 1 ends in .b000 and volume 12 in .b011. Three digits are a minimum, so volume 1001
    // ends in .b1000.
    return ChangeFileExt(FBaseFileName,
                         QStringLiteral(".b") +
                             QStringLiteral("%1").arg(aFileNumber - 1, 3, 10, QLatin1Char('0')));
}

int TZQDataContainer::ContainerFileCount() const
{
    if (FStatus != dcvValid)
        return -1;
    return FDataList.empty() ? 0 : FFileCount;
}

bool TZQDataContainer::DeleteContainerFiles()
{
    if (FStatus != dcvValid)
        return false;
    bool ok = true;
    for (int n = FFileCount - 1; n >= 0; --n) {
        const QString name = ContainerFileName(n);
        // A missing volume is no error: after an index is read whose last item ends exactly on a
        // volume boundary, the count includes a volume that may not have been started.
        if (QFile::exists(name) && !QFile::remove(name))
            ok = false;
    }
    // rmdir removes only an empty folder, so this has to follow the volumes and fails if one of
    // them is left.
    if (!FOwnFolder.isEmpty() && DirectoryExists(FOwnFolder) && !QDir().rmdir(FOwnFolder))
        ok = false;
    return ok;
}

bool TZQDataContainer::OpenActiveVolume(QFile &file) const
{
    file.setFileName(FAktivFileName);
    // ReadWrite keeps the content, which holds the bytes of earlier items; WriteOnly would
    // truncate the file.
    if (!FDataList.empty() && file.exists())
        return file.open(QIODevice::ReadWrite);
    // A volume that the index says holds bytes must not come back empty.
    if (!FDataList.empty() && FAktivFileSize > 0)
        return false;
    // Reached without items, when leftovers of the same name are discarded, or when the active
    // volume is due but not yet begun. With volumes of 50 bytes and an end at 100, the index gives
    // volume 2 with 0 bytes used.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, cVolumePermissions);
}

TZQDataContainerResult TZQDataContainer::AppendBytes(QIODevice *source, qint64 &position,
                                                     qint64 &length)
{
    QFile file;
    // A volume shorter than the index says has lost bytes of earlier items; writing behind the gap
    // would hide that.
    if (!OpenActiveVolume(file) || file.size() < FAktivFileSize || !file.seek(FAktivFileSize))
        return dcrException;
    // The work is done on local copies; the fields change only after everything is written. After
    // a failure, stray bytes in the old volume lie behind FAktivFileSize, where the next append
    // starts.
    int fileCount = FFileCount;
    qint64 used = FAktivFileSize;
    qint64 total = 0;
    QStringList started;
    // Removes only the volumes this call started; the one that was active before holds other items
    // and stays.
    auto fail = [&] {
        file.close();
        for (const QString &name : started)
            QFile::remove(name);
        return dcrException;
    };
    QByteArray chunk(int(cCopyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 got = source->read(chunk.data(), chunk.size());
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        for (qint64 done = 0; done < got;) {
            // The next volume is started only when there is a byte to put in it, so an item that
            // ends exactly at the limit leaves a full volume active.
            if (used == FMaxFileSize) {
                file.close();
                ++fileCount;
                file.setFileName(ContainerFileName(fileCount - 1));
                started << file.fileName();
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, cVolumePermissions))
                    return fail();
                used = 0;
            }
            // With a limit of 100, 90 bytes used and 30 to write, 10 go here and 20 into the next
            // volume.
            const qint64 n = std::min(got - done, FMaxFileSize - used);
            if (!WriteAll(file, chunk.constData() + done, n))
                return fail();
            done += n;
            used += n;
            total += n;
        }
    }
    // QFile buffers its writes, so a full disk may show up only here.
    if (!file.flush())
        return fail();
    file.close();
    // Must be computed before the fields below change: they still describe where the item began.
    position = qint64(FFileCount - 1) * FMaxFileSize + FAktivFileSize;
    length = total;
    FFileCount = fileCount;
    FAktivFileSize = used;
    FAktivFileName = ContainerFileName(fileCount - 1);
    return dcrOk;
}

TZQDataContainerResult TZQDataContainer::ReadBytes(const TZQDataContainerObject &entry,
                                                   QIODevice *target)
{
    // With volumes of 100 bytes, an item of 100 bytes at position 250 starts in volume 2 at offset
    // 50: 50 bytes come from there and 50 from the start of volume 3. An empty item opens no file.
    qint64 remaining = entry.Length();
    qint64 volume = entry.Position() / FMaxFileSize;
    qint64 offset = entry.Position() % FMaxFileSize;
    while (remaining > 0) {
        if (volume >= INT_MAX)
            return dcrException;
        QFile file(ContainerFileName(int(volume)));
        const qint64 want = std::min(remaining, FMaxFileSize - offset);
        // A missing or short volume means the item is lost, not that it is shorter.
        if (!file.open(QIODevice::ReadOnly) || file.size() < offset + want || !file.seek(offset) ||
            !CopyExactly(file, *target, want))
            return dcrException;
        remaining -= want;
        ++volume;
        offset = 0;
    }
    return dcrOk;
}

// ---- items

TZQDataContainerResult TZQDataContainer::AddStream(const QString &aIdentifier, QIODevice *aStream,
                                                   bool aCompress)
{
    if (FStatus != dcvValid)
        return dcrNotValid;
    if (!aStream)
        return dcrNoStream;
    try {
        if (!TZQStreamCompressor::EnsureOpen(aStream, QIODevice::ReadOnly))
            return dcrException;
        QIODevice *source = aStream;
        QBuffer packed;
        if (aCompress) {
            // The packed form is held in memory as a whole, and the entry's length is its size,
            // not that of the source.
            packed.open(QIODevice::ReadWrite);
            if (!TZQStreamCompressor().CompressBZip(aStream, &packed))
                return dcrCompression;
            packed.seek(0);
            source = &packed;
        } else if (!aStream->isSequential() && !aStream->seek(0)) {
            return dcrException;
        }
        qint64 position = 0;
        qint64 length = 0;
        const TZQDataContainerResult result = AppendBytes(source, position, length);
        if (result != dcrOk)
            return result;
        auto entry = std::make_unique<TZQDataContainerObject>();
        entry->SetIdentifier(aIdentifier);
        entry->SetPosition(position);
        entry->SetLength(length);
        entry->SetCompress(aCompress);
        AddEntry(std::move(entry)); // an identifier already present keeps its first entry
        return dcrOk;
    } catch (const std::exception &) {
        return dcrException;
    }
}

TZQDataContainerResult TZQDataContainer::GetStream(const QString &aIdentifier, QIODevice *aStream)
{
    if (FStatus != dcvValid)
        return dcrNotValid;
    if (!aStream)
        return dcrNoStream;
    // Looked up before the target is emptied, so an unknown identifier leaves the caller's stream
    // as it was.
    const TZQDataContainerObject *entry = FindEntry(aIdentifier);
    if (!entry)
        return dcrIdentNotFound;
    try {
        if (!TZQStreamCompressor::EmptyStream(aStream))
            return dcrException;
        if (!entry->Compress()) {
            const TZQDataContainerResult result = ReadBytes(*entry, aStream);
            // Bytes already copied from the first volumes are thrown away, so a failed read does
            // not pass for a shorter item.
            if (result != dcrOk)
                TZQStreamCompressor::EmptyStream(aStream);
            else
                Rewind(aStream);
            return result;
        }
        QBuffer packed;
        packed.open(QIODevice::ReadWrite);
        const TZQDataContainerResult result = ReadBytes(*entry, &packed);
        if (result != dcrOk)
            return result;
        packed.seek(0);
        if (!TZQStreamCompressor().DecompressBZip(&packed, aStream)) {
            TZQStreamCompressor::EmptyStream(aStream);
            return dcrCompression;
        }
        return dcrOk;
    } catch (const std::exception &) {
        TZQStreamCompressor::EmptyStream(aStream);
        return dcrException;
    }
}
