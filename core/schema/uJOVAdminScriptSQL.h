#pragma once

#include "claException.h"

#include <QString>

// How the values of a run reach the data definition of the script files. DDL takes no bound
// parameters (CREATE USER, GRANT and CREATE DATABASE name their objects in the text), so the values
// are checked or quoted here before they go into a statement:
// - schema and user names must be plain names (IsScriptIdentifier) and are refused otherwise;
// - a password becomes one complete string literal of the database system (QuoteScriptPassword),
//   so the scripts write ::PASSWORT:: without quotes around it.

JOV_DECLARE_EXCEPTION(EJOVAdminScriptValue, Exception);
JOV_DECLARE_EXCEPTION(EJOVAdminScriptFile, Exception);

enum TJOVAdminDBSystem { asNone, asMySQL, asFirebird, asOracle };

// The database system of a protocol name ("mysql-5", "firebird-2", "oracle-11g_client", ...);
// asNone for the web back-end and every other name. Exact, case-sensitive comparison.
TJOVAdminDBSystem ScriptDBSystem(const QString &protocol);

// Letters A-Z/a-z, digits and underscores, beginning with a letter, at most 64 characters: a name
// that every one of the three systems takes unquoted and that cannot end a literal, a quoted name
// or a statement, nor climb out of a folder when it becomes part of a file name.
bool IsScriptIdentifier(const QString &name);

// The password as a literal of the system, quotes included:
// - MySQL: '...' with ' doubled and, while the session treats backslashes as escapes
//   (backslashEscapes, i.e. NO_BACKSLASH_ESCAPES is off), \ doubled;
// - Firebird and any other system: '...' with ' doubled;
// - Oracle: "..." (a password there is a quoted name); a password holding " is refused.
// A password holding a NUL character is refused everywhere. Raises EJOVAdminScriptValue.
QString QuoteScriptPassword(TJOVAdminDBSystem system, const QString &password,
                            bool backslashEscapes = true);
