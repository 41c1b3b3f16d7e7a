#pragma once

#include "claObject.h"
#include "uJOVAdminScriptSQL.h"

#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QVariantList>

#include <functional>

class TADOConnection;
class TZQScriptParams;

// One line for the log pane: a message or an error, given as the position of its text in the
// language file's Strings list and the arguments that text is formatted with.
struct TJOVAdminScriptLogEntry
{
    bool Error = false;
    int TextIndex = -1;
    QString Typ; // the instruction kind that chose the text ("" for start and end lines)
    QVariantList Args;
};

// A script of JOVAdmin: kind label (selects the user placeholders), file name in the script
// folder, and the header the file must carry.
struct TJOVAdminScript
{
    QString Kind;
    QString FileName;
    QString HeaderName;
    QString HeaderVersion;
};

// Runs the catalogue's XML script files (db/<system>/*.xml beside the program) on an ADO
// connection, instruction by instruction, and reports every step as a log entry (OnLog). It holds
// no state between calls besides its settings and the run references, which the caller sets for one
// run.
//
// Script file: any root element with a child "header" ("name", "version": compared exactly) and a
// child "instructions" whose child elements are the instructions, run in document order; each has
// the attributes "name" (log label) and "typ" (selects the log texts) and a child "value" with one
// SQL statement. Comments between instructions are skipped.
//
// Placeholders: "::SCHEMA::" (every kind), "::USERNAME::" and "::PASSWORT::" (kinds "OWNER" and
// "DEFAULTUSER"). Names are checked and the password is quoted for the server
// (uJOVAdminScriptSQL.h); a value that cannot go in safely fails that instruction with the error
// text of its kind. In log labels a password shows as "***".
//
// Thread contract: main thread (the log pane processes window messages after each line).
class TJOVAdminScriptRunner : public TObject
{
public:
    // Log texts of the script runs (positions in Strings).
    static constexpr int TextScriptStart = 128;
    static constexpr int TextScriptEnd = 129;
    static constexpr int TextDefaultError = 160;

    // The fixed scripts of a create run and the delete script.
    static const TJOVAdminScript ScriptSchema;      // "SCHEMA", "jov_schema.xml"
    static const TJOVAdminScript ScriptUserOwner;   // "OWNER", "jov_user.xml"
    static const TJOVAdminScript ScriptUserDefault; // "DEFAULTUSER", "jov_user.xml"
    static const TJOVAdminScript ScriptOwner;       // "OWNER", "jov_owner.xml"
    static const TJOVAdminScript ScriptDefault;     // "DEFAULTUSER", "jov_default.xml"
    static const TJOVAdminScript ScriptDelete;      // "DELETE", "jov_delete.xml"
    // What a create run that failed part-way takes back of its own making: a user it created
    // (kinds as above, "jov_drop_user.xml") and the schema it created ("jov_drop_schema.xml";
    // not on Firebird, whose catalogue is a file).
    static const TJOVAdminScript ScriptDropUserOwner;   // "OWNER", "jov_drop_user.xml"
    static const TJOVAdminScript ScriptDropUserDefault; // "DEFAULTUSER", "jov_drop_user.xml"
    static const TJOVAdminScript ScriptDropSchema;      // "SCHEMA", "jov_drop_schema.xml"
    // The newest schema version: script n brings a schema from version n-1 to n.
    static constexpr int NewestVersion = 4;

    // Called with the runner and each log line.
    std::function<void(TObject *sender, const TJOVAdminScriptLogEntry &entry)> OnLog;

    // The protocol of the options (GEN.DBProtocol): selects the script sub-folder and the quoting.
    const QString &Protocol() const { return FProtocol; }
    void SetProtocol(const QString &value) { FProtocol = value; }
    // The folder that holds the sub-folders "mysql", "firebird", "oracle" (the program folder's
    // "db"); ends with a path delimiter or not.
    const QString &ScriptRoot() const { return FScriptRoot; }
    void SetScriptRoot(const QString &value) { FScriptRoot = value; }

    // Run references (not owned): a create or upgrade run sets the create parameters and clears the
    // delete parameters, a delete run the reverse; both are cleared when the run ends.
    TZQScriptParams *CreateParams() const { return FCreateParams; }
    void SetCreateParams(TZQScriptParams *value) { FCreateParams = value; }
    TZQScriptParams *DeleteParams() const { return FDeleteParams; }
    void SetDeleteParams(TZQScriptParams *value) { FDeleteParams = value; }

    // "firebird", "mysql", "oracle" by protocol; "" for every other protocol (no run possible).
    static QString GetScriptFolder(const QString &protocol);
    QString GetScriptFolder() const { return GetScriptFolder(FProtocol); }
    // ScriptRoot/<sub-folder>/; "" without a sub-folder.
    QString ScriptPath() const;
    // Version script n (1 to 4) or the delete script (-1); false for any other index.
    static bool GetVersionScript(int index, QString &kind, QString &headerVersion,
                                 QString &headerName, QString &fileName);
    static bool GetVersionScript(int index, TJOVAdminScript &script);

    // Runs one script file (a full path); true when it was found, its header matched and every
    // instruction succeeded. Every instruction runs, also after one has failed. A file that is no
    // well-formed XML raises EJOVAdminScriptFile (the run ends there, without the end line).
    bool ExecuteScript(const QString &kind, const QString &fileName, const QString &headerName,
                       const QString &headerVersion, TADOConnection &connection);
    // The same for a script of ScriptPath().
    bool ExecuteScript(const TJOVAdminScript &script, TADOConnection &connection);
    // Runs one instruction element; true on success. No exception leaves it.
    bool ExecuteScriptInstruction(const QString &kind, const QDomNode &instruction,
                                  TADOConnection &connection);
    static bool CheckScriptHeader(const QDomElement &header, const QString &headerName,
                                  const QString &headerVersion);

    // The statement text of kind with its placeholders filled for the server (carriage returns
    // removed; MySQL passwords quoted for a session with backslash escapes). Without run references
    // the result is empty. Raises EJOVAdminScriptValue for a value that cannot go in safely.
    QString ReplaceScriptPlaceholders(const QString &kind, const QString &text,
                                      bool backslashEscapes = true) const;
    // The same for a log label: names as they are, the password as "***"; never raises.
    QString ReplaceScriptPlaceholdersForLog(const QString &kind, const QString &text) const;

    // Message and error text positions of an instruction kind (the default row for any other kind;
    // -1 where the kind has no message).
    static void ScriptLogTexts(const QString &typ, int &message, int &error);
    void LogScriptMessage(const QString &typ, const QVariantList &args);
    void LogScriptError(const QString &typ, const QVariantList &args);
    // Two CR LF pairs, the detail and one CR LF pair: the log pane shows it on lines of its own.
    static QString DetailText(const QString &detail);

private:
    void Log(bool error, int textIndex, const QString &typ, const QVariantList &args);
    QString Replace(const QString &kind, const QString &text, bool forLog,
                    bool backslashEscapes) const;
    bool SessionBackslashEscapes(TADOConnection &connection) const;

    QString FProtocol;
    QString FScriptRoot;
    TZQScriptParams *FCreateParams = nullptr; // not owned
    TZQScriptParams *FDeleteParams = nullptr; // not owned
};
