#pragma once

#include <QString>

#include <functional>

class QObject;
class TComboBox;
class TJOVDLDBCatalogs;
class TJOVDLQuery;

// Reads on the catalogue query's read thread, so that a control never waits for the server. ADone
// runs on the main thread once the read went through, unless ARow went meanwhile; without a
// connected catalogue query nothing is read. AModule and AName name ADone in the trace.
void JOVReadCatalogue(TJOVDLQuery *AQuery, QObject *ARow, const QString &AModule,
                      const QString &AName, std::function<void(TJOVDLDBCatalogs *ACatalogs)> ARead,
                      std::function<void()> ADone);

// Fills ABox, a child of ARow, with the catalogue's user names in the background. A name read or
// chosen meanwhile stays, also one the list lacks; otherwise the name of the user logged in is
// proposed.
void JOVReadUserNames(TJOVDLQuery *AQuery, QObject *ARow, TComboBox *ABox, const QString &AModule,
                      const QString &AName);

// Chooses AName in ABox exactly as it is spelt (none for an empty name). A name the list lacks,
// because the list has not arrived yet or its user has gone, joins the list, so that a stored name
// is shown and written back unchanged.
void JOVChooseUserName(TComboBox *ABox, const QString &AName);
