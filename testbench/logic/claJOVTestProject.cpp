/*
 * Keeps a test plan's header texts, task list and changed flag together, and moves them to and
 * from an XML file. The tasks read and write their own part of the document, while this code
 * handles the header and the file. Changes reach the flag through the setters, MarkChanged or the
 * task list's OnChanged callback; Clear, a completed save and a completed load reset it. Run only
 * frames the task list's run with a start and an end entry.
 */
#include "claJOVTestProject.h"

#include "claException.h"
#include "uFileSave.h"
#include "uFileWrite.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

void AddText(QDomDocument &aDoc, QDomElement &aNode, const char *aName, const QString &aText)
{
    QDomElement child = aDoc.createElement(QLatin1String(aName));
    child.appendChild(aDoc.createTextNode(aText));
    aNode.appendChild(child);
}

// One connect task with a non-empty password is enough; SaveToXML then restricts the whole file.
bool HoldsPassword(TJOVTestProjectTasks *aTasks)
{
    for (int i = 0; i < aTasks->GetTaskCount(); ++i)
        if (auto *c = dynamic_cast<TJOVTestProjectTasksItemConnectDB *>(aTasks->GetTask(i)))
            if (!c->ParamPassword.isEmpty())
                return true;
    return false;
}

} // namespace

TJOVTestProject::TJOVTestProject()
{
    // The callback captures this, so the plan must stay at its address while the task list can
    // call it.
    FTasks.OnChanged = [this] { FProjectChanged = true; };
    Clear();
}

void TJOVTestProject::SetProjectName(const QString &aValue)
{
    // Setting the same text again does not mark the plan as changed.
    if (aValue != FProjectName) {
        FProjectName = aValue;
        FProjectChanged = true;
    }
}

void TJOVTestProject::SetProjectAutor(const QString &aValue)
{
    if (aValue != FProjectAutor) {
        FProjectAutor = aValue;
        FProjectChanged = true;
    }
}

void TJOVTestProject::SetProjectDescription(const QString &aValue)
{
    if (aValue != FProjectDescription) {
        FProjectDescription = aValue;
        FProjectChanged = true;
    }
}

void TJOVTestProject::Clear()
{
    FProjectAutor = QStringLiteral("unbekannt");
    FProjectName = QStringLiteral("JOVTest");
    FProjectDescription.clear();
    FTasks.Clear();
    // Reset last, so that a change reported while the tasks are cleared does not leave the new
    // plan marked.
    FProjectChanged = false;
}

void TJOVTestProject::SaveToXML(const QString &aFileName)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // LoadFromXML finds the parts by position: header must be the first child element and tasks
    // the one right after it.
    QDomElement root = doc.createElement(QStringLiteral("JOVTestProject"));
    doc.appendChild(root);
    QDomElement header = doc.createElement(QStringLiteral("header"));
    AddText(doc, header, "name", FProjectName);
    AddText(doc, header, "author", FProjectAutor);
    AddText(doc, header, "description", FProjectDescription);
    root.appendChild(header);
    QDomElement tasks = doc.createElement(QStringLiteral("tasks"));
    FTasks.SaveToXML(tasks);
    root.appendChild(tasks);
    // With indent -1 no whitespace is added between the elements.
    const QByteArray bytes = doc.toByteArray(-1);

    // Written beside the target and renamed over it, so a failed write never leaves half a plan;
    // a link stays a link, a plan the user protected is not written. A plan that holds a password
    // is the owner's alone: other accounts lose their rights on it before it is written.
    const bool secret = HoldsPassword(&FTasks);
    if (secret)
        MakeOwnerOnly(aFileName);
    const TFileWriteResult written = WriteFileWhole(aFileName, bytes, secret ? 0600 : 0644);
    if (!written.Ok)
        throw EInOutError(QStringLiteral("Die Datei kann nicht geschrieben werden: ") + aFileName +
                          QStringLiteral(" (") + written.Reason + QLatin1Char(')'));
    // Reached only after a successful write; when writing fails, the exception leaves the flag as
    // it was.
    FProjectChanged = false;
}

void TJOVTestProject::LoadFromXML(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + aFileName);
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, &message, &line, &column))
        throw EInOutError(QStringLiteral("Die Datei ist kein gültiges XML (Zeile %1): %2")
                              .arg(line)
                              .arg(message));
    const QDomElement root = doc.documentElement();
    // A different root element ends the load without an exception and leaves the plan and its flag
    // untouched.
    if (root.tagName() != QLatin1String("JOVTestProject"))
        return;
    const QDomElement header = root.firstChildElement();
    if (header.isNull() || header.tagName() != QLatin1String("header"))
        return;
    // Elements may come in any order and unknown ones are skipped. A missing one keeps the present
    // value, which after Clear is "unbekannt" for the author, for example.
    for (QDomElement e = header.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("name"))
            FProjectName = e.text();
        else if (e.tagName() == QLatin1String("author"))
            FProjectAutor = e.text();
        else if (e.tagName() == QLatin1String("description"))
            FProjectDescription = e.text();
    }
    const QDomElement tasks = header.nextSiblingElement();
    // The header texts have already been taken over when this is raised.
    if (tasks.isNull())
        throw EInOutError(QStringLiteral("Die Testplandatei enthält nach \"header\" kein "
                                         "Element \"tasks\": ") +
                          aFileName);
    FTasks.LoadFromXML(tasks);
    // The header fields were set directly and loading tasks may report changes, so the flag is
    // reset at the end.
    FProjectChanged = false;
}

void TJOVTestProject::Run(TJOVTestRunReport *aRunView)
{
    if (!aRunView)
        return;
    aRunView->AddStartMessage(FProjectName, FProjectAutor, FProjectDescription);
    // An exception leaving the task list's run skips the end entry and reaches the caller.
    const TJOVTestProjectResults results = FTasks.Run(aRunView);
    aRunView->AddEndMessage(results);
}
