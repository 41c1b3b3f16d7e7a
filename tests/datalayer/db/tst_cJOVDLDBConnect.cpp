// The catalogue object's connect step on real catalogues of the MariaDB server and of embedded
// Firebird files: every schema version the scripts make, a catalogue without version table or
// with an empty one, a protocol without system-table statement, and no options.

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLOptionen.h"
#include "catalogue_fixture.h"
#include "claException.h"
#include "claStringList.h"
#include "claZQGeneralDB.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using testcat::System;

namespace {

class CatalogueConnect : public testing::TestWithParam<System>
{
protected:
    void SetUp() override { JOV_MAKE_CATALOGUE(FCat, GetParam(), 1); }

    // A fresh catalogue object connected to the test catalogue; its result.
    int ConnectNew(const QString &AProtocol = QString())
    {
        FOptionen.SetDBProtocol(AProtocol.isEmpty() ? FCat->Protocol() : AProtocol);
        FOptionen.SetDBDatabase(FCat->DatabaseName());
        FDB = std::make_unique<TJOVDLDB>(&FOptionen);
        return FDB->Connect(FCat->Driver(), FCat->ConnectionString());
    }

    void Run(const QString &ASQL)
    {
        FDB.reset(); // Firebird refuses to drop a table another connection has used
        std::unique_ptr<TADOConnection> con = FCat->Connect();
        con->Execute(ASQL);
    }

    std::unique_ptr<testcat::TTestCatalogue> FCat;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLDB> FDB;
};

TEST_P(CatalogueConnect, AnswersByTheSchemaVersion)
{
    struct Case
    {
        const char *Name;
        std::function<void()> Prepare;
        QString Protocol;
        int Expected;
    };
    // One catalogue walks through the versions in place; the cases run in this order.
    const std::vector<Case> cases = {
        {"version 1", [] {}, {}, 2},
        {"version 2", [&] { ASSERT_TRUE(FCat->UpgradeTo(2)); }, {}, 2},
        {"version 3", [&] { ASSERT_TRUE(FCat->UpgradeTo(3)); }, {}, 2},
        {"version 4", [&] { ASSERT_TRUE(FCat->UpgradeTo(4)); }, {}, 0},
        {"protocol without system-table statement", [] {}, QStringLiteral("sqlite-3"), 1},
        {"empty version table", [&] { Run(QStringLiteral("DELETE FROM JOV_VERSION")); }, {}, 2},
        {"no version table", [&] { Run(QStringLiteral("DROP TABLE JOV_VERSION")); }, {}, 1},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.Name);
        FDB.reset();
        cs.Prepare();
        EXPECT_EQ(cs.Expected, ConnectNew(cs.Protocol));
        // The connection stays open whatever the version.
        EXPECT_TRUE(FDB->Connected());
        FDB->DisConnect();
        EXPECT_FALSE(FDB->Connected());
    }
}

TEST_P(CatalogueConnect, WithoutOptionsOrConnectionAnswersThree)
{
    TJOVDLDB none(nullptr);
    EXPECT_EQ(3, none.Connect(FCat->Driver(), FCat->ConnectionString()));
    EXPECT_FALSE(none.Connected());

    // The facade's refusal of a missing driver reaches the caller.
    FOptionen.SetDBProtocol(FCat->Protocol());
    TJOVDLDB noDriver(&FOptionen);
    EXPECT_THROW(noDriver.Connect(gdNone, FCat->ConnectionString()), Exception);

    // Readers of an unconnected catalogue answer their empty values without a statement.
    TJOVDLDB idle(&FOptionen);
    TStringList list;
    list.Add(QStringLiteral("stays?"));
    QString aktiv = QStringLiteral("untouched");
    EXPECT_FALSE(idle.Catalogs()->SelectUserNameList(&list, aktiv));
    EXPECT_EQ(QStringLiteral("untouched"), aktiv);
    EXPECT_FALSE(idle.Catalogs()->SelectKameraModelList(&list, QStringLiteral("|")));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(-1, idle.Catalogs()->SelectAlbumMetaID(1));
    EXPECT_EQ(-1, idle.Image()->SelectAverageLightness(1));
    EXPECT_EQ(0, idle.Image()->SelectMaxViewCount());
    EXPECT_EQ(QString(), idle.Image()->SelectOwner(1));
    EXPECT_FALSE(idle.Image()->UpdateViewCount(1));
    EXPECT_EQ(QString(), idle.Image()->ExportDBImage(1, QDir::tempPath()));
    EXPECT_EQ(-1, idle.Keywords()->SelectKeywordID(QStringLiteral("Haus")));
}

INSTANTIATE_TEST_SUITE_P(Systems, CatalogueConnect,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
