#include "claJOVTestProject.h"

#include "claException.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

void AddText(QDomDocument &aDoc, QDomElement &aNode, const char *aName, const QString &aText)
{
    QDomElement child = aDoc.createElement(QLatin1String(aName));
    child.appendChild(aDoc.createTextNode(aText));
    aNode.appendChild(child);
}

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
    FTasks.OnChanged = [this] { FProjectChanged = true; };
    Clear();
}

void TJOVTestProject::SetProjectName(const QString &aValue)
{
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
    FProjectChanged = false;
}

void TJOVTestProject::SaveToXML(const QString &aFileName)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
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
    const QByteArray bytes = doc.toByteArray(-1);

    // Written beside the target and renamed over it, so a failed write never leaves half a plan;
    // the new file is made with the owner's rights alone when it holds a password.
    const QString temp = aFileName + QStringLiteral(".tmp");
    QFile::remove(temp);
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EInOutError(QStringLiteral("Die Datei kann nicht geschrieben werden: ") + aFileName);
    if (HoldsPassword(&FTasks))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || std::rename(QFile::encodeName(temp).constData(),
                                QFile::encodeName(aFileName).constData()) != 0) {
        QFile::remove(temp);
        throw EInOutError(QStringLiteral("Die Datei kann nicht geschrieben werden: ") + aFileName);
    }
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
    if (root.tagName() != QLatin1String("JOVTestProject"))
        return;
    const QDomElement header = root.firstChildElement();
    if (header.isNull() || header.tagName() != QLatin1String("header"))
        return;
    for (QDomElement e = header.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("name"))
            FProjectName = e.text();
        else if (e.tagName() == QLatin1String("author"))
            FProjectAutor = e.text();
        else if (e.tagName() == QLatin1String("description"))
            FProjectDescription = e.text();
    }
    const QDomElement tasks = header.nextSiblingElement();
    if (tasks.isNull())
        throw EInOutError(QStringLiteral("Die Testplandatei enthält nach \"header\" kein "
                                         "Element \"tasks\": ") +
                          aFileName);
    FTasks.LoadFromXML(tasks);
    FProjectChanged = false;
}

void TJOVTestProject::Run(TJOVTestRunReport *aRunView)
{
    if (!aRunView)
        return;
    aRunView->AddStartMessage(FProjectName, FProjectAutor, FProjectDescription);
    const TJOVTestProjectResults results = FTasks.Run(aRunView);
    aRunView->AddEndMessage(results);
}
