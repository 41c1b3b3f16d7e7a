/*
 * Carries out the single steps of a test plan against the database worker and the work folder, and
 * reads and writes their parameters as XML child elements. Objects pass between steps through the
 * test area's list: a connect, image or add step owns one from construction, fills it when run,
 * and later steps look it up by task name and kind. The steps that call the data layer discard the
 * logger's last error beforehand and collect it afterwards, which depends on the silent mode set
 * by the initialisation step. A step's outcome is then held against the expected value stored in
 * the plan.
 */
#include "claJOVTestProjectTasksItem.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBDelImage.h"
#include "cJOVDLWorkerThreadDBDataMod.h"
#include "claBitmap32.h"
#include "claJOVTestArea.h"
#include "claJOVTestObjectListItem.h"
#include "claJOVTestOptionen.h"
#include "claJPEGImage.h"
#include "uFileNameBytes.h"
#include "uFiles.h"
#include "uJOVTestGlobal.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRandomGenerator>

namespace {

// The element and its text node are made by the node's own document, so aNode must already belong
// to one.
void AddText(QDomElement &aNode, const char *aName, const QString &aText)
{
    QDomDocument doc = aNode.ownerDocument();
    QDomElement child = doc.createElement(QLatin1String(aName));
    child.appendChild(doc.createTextNode(aText));
    aNode.appendChild(child);
}

QString BoolText(bool aValue)
{
    return aValue ? QStringLiteral("True") : QStringLiteral("False");
}

// "True"/"False" and the other Boolean words; any other text reads as false.
bool TextBool(const QString &aText)
{
    // Any whole number other than zero is true: "2" gives true, "0" and "yes" give false.
    const QString t = aText.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1"))
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

// Text that is no whole number, or one too large for int, reads as 0: " 200 " gives 200, "12a"
// gives 0. For a picture size that 0 is refused later, when the task runs.
int TextInt(const QString &aText)
{
    bool ok = false;
    const int n = aText.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A missing element gives aDefault, an element that is present but empty gives an empty text. Of
// several with the same name the first counts.
QString ChildText(const QDomElement &aNode, const char *aName, const QString &aDefault)
{
    const QDomElement child = aNode.firstChildElement(QLatin1String(aName));
    return child.isNull() ? aDefault : child.text();
}

} // namespace

// --- Base

TJOVTestProjectTasksItem::TJOVTestProjectTasksItem(TJOVTestArea *aTestarea) : FTestarea(aTestarea)
{}

// The list holds only a raw pointer to FObject. The entry goes in this body, before the members
// are destroyed, so the list never points at a freed object. A task without an object of its own
// has an empty GUID and removes nothing.
TJOVTestProjectTasksItem::~TJOVTestProjectTasksItem()
{
    if (FTestarea && !FTestGuid.isEmpty())
        FTestarea->Objects()->RemoveObject(FTestGuid);
}

// Called from the constructors of the derived tasks, when the owner has neither kind nor name yet;
// AddItem sets both afterwards. The list gets the bare pointer, ownership stays with the task.
void TJOVTestProjectTasksItem::MakeObject(std::unique_ptr<TJOVTestObjectListItem> aObject)
{
    FObject = std::move(aObject);
    FObject->SetOwner(this);
    if (FTestarea)
        FTestGuid = FTestarea->Objects()->InsertObject(FObject.get());
}

void TJOVTestProjectTasksItem::SaveToXML(QDomElement &aNode) const
{
    AddText(aNode, "Name", FName);
}

void TJOVTestProjectTasksItem::LoadFromXML(const QDomElement &aNode)
{
    FName = ChildText(aNode, "Name", FName);
}

TJOVTestProjectResult TJOVTestProjectTasksItem::Run(TJOVTestRunReport *)
{
    return tprSuccess;
}

// Sets tprProgError, but not finally: a later Report with an unequal result replaces it with
// tprUnexpectedResult.
void TJOVTestProjectTasksItem::ExceptionEntry(TJOVTestRunReport *aRunView, const TError &aError,
                                              TJOVTestProjectResult &aResult) const
{
    aRunView->AddExceptionMessage(FTyp, aError);
    aResult = tprProgError;
}

void TJOVTestProjectTasksItem::ExceptionCheck(TJOVTestRunReport *aRunView,
                                              TJOVTestProjectResult &aResult) const
{
    // An empty Modul stands for "no error". Since the error is taken, a stale one from an earlier
    // call must be discarded before the data-layer call, or it would be charged to this task.
    const TError error = GlobalTrace()->GetLastError();
    if (!error.Modul.isEmpty())
        ExceptionEntry(aRunView, error, aResult);
}

// An equal result leaves aResult as it is, so an error found before still counts. An unequal one
// overrides it, which is why this comes after ExceptionCheck.
void TJOVTestProjectTasksItem::Report(TJOVTestRunReport *aRunView, bool aEqual,
                                      TJOVTestProjectResult &aResult) const
{
    aRunView->AddTaskDone(FTyp, aEqual);
    if (!aEqual)
        aResult = tprUnexpectedResult;
}

// Gives nullptr when nothing is found or the object is of another class. FTestarea is used without
// a check, so callers test Testarea() first.
TJOVTestObjectListItemDBConnection *
TJOVTestProjectTasksItem::FindConnection(const QString &aName) const
{
    return dynamic_cast<TJOVTestObjectListItemDBConnection *>(
        FTestarea->Objects()->GetItem(aName, ttDBConnect));
}

// --- Frame steps

TJOVTestProjectResult TJOVTestProjectTasksItemAreaInit::Run(TJOVTestRunReport *)
{
    // Must come before the first task: the error checks of the later steps read what the logger
    // keeps in this mode.
    GlobalTrace()->SetSilentMode(true);
    return tprSuccess;
}

TJOVTestProjectResult TJOVTestProjectTasksItemAreaDone::Run(TJOVTestRunReport *)
{
    if (!Testarea())
        return tprSuccess;
    const TJOVTestObjectList *objects = Testarea()->Objects();
    // Only image objects carry a file. A name is set once the picture has been written, so an
    // empty one means there is nothing to delete. The outcome of the removal is ignored.
    for (int i = 0; i < objects->Count(); ++i)
        if (auto *image = dynamic_cast<TJOVTestObjectListItemImage *>(objects->GetItem(i)))
            if (!image->FileName().isEmpty())
                QFile::remove(image->FileName());
    return tprSuccess;
}

// --- Connect

TJOVTestProjectTasksItemConnectDB::TJOVTestProjectTasksItemConnectDB(TJOVTestArea *aTestarea)
    : TJOVTestProjectTasksItem(aTestarea)
{
    MakeObject(std::make_unique<TJOVTestObjectListItemDBConnection>());
}

TJOVTestObjectListItemDBConnection *TJOVTestProjectTasksItemConnectDB::Connection() const
{
    // The static cast holds because the constructor files exactly this class and the object is not
    // exchanged later.
    return static_cast<TJOVTestObjectListItemDBConnection *>(OwnObject());
}

bool TJOVTestProjectTasksItemConnectDB::CheckParams() const
{
    return !ParamODBC.isEmpty() && !ParamHost.isEmpty() && !ParamDatabase.isEmpty() &&
           !ParamUser.isEmpty() && !ParamPassword.isEmpty();
}

void TJOVTestProjectTasksItemConnectDB::SaveToXML(QDomElement &aNode) const
{
    TJOVTestProjectTasksItem::SaveToXML(aNode);
    AddText(aNode, "ParamODBC", ParamODBC);
    AddText(aNode, "ParamHost", ParamHost);
    AddText(aNode, "ParamDatabase", ParamDatabase);
    AddText(aNode, "ParamUser", ParamUser);
    AddText(aNode, "ParamPassword", ParamPassword);
    AddText(aNode, "Return", BoolText(Return));
}

void TJOVTestProjectTasksItemConnectDB::LoadFromXML(const QDomElement &aNode)
{
    TJOVTestProjectTasksItem::LoadFromXML(aNode);
    // An element that is missing leaves its parameter unchanged, and when a tag is repeated the
    // last one wins.
    for (QDomElement e = aNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("ParamODBC"))
            ParamODBC = e.text();
        else if (tag == QLatin1String("ParamHost"))
            ParamHost = e.text();
        else if (tag == QLatin1String("ParamDatabase"))
            ParamDatabase = e.text();
        else if (tag == QLatin1String("ParamUser"))
            ParamUser = e.text();
        else if (tag == QLatin1String("ParamPassword"))
            ParamPassword = e.text();
        else if (tag == QLatin1String("Return"))
            Return = TextBool(e.text());
    }
}

// Copies the parameters into the connection object's options at run time, so edits made after
// loading take effect, then compares the outcome with Return. A refusal with Return true first
// gives tprProgError and then, as unequal, ends as tprUnexpectedResult. With Return false the same
// refusal ends as tprSuccess, although its exception entry stays in the report. tprProgError
// remains only when the connection was made as expected but the logger holds an error.
TJOVTestProjectResult TJOVTestProjectTasksItemConnectDB::Run(TJOVTestRunReport *aRunView)
{
    TJOVTestObjectListItemDBConnection *con = Testarea() ? Connection() : nullptr;
    if (!con)
        return tprSuccess;
    TJOVDLOptionen *o = con->Optionen();
    o->SetDBODBC(ParamODBC);
    o->SetDBHostName(ParamHost);
    o->SetDBDatabase(ParamDatabase);
    o->SetDBUser(ParamUser);
    o->SetDBPassword(ParamPassword);
    GlobalTrace()->GetLastError();
    TJOVTestProjectResult result = tprSuccess;
    bool connected = false;
    try {
        connected = con->WorkerDB()->ConnectDB();
    } catch (const std::exception &e) {
        // The driver refused: one plain entry with its reason (never the password).
        ExceptionEntry(aRunView,
                       TError{QStringLiteral("JOVTest"),
                              QStringLiteral("TJOVDLWorkerThreadDBDataMod.ConnectDB"),
                              QStringLiteral("Die Verbindung zur Datenbank konnte nicht "
                                             "hergestellt werden: ") +
                                  QString::fromUtf8(e.what())},
                       result);
        connected = false;
    }
    // Also done after a thrown refusal, so an error the data layer logged itself gets an entry of
    // its own.
    ExceptionCheck(aRunView, result);
    const bool equal = connected == Return;
    // A refusal that was expected is the task's success.
    if (equal && !connected)
        result = tprSuccess;
    Report(aRunView, equal, result);
    return result;
}

// --- Disconnect

void TJOVTestProjectTasksItemDisConnectDB::SaveToXML(QDomElement &aNode) const
{
    TJOVTestProjectTasksItem::SaveToXML(aNode);
    AddText(aNode, "dbcon", ParamDBCon);
}

void TJOVTestProjectTasksItemDisConnectDB::LoadFromXML(const QDomElement &aNode)
{
    TJOVTestProjectTasksItem::LoadFromXML(aNode);
    ParamDBCon = ChildText(aNode, "dbcon", ParamDBCon);
}

// There is no expected result here: the task-done entry is written as equal even after an
// exception, and the failure shows in the exception entry and in tprProgError.
TJOVTestProjectResult TJOVTestProjectTasksItemDisConnectDB::Run(TJOVTestRunReport *aRunView)
{
    TJOVTestObjectListItemDBConnection *con = Testarea() ? FindConnection(ParamDBCon) : nullptr;
    if (!con)
        return tprSuccess;
    GlobalTrace()->GetLastError();
    TJOVTestProjectResult result = tprSuccess;
    try {
        con->WorkerDB()->DisconnectDB();
    } catch (const std::exception &e) {
        ExceptionEntry(aRunView,
                       TError{QStringLiteral("JOVTest"),
                              QStringLiteral("TJOVDLWorkerThreadDBDataMod.DisconnectDB"),
                              QString::fromUtf8(e.what())},
                       result);
    }
    ExceptionCheck(aRunView, result);
    aRunView->AddTaskDone(Typ(), true);
    return result;
}

// --- Test image

TJOVTestProjectTasksItemHelpImageCreate::TJOVTestProjectTasksItemHelpImageCreate(
    TJOVTestArea *aTestarea)
    : TJOVTestProjectTasksItem(aTestarea)
{
    MakeObject(std::make_unique<TJOVTestObjectListItemImage>());
}

TJOVTestObjectListItemImage *TJOVTestProjectTasksItemHelpImageCreate::Image() const
{
    return static_cast<TJOVTestObjectListItemImage *>(OwnObject());
}

// The test for ".." looks at the whole name, so "a..b" is refused too, as are an empty name and
// one with a null character.
bool TJOVTestProjectTasksItemHelpImageCreate::IsSafeFileName(const QString &aName)
{
    return !aName.isEmpty() && !aName.contains(QLatin1Char('/')) &&
           !aName.contains(QLatin1Char('\\')) && !aName.contains(QLatin1String("..")) &&
           !aName.contains(QChar(0));
}

void TJOVTestProjectTasksItemHelpImageCreate::SaveToXML(QDomElement &aNode) const
{
    TJOVTestProjectTasksItem::SaveToXML(aNode);
    AddText(aNode, "ParamWidth", QString::number(ParamWidth));
    AddText(aNode, "ParamHeight", QString::number(ParamHeight));
    AddText(aNode, "Return", BoolText(Return));
}

void TJOVTestProjectTasksItemHelpImageCreate::LoadFromXML(const QDomElement &aNode)
{
    TJOVTestProjectTasksItem::LoadFromXML(aNode);
    for (QDomElement e = aNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("ParamWidth"))
            ParamWidth = TextInt(e.text());
        else if (tag == QLatin1String("ParamHeight"))
            ParamHeight = TextInt(e.text());
        else if (tag == QLatin1String("Return"))
            Return = TextBool(e.text());
    }
}

// Every failure, from a bad name or size to a failed save, is caught and becomes written = false,
// without an exception entry. A plan can therefore expect a refusal: width 0 with Return false is
// a success, with Return true it is tprUnexpectedResult.
TJOVTestProjectResult TJOVTestProjectTasksItemHelpImageCreate::Run(TJOVTestRunReport *aRunView)
{
    if (!Testarea())
        return tprSuccess;
    bool written = false;
    try {
        if (!IsSafeFileName(Name()))
            throw Exception(QStringLiteral("Ungültiger Dateiname: ") + Name());
        if (ParamWidth <= 0 || ParamHeight <= 0)
            throw Exception(QStringLiteral("Ungültige Bildgröße."));
        const TJOVTestOptionen *options = Testarea()->Optionen();
        // Missing options and an empty work folder end in the same refusal; without it the path
        // would be relative to the current directory.
        const QString folder = options ? options->WorkDir() : QString();
        if (folder.isEmpty())
            throw Exception(QStringLiteral("Kein Arbeitsverzeichnis."));
        // A long task name is cut to what the work folder's file system stores.
        const QString fileName =
            IncludeTrailingPathDelimiter(folder) +
            BoundFileName(Name(), QStringLiteral(".jpg"), FileNameMaxBytes(folder));
        // Seeded from the clock in milliseconds, so the pictures differ between runs.
        QRandomGenerator random{quint32(QDateTime::currentMSecsSinceEpoch())};
        TBitmap32 picture;
        picture.SetSize(ParamWidth, ParamHeight);
        constexpr int kSquare = 25;
        // The last column and row are cut at the picture's edge. A size of 60 x 30 gives columns
        // at 0, 25 and 50 and rows at 0 and 25, so six squares, the last one spanning 50 to 60
        // across and 25 to 30 down.
        for (int y = 0; y < ParamHeight; y += kSquare)
            for (int x = 0; x < ParamWidth; x += kSquare) {
                // The bound is exclusive, so each value is 0 to 255 and fills just its own byte of
                // the colour below, whose top byte FF makes it opaque.
                const quint32 r = random.bounded(256u), g = random.bounded(256u),
                              b = random.bounded(256u);
                picture.FillRect(x, y, std::min(x + kSquare, ParamWidth),
                                 std::min(y + kSquare, ParamHeight),
                                 0xFF000000u | (r << 16) | (g << 8) | b);
            }
        TJPEGImage jpg;
        jpg.Assign(picture);
        jpg.SaveToFile(fileName);
        // Set only after the save has returned: the add step reads this name and the clean-up step
        // deletes the file it names.
        Image()->SetFileName(fileName);
        written = true;
    } catch (const std::exception &) {
        written = false;
    }
    TJOVTestProjectResult result = tprSuccess;
    Report(aRunView, written == Return, result);
    return result;
}

// --- Worker steps on an image

void TJOVTestProjectTasksItemWorkerImage::SaveToXML(QDomElement &aNode) const
{
    TJOVTestProjectTasksItem::SaveToXML(aNode);
    AddText(aNode, "dbcon", ParamDBCon);
    AddText(aNode, "image", ParamImage);
    AddText(aNode, "Return", Return);
}

void TJOVTestProjectTasksItemWorkerImage::LoadFromXML(const QDomElement &aNode)
{
    TJOVTestProjectTasksItem::LoadFromXML(aNode);
    ParamDBCon = ChildText(aNode, "dbcon", ParamDBCon);
    ParamImage = ChildText(aNode, "image", ParamImage);
    Return = ChildText(aNode, "Return", Return);
}

// TObject and aKind must belong together: ttImageCreate tasks own an image object,
// ttWorkerAddImage tasks an image id object. With a mismatched pair the cast gives nullptr and the
// step would be skipped as a success.
template <class TObject, class TStep>
TJOVTestProjectResult
TJOVTestProjectTasksItemWorkerImage::RunOnImage(TJOVTestRunReport *aRunView,
                                                TJOVTestProjectTasksItemTyp aKind, TStep aStep)
{
    if (!Testarea())
        return tprSuccess;
    TJOVTestObjectListItemDBConnection *con = FindConnection(ParamDBCon);
    auto *object = dynamic_cast<TObject *>(Testarea()->Objects()->GetItem(ParamImage, aKind));
    if (!con || !object)
        return tprSuccess;
    GlobalTrace()->GetLastError();
    const int code = aStep(con, object);
    TJOVTestProjectResult result = tprSuccess;
    ExceptionCheck(aRunView, result);
    // The code is compared by its name, as text, so Return must match that name exactly. Unlike in
    // the connect step, an expected result does not take back tprProgError: a logged error still
    // counts.
    Report(aRunView, WorkerResultName(code) == Return, result);
    return result;
}

// --- Store image

TJOVTestProjectTasksItemWorkerAddImage::TJOVTestProjectTasksItemWorkerAddImage(
    TJOVTestArea *aTestarea)
    : TJOVTestProjectTasksItemWorkerImage(aTestarea)
{
    MakeObject(std::make_unique<TJOVTestObjectListItemImageID>());
}

TJOVTestObjectListItemImageID *TJOVTestProjectTasksItemWorkerAddImage::ImageID() const
{
    return static_cast<TJOVTestObjectListItemImageID *>(OwnObject());
}

TJOVTestProjectResult TJOVTestProjectTasksItemWorkerAddImage::Run(TJOVTestRunReport *aRunView)
{
    return RunOnImage<TJOVTestObjectListItemImage>(
        aRunView, ttImageCreate,
        [this](TJOVTestObjectListItemDBConnection *aCon, TJOVTestObjectListItemImage *aImage) {
            // The worker task lives on the stack, so DataItemAdd must be done with it when it
            // returns; the image id is read from it right after.
            TJOVDLWorkerTaskDBAddImage task;
            task.SetFileName(aImage->FileName());
            task.SetOrientation(dlOrientation0);
            const int code = aCon->WorkerDB()->DataItemAdd(&task);
            // Stored whatever the code says, so a delete step that names this task uses the id
            // left by the latest add.
            ImageID()->SetID(task.ImageID());
            return code;
        });
}

// --- Delete image

TJOVTestProjectResult TJOVTestProjectTasksItemWorkerDelImage::Run(TJOVTestRunReport *aRunView)
{
    return RunOnImage<TJOVTestObjectListItemImageID>(
        aRunView, ttWorkerAddImage,
        [](TJOVTestObjectListItemDBConnection *aCon, TJOVTestObjectListItemImageID *aStored) {
            TJOVDLWorkerTaskDBDelImage task;
            // The id is read when the step runs, so the add step has to stand earlier in the plan.
            // It is not reset after the deletion: a second delete step on the same image sends the
            // same id again.
            task.SetImageID(aStored->ID());
            return aCon->WorkerDB()->DataItemDel(&task);
        });
}
