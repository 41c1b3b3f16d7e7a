#pragma once

// Pictures imported into a test catalogue the way the main program imports them.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"

#include <QStringList>

#include <vector>

namespace admintest {

// The image ids of AFiles imported into ACatalogue, in their order; empty on failure.
inline std::vector<int> Import(const testcat::TTestCatalogue &ACatalogue, const QStringList &AFiles)
{
    std::vector<int> ids;
    TJOVDLOptionen options;
    options.SetDBProtocol(ACatalogue.Protocol());
    options.SetDBDatabase(ACatalogue.DatabaseName());
    options.SetDBODBC(ACatalogue.ConnectionString());
    options.SetDBUser(QStringLiteral("admin-test"));
    options.SetClientIdent(QStringLiteral("admin test"));
    options.SetLoadImageSize(400);
    options.SetCompressionImage(80);
    options.SetLoadThumbSize(100);
    options.SetCompressionThumbnail(70);
    options.SetMetaConnectAktiv(false);
    TJOVDLWorkerThreadDB exec(&options);
    if (!exec.ConnectDB())
        return {};
    for (const QString &f : AFiles) {
        TJOVDLWorkerTaskDBAddImage task;
        task.SetFileName(f);
        if (exec.DoDBAddImage(&task) != 0)
            return {};
        ids.push_back(task.ImageID());
    }
    exec.DisConnectDB();
    return ids;
}

} // namespace admintest
