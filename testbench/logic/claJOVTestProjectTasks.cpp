/*
 * Keeps a plan's steps as owned task objects and runs them as one sequence: the initialisation
 * step, the tasks in list order, then the clean-up step. Tasks enter through AddItem, called
 * directly or by LoadFromXML, and each gets a pointer to the one test area, where later tasks look
 * up what earlier ones made. A single table ties XML element names to task kinds for both saving
 * and loading. Run asks OnTaskStart ahead of each task and tallies the results by kind.
 */
#include "claJOVTestProjectTasks.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

struct TElementKind
{
    const char *Element;
    TJOVTestProjectTasksItemTyp Typ;
};

// A kind missing from this table is neither written nor recognised. ttImageLoad has an entry
// although AddItem gives it the plain base task, which keeps its name across a save and a load and
// does nothing when run.
const TElementKind kElements[] = {
    {"taskimagecreate", ttImageCreate},       {"taskimageload", ttImageLoad},
    {"taskdbconnect", ttDBConnect},           {"taskdbdisconnect", ttDBDisConnect},
    {"taskworkeraddimage", ttWorkerAddImage}, {"taskworkerdelimage", ttWorkerDelImage}};

QString ElementName(TJOVTestProjectTasksItemTyp aTyp)
{
    for (const TElementKind &k : kElements)
        if (k.Typ == aTyp)
            return QLatin1String(k.Element);
    return QString();
}

} // namespace

// Taking the address of FTestarea here relies on its being declared, and so built, before FInit
// and FDone.
TJOVTestProjectTasks::TJOVTestProjectTasks()
    : FInit(std::make_unique<TJOVTestProjectTasksItemAreaInit>(&FTestarea)),
      FDone(std::make_unique<TJOVTestProjectTasksItemAreaDone>(&FTestarea))
{
    FInit->SetTyp(ttInit);
    FInit->SetIndex(1);
    FDone->SetTyp(ttDone);
}

TJOVTestProjectTasks::~TJOVTestProjectTasks()
{
    // Clear gives the last-first order that the vector's own destructor does not promise, and
    // FTestarea still exists for the task destructors that use it.
    Clear();
}

TJOVTestProjectTasksItem *TJOVTestProjectTasks::AddItem(TJOVTestProjectTasksItemTyp aTyp)
{
    std::unique_ptr<TJOVTestProjectTasksItem> item;
    switch (aTyp) {
    case ttDBConnect:
        item = std::make_unique<TJOVTestProjectTasksItemConnectDB>(&FTestarea);
        break;
    case ttDBDisConnect:
        item = std::make_unique<TJOVTestProjectTasksItemDisConnectDB>(&FTestarea);
        break;
    case ttImageCreate:
        item = std::make_unique<TJOVTestProjectTasksItemHelpImageCreate>(&FTestarea);
        break;
    case ttWorkerAddImage:
        item = std::make_unique<TJOVTestProjectTasksItemWorkerAddImage>(&FTestarea);
        break;
    case ttWorkerDelImage:
        item = std::make_unique<TJOVTestProjectTasksItemWorkerDelImage>(&FTestarea);
        break;
    case ttInit:
        item = std::make_unique<TJOVTestProjectTasksItemAreaInit>(&FTestarea);
        break;
    case ttDone:
        item = std::make_unique<TJOVTestProjectTasksItemAreaDone>(&FTestarea);
        break;
    default:
        item = std::make_unique<TJOVTestProjectTasksItem>(&FTestarea);
        break;
    }
    // Init holds index 1, so the first task (count 0) becomes 2 with the name "Task2", the next
    // one 3 with "Task3". After Clear the numbers start at 2 again.
    const int index = GetTaskCount() + 2;
    item->SetIndex(index);
    item->SetTyp(aTyp);
    item->SetName(QStringLiteral("Task") + QString::number(index));
    FTasks.push_back(std::move(item));
    if (OnChanged)
        OnChanged();
    return FTasks.back().get();
}

TJOVTestProjectTasksItem *TJOVTestProjectTasks::GetTask(int aIndex) const
{
    if (aIndex < 0 || aIndex >= GetTaskCount())
        return nullptr;
    return FTasks[std::size_t(aIndex)].get();
}

void TJOVTestProjectTasks::Clear()
{
    while (!FTasks.empty())
        FTasks.pop_back();
}

void TJOVTestProjectTasks::SaveToXML(QDomElement &aNode) const
{
    if (aNode.isNull())
        return;
    QDomDocument doc = aNode.ownerDocument();
    // Both frame elements are written empty and ahead of the tasks; their position does not set
    // the running order, as loading looks them up by name.
    aNode.appendChild(doc.createElement(QStringLiteral("taskinit")));
    aNode.appendChild(doc.createElement(QStringLiteral("taskdone")));
    for (const auto &task : FTasks) {
        const QString name = ElementName(task->Typ());
        if (name.isEmpty())
            continue; // a kind without an element cannot be read back
        QDomElement element = doc.createElement(name);
        task->SaveToXML(element);
        aNode.appendChild(element);
    }
}

void TJOVTestProjectTasks::LoadFromXML(const QDomElement &aNode)
{
    if (aNode.isNull())
        return;
    FInit->LoadFromXML(aNode.firstChildElement(QStringLiteral("taskinit")));
    FDone->LoadFromXML(aNode.firstChildElement(QStringLiteral("taskdone")));
    // Nothing is cleared first, so loading into a filled list appends. The two frame elements are
    // also visited here but match no table entry.
    for (QDomElement e = aNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        for (const TElementKind &k : kElements) {
            if (e.tagName() == QLatin1String(k.Element)) {
                // AddItem has already given the default name, which stays when the element has no
                // "Name" child.
                AddItem(k.Typ)->LoadFromXML(e);
                break;
            }
        }
    }
}

TJOVTestProjectResults TJOVTestProjectTasks::Run(TJOVTestRunReport *aRunView)
{
    TJOVTestProjectResults results;
    FInit->Run(aRunView);
    for (std::size_t i = 0; i < FTasks.size(); ++i) {
        if (OnTaskStart && !OnTaskStart(*FTasks[i]))
            break;
        const TJOVTestProjectResult r = FTasks[i]->Run(aRunView);
        switch (r) {
        case tprSuccess:
            ++results.CountSuccess;
            break;
        case tprParamError:
            ++results.CountParamErrors;
            break;
        case tprProgError:
            ++results.CountProgErrors;
            break;
        case tprUnexpectedResult:
            ++results.CountUnexpectedResults;
            break;
        }
    }
    // Reached after a stop by OnTaskStart as well, so the images made so far are still removed.
    // The results of Init and Done are not counted.
    FDone->Run(aRunView);
    return results;
}
