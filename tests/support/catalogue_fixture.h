#pragma once

// Fresh catalogues for the tests of every layer above the database: built from the project's own
// script files (data/db/<system>/) through JOVAdmin's script runner, on the private MariaDB server
// (a scratch database jovtest_c..., which the test user may create) or in a Firebird file of a
// temporary folder opened with the embedded engine, and dropped again when the object goes.
//
//     std::unique_ptr<testcat::TTestCatalogue> cat;
//     JOV_MAKE_CATALOGUE(cat, testcat::System::MariaDB, 4);   // fails or skips the test itself
//     TZQGeneralDB db;
//     db.SetDriver(cat->Driver());
//     db.Connect(cat->ConnectionString());
//
// Building one takes about 1.5 s on MariaDB, 2 s on Firebird: share one per test suite where the
// tests can live with each other's rows. On Firebird the first catalogue of a version in a process
// is built through the runner and kept as a template; later ones of that version are copies of its
// file (a few milliseconds).

#include "claADOConnection.h"
#include "claJOVAdminScriptRunner.h"
#include "uZQGeneralDBDriver.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace testcat {

enum class System { MariaDB, Firebird };

const char *SystemName(System system);

class TTestCatalogue
{
public:
    // Builds a catalogue of schema version 1 to 4 (the create run: schema script, then the version
    // scripts up to version, the version row after each). nullptr on failure with *error holding
    // the reason and the runner's error lines; *skip is set instead when the MariaDB server is
    // absent and JOV_ALLOW_NO_SERVER=1.
    static std::unique_ptr<TTestCatalogue> Create(System system, int version, QString *error,
                                                  bool *skip = nullptr);
    ~TTestCatalogue();

    System Layer() const { return FSystem; }
    // "mysql-5" or "firebird-2": the protocol the data layer would be configured with.
    QString Protocol() const;
    // For TZQGeneralDB (Driver() = gdADO) and TADOConnection.
    QString ConnectionString() const { return FConnectionString; }
    TZQGeneralDBDriver Driver() const { return gdADO; }
    // The scratch database's name (MariaDB) or the database file (Firebird).
    QString DatabaseName() const;
    // The schema name the runs used (MariaDB: the database name; Firebird: the file's base name).
    QString Schema() const { return FSchema; }

    // A new connection to the catalogue, open.
    std::unique_ptr<TADOConnection> Connect() const;
    // JOV_VERSION's majordb as JOVAdmin reads it (-1 without version table).
    int SchemaVersion() const;
    // The upgrade run: the version scripts above the current version up to version, the version row
    // after each; false (and *error) when a script failed.
    bool UpgradeTo(int version, QString *error = nullptr);

    // Everything the runner logged, and its error lines as text.
    const std::vector<TJOVAdminScriptLogEntry> &Log() const { return FLog; }
    QStringList ErrorLines() const;

    // The scripts' folder: data/db of the source tree (JOV_SOURCE_DIR), else db of the program
    // folder.
    static QString ScriptRoot();
    // The server administrator's connection for runs that create users (MariaDB: root through the
    // server's socket, or JOV_MARIADB_ADMIN_ODBC); empty when it cannot log in.
    static QString MariaDBAdminConnectionString();

private:
    TTestCatalogue() = default;
    bool Build(int version, QString *error);
    bool RunVersions(int from, int to, QString *error);
    void Drop();

    System FSystem = System::MariaDB;
    QString FSchema;
    QString FAdminConnectionString; // MariaDB: the test user without the scratch database
    QString FConnectionString;
    std::unique_ptr<QTemporaryDir> FFolder; // Firebird
    bool FCreated = false;
    std::vector<TJOVAdminScriptLogEntry> FLog;
};

} // namespace testcat

// Builds the catalogue into ptr (a std::unique_ptr<testcat::TTestCatalogue>) or ends the test: a
// skip without server when that is allowed, a failure otherwise.
#define JOV_MAKE_CATALOGUE(ptr, system, version)                                                   \
    do {                                                                                           \
        QString jovCatError_;                                                                      \
        bool jovCatSkip_ = false;                                                                  \
        ptr = testcat::TTestCatalogue::Create(system, version, &jovCatError_, &jovCatSkip_);       \
        if (jovCatSkip_)                                                                           \
            GTEST_SKIP() << "no MariaDB server (JOV_ALLOW_NO_SERVER=1)";                           \
        ASSERT_TRUE(ptr) << jovCatError_.toStdString();                                            \
    } while (0)

namespace testcat {

// Base of a suite that runs over the systems and shares one catalogue per system between its tests
// (they see each other's rows); the catalogues are dropped when the suite ends. A SetUp takes its
// catalogue with JOV_SHARED_CATALOGUE.
class TSharedCatalogueSuite : public testing::TestWithParam<System>
{
protected:
    static void TearDownTestSuite() { Catalogues().clear(); }
    static std::map<System, std::unique_ptr<TTestCatalogue>> &Catalogues()
    {
        static std::map<System, std::unique_ptr<TTestCatalogue>> catalogues;
        return catalogues;
    }
};

} // namespace testcat

// Points cat (a testcat::TTestCatalogue *) at the suite's catalogue of GetParam()'s system, built
// at the given version on first use, or ends the test as JOV_MAKE_CATALOGUE does.
#define JOV_SHARED_CATALOGUE(cat, version)                                                         \
    do {                                                                                           \
        auto &jovCatSlot_ = Catalogues()[GetParam()];                                              \
        if (!jovCatSlot_)                                                                          \
            JOV_MAKE_CATALOGUE(jovCatSlot_, GetParam(), version);                                  \
        cat = jovCatSlot_.get();                                                                   \
    } while (0)

namespace testcat {

// A suite sharing one catalogue per system as TSharedCatalogueSuite does, together with what it
// keeps beside it (TShared: its rows, connections, options), made once per system by
// TShared::Setup(catalogue) (which may end the test with ASSERT_*) and dropped before the
// catalogues when the suite ends. A SetUp takes it with JOV_SHARED_SEEDED_CATALOGUE.
template <typename TShared> class TSharedSeededSuite : public TSharedCatalogueSuite
{
protected:
    static void TearDownTestSuite()
    {
        Seeds().clear();
        TSharedCatalogueSuite::TearDownTestSuite();
    }
    static std::map<System, std::unique_ptr<TShared>> &Seeds()
    {
        static std::map<System, std::unique_ptr<TShared>> seeds;
        return seeds;
    }
};

} // namespace testcat

// Points shared (a TShared *) at the suite's state for GetParam()'s system, building the catalogue
// at the given version and setting the state up on first use, or ends the test.
#define JOV_SHARED_SEEDED_CATALOGUE(shared, version)                                               \
    do {                                                                                           \
        testcat::TTestCatalogue *jovSeedCat_ = nullptr;                                            \
        JOV_SHARED_CATALOGUE(jovSeedCat_, version);                                                \
        auto &jovSeedSlot_ = Seeds()[GetParam()];                                                  \
        if (!jovSeedSlot_) {                                                                       \
            auto jovFresh_ =                                                                       \
                std::make_unique<typename std::decay_t<decltype(jovSeedSlot_)>::element_type>();   \
            jovFresh_->Setup(jovSeedCat_);                                                         \
            ASSERT_FALSE(HasFatalFailure()) << "setting up the shared catalogue failed";           \
            jovSeedSlot_ = std::move(jovFresh_);                                                   \
        }                                                                                          \
        shared = jovSeedSlot_.get();                                                               \
    } while (0)
