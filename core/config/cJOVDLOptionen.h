#pragma once

#include "claJOVOptionenData.h"
#include "uZQGeneralDBDriver.h"

#include <QString>

#include <atomic>

// The one settings record of the data layer. The root component owns it; the main window fills it
// through TJOVOptionen::SetDLOptionen before any query, worker or thread starts.
//
// Thread contract: everything is written on the main thread before the data layer's threads start
// and only read afterwards, except MetaConnectAktiv and ViewCountMax, which the main thread changes
// while the threads run; those two may be read from any thread.
class TJOVDLOptionen : public TObject
{
    JOV_OPTION(int, LoadImageSize, 0)
    JOV_OPTION(int, LoadThumbSize, 0)
    JOV_OPTION(int, CompressionImage, 0)
    JOV_OPTION(int, CompressionThumbnail, 0)
    JOV_OPTION(int, ViewDuration, 0)
    JOV_OPTION(QString, DBProtocol, QString())
    JOV_OPTION(QString, DBDatabase, QString())
    JOV_OPTION(QString, DBHostName, QString())
    JOV_OPTION(QString, DBUser, QString())
    JOV_OPTION(QString, DBPassword, QString())
    JOV_OPTION(QString, DBODBC, QString())
    JOV_OPTION(int, FIWidth, 0)
    JOV_OPTION(int, FIThumbWidth, 0)
    JOV_OPTION(int, FIThumbHeight, 0)
    JOV_OPTION(double, MetaHistogramCutMin, 0.0)
    JOV_OPTION(double, MetaHistogramCutMax, 0.0)
    JOV_OPTION(QString, ClientIdent, QString())
    JOV_OPTION(QString, SQLiteDBFile, QString())
    // Captions of the fixed nodes of the navigation trees (language texts 187 to 194).
    JOV_OPTION(QString, LangAufnahmeDatum, QString())
    JOV_OPTION(QString, LangNoFotoAlbum, QString())
    JOV_OPTION(QString, LangFotoAlbum, QString())
    JOV_OPTION(QString, LangNoFotoKeywordKat, QString())
    JOV_OPTION(QString, LangKeywordKategorie, QString())
    JOV_OPTION(QString, LangEigeneDateien, QString())
    JOV_OPTION(QString, LangArbeitsplatz, QString())
    JOV_OPTION(QString, LangNetzwerkumgebnung, QString())

public:
    TJOVDLOptionen() = default;

    // New images are assigned to meta albums on import.
    bool MetaConnectAktiv() const { return FMetaConnectAktiv.load(); }
    void SetMetaConnectAktiv(bool value) { FMetaConnectAktiv.store(value); }
    // Highest view count of any catalogue image, the reference of the automatic rating; 0 until
    // it has been read.
    int ViewCountMax() const { return FViewCountMax.load(); }
    void SetViewCountMax(int value) { FViewCountMax.store(value); }

    // The connection string: DBODBC with the first occurrence of "::SERVER::", "::DATABASE::",
    // "::USER::" and "::PASSWORD::" (case-sensitive) replaced by DBHostName, DBDatabase, DBUser and
    // DBPassword. The template is read once; a value is never searched for placeholders again, so a
    // host typed as "::PASSWORD::" stays that text. A value that would change the string's
    // structure (";", "{", "}", blanks at its ends) is quoted the ODBC way: the attribute value in
    // braces with "}" doubled; inside a value the template already braces, only "}" is doubled.
    // The joined form "::SERVER:::::DATABASE::" ("host:database", the Firebird attach string)
    // without a host is the database alone: a file opened with this computer's own engine.
    // An attribute "SERVER=::SERVER::" (a MariaDB server) takes the host as "host:port" or
    // "[IPv6 address]:port": the host goes into SERVER and the port into a PORT attribute right
    // after it, which replaces a PORT of the template.
    QString FormatODBC() const;
    // Splits "host:port", "[address]:port" or "[address]" into host and port (digits, 1 to
    // 65535; empty for none). False, with the whole text as host, for anything else: a host
    // alone, an IPv6 address without brackets, a port that is no port.
    static bool SplitHostPort(const QString &AServer, QString &AHost, QString &APort);
    // The facade's driver of DBProtocol: gdADO for the eight server protocols, gdWebDB for
    // "jov-web-db", gdNone otherwise (exact, case-sensitive names). Never gdSQLite.
    TZQGeneralDBDriver DBDriver() const;

private:
    std::atomic<bool> FMetaConnectAktiv{true};
    std::atomic<int> FViewCountMax{0};
};
