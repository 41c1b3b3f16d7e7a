#include "uAdminConnect.h"

#include "claADOException.h"
#include "claCancel.h"
#include "claJOVLanguage.h"
#include "claStringList.h"
#include "uJOVAdminUI.h"

#include <memory>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextConnecting = 227;
constexpr int kErrorLoginFailed = 22;
constexpr int kErrorSchemaList = 18;
constexpr int kErrorUserList = 19;
constexpr int kErrorVersion = 20;

QString Where(const QString &AHostName, const QString &ADatabase)
{
    if (AHostName.isEmpty())
        return ADatabase;
    return ADatabase.isEmpty() ? AHostName : AHostName + QLatin1Char(':') + ADatabase;
}

// The server refused a read because the login lacks the right to it (and not, say, because the
// connection broke): MariaDB's "command denied" errors, Oracle's missing view or privilege.
bool IsRightRefused(const std::exception &AError)
{
    const auto *error = dynamic_cast<const EDatabaseError *>(&AError);
    if (!error)
        return false;
    switch (error->NativeError()) {
    case 1044: // MariaDB: access denied to a database
    case 1142: // MariaDB: command denied on a table
    case 1143: // MariaDB: command denied on a column
    case 1227: // MariaDB: a privilege is needed
    case 942:  // Oracle: table or view does not exist (dba_users unseen)
    case 1031: // Oracle: insufficient privileges
        return true;
    default:
        return false;
    }
}

} // namespace

void TAdminLoginReads::Run(TJOVAdminDataModul &AModul)
{
    if (ReadSchemas) {
        TStringList items;
        Failures << TryAdminRead(kErrorSchemaList, [&] { AModul.GetSchemas(&items); });
        Schemas = items.ToQStringList();
    }
    if (ReadUsers) {
        TStringList items;
        try {
            AModul.GetUsers(&items);
            UsersRead = true;
        } catch (const std::exception &e) {
            UsersDenied = IsRightRefused(e);
            if (!UsersDenied)
                Failures << AdminErrorText(kErrorUserList,
                                           {QStringLiteral("\n\n") + ExceptionMessage(e)});
        }
        Users = items.ToQStringList();
    }
    if (!VersionOf.isEmpty())
        Failures << TryAdminRead(kErrorVersion,
                                 [&] { Version = AModul.GetSchemaVersion(VersionOf); });
    Failures.removeAll(QString());
}

TAdminConnect::TAdminConnect(TJOVAdminDataModul *AModul) : FModul(AModul) {}

TAdminConnect::~TAdminConnect()
{
    Finish();
}

QString TAdminConnect::ConnectingText(const QString &AHostName, const QString &ADatabase)
{
    return AdminFormat(JOVText(GlobalLanguage, kTextConnecting), {Where(AHostName, ADatabase)});
}

void TAdminConnect::Start(TJOVAdminLogin AWhich, const QString &AHostName, const QString &ADatabase,
                          const QString &AUserName, const QString &APasswort, TDone ADone,
                          std::shared_ptr<TAdminLoginReads> AReads)
{
    FWhich = AWhich;
    FUnanswered = true;
    FReading = false;
    FModul->PrepareLogin(AWhich, APasswort);
    FModul->LogMessage(kTextConnecting, {Where(AHostName, ADatabase)});
    // Written on the login's thread before its answer is posted, read after it on this one.
    auto reason = std::make_shared<QString>();
    TJOVAdminDataModul *modul = FModul;
    FLogin.Start(
        [modul, AWhich, AHostName, ADatabase, AUserName, APasswort, reason,
         reads = std::move(AReads)] {
            if (!modul->OpenLogin(AWhich, AHostName, ADatabase, AUserName, APasswort, *reason))
                return 3;
            if (reads)
                reads->Run(*modul);
            return 0;
        },
        [this, AUserName, reason, done = std::move(ADone)](const TCatalogueLogin::TResult &r) {
            Answered(r, AUserName, reason->isEmpty() ? r.Reason : *reason, done);
        });
}

void TAdminConnect::Read(const std::shared_ptr<TAdminLoginReads> &AReads,
                         std::function<void()> ADone)
{
    TJOVAdminDataModul *modul = FModul;
    FLogin.Start(
        [modul, reads = AReads] {
            // Giving the read up ends the statement it waits for.
            TCancelLink link([modul] { modul->AdminCon().Abort(); });
            if (link.Join())
                return 3;
            reads->Run(*modul);
            return 0;
        },
        [this, reads = AReads, done = std::move(ADone)](const TCatalogueLogin::TResult &r) {
            FUnanswered = false;
            if (r.Cancelled) {
                FModul->DisConnectLogin(FWhich);
                return;
            }
            if (!r.Reason.isEmpty())
                reads->Failures << r.Reason;
            if (done)
                done();
        });
    FWhich = alAdmin;
    FUnanswered = true;
    FReading = true;
}

void TAdminConnect::Answered(const TCatalogueLogin::TResult &AResult, const QString &AUserName,
                             const QString &AReason, const TDone &ADone)
{
    FUnanswered = false;
    if (AResult.Cancelled) {
        FModul->DisConnectLogin(FWhich);
        return;
    }
    const bool ok = AResult.Code == 0;
    FModul->LogLogin(AUserName, ok, AReason);
    // The window takes its state up first, so that it does not show the connect behind the box.
    if (ADone)
        ADone(ok);
    if (!ok)
        ShowAdminError(
            kErrorLoginFailed,
            {AUserName, AReason.isEmpty() ? QString() : QStringLiteral("\n\n") + AReason});
}

void TAdminConnect::Cancel()
{
    FLogin.Cancel();
}

void TAdminConnect::Finish()
{
    FLogin.Finish();
    if (FUnanswered) {
        FUnanswered = false;
        FModul->DisConnectLogin(FWhich);
    }
}
