/*
 * Turns catalogue images into export tasks for the worker. QueueExports filters the items, lets
 * MakeTask build each task with the number ParamValue picks for the size mode, and hands it on. No
 * image is read or scaled here, so the answer counts tasks queued, not files written.
 */
#include "uExport.h"

#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBExport.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claTrace.h"
#include "uGlobal.h"

namespace {
const char *const kModul = "JOVSystem.exe";
constexpr int kErrExportedMany = 38;
constexpr int kErrExportedOne = 39;
} // namespace

// Only the field belonging to the size mode counts: esmPercent with ValuePercent 50 and
// ValueFixLong 800 gives 50. The value is passed on unchecked, so a field still at its initial -1
// arrives as -1.
int TJOVExport::ParamValue(const TExportSettings &ASettings)
{
    switch (ASettings.SizeMode) {
    case esmFixLong:
        return ASettings.ValueFixLong;
    case esmFixShort:
        return ASettings.ValueFixShort;
    case esmPercent:
        return ASettings.ValuePercent;
    case esmNormal:
        break;
    }
    return -1;
}

std::unique_ptr<TJOVDLWorkerTaskDBExport>
TJOVExport::MakeTask(int AImageID, const QString &AIdentifier, const TExportSettings &ASettings)
{
    if (AImageID <= 0)
        return nullptr;
    auto task = std::make_unique<TJOVDLWorkerTaskDBExport>(AIdentifier);
    task->SetID(AImageID);
    task->SetPath(ASettings.Path);
    task->SetSizeMode(ASettings.SizeMode);
    task->SetResizeMode(ASettings.ResizeMode);
    task->SetParamValue(ParamValue(ASettings));
    return task;
}

int TJOVExport::QueueExports(TJOVDLWorker *AWorker, const TImageCommandItems &AItems,
                             bool AMarkedOnly, const TExportSettings &ASettings,
                             const TJOVLanguage *ALanguage)
{
    TTraceScope trace(kModul, "TJOVExport.QueueExports", ASettings.Path);
    int queued = 0;
    trace.Guard([&] {
        if (!AWorker)
            return;
        for (const TImageCommandItem &item : AItems) {
            if (AMarkedOnly && !item.Marked)
                continue;
            // An item whose ImageID is 0 or below yields no task and is not counted: the ids 5, 0
            // and 9 queue two.
            if (auto task = MakeTask(item.ImageID, item.Identifier, ASettings)) {
                AWorker->AddTask(std::move(task));
                ++queued;
            }
        }
        QString notice;
        if (ALanguage)
            notice = queued < 2 ? ALanguage->ErrorText(kErrExportedOne)
                                : FormatText(ALanguage->ErrorText(kErrExportedMany), {queued});
        TDialogs::MessageDlg(notice, TMsgDlgType::mtConfirmation, mbOK);
    });
    return queued;
}
