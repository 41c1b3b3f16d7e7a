/*
 * Links statements and their connection both ways: a statement enters its owner's set when built
 * and leaves it when destroyed, and a connection that goes first clears FOwner.
 */
#include "uDBDriver.h"

TDBStatement::TDBStatement(TDBDriverConnection *owner) : FOwner(owner)
{
    if (FOwner)
        FOwner->FStatements.insert(this);
}

TDBStatement::~TDBStatement()
{
    if (FOwner)
        FOwner->FStatements.erase(this);
}

TDBDriverConnection::~TDBDriverConnection()
{
    // Drivers disconnect in their own destructors; statements still alive only lose their owner.
    for (TDBStatement *s : FStatements)
        s->FOwner = nullptr;
}

void TDBDriverConnection::ReleaseStatements()
{
    // The loop runs over a local set, so FStatements is already empty while Release runs.
    const std::set<TDBStatement *> statements = std::move(FStatements);
    FStatements.clear();
    for (TDBStatement *s : statements) {
        s->Release();
        s->FOwner = nullptr;
    }
}

bool IsConnectionLostError(const QString &sqlState)
{
    return sqlState.startsWith(QLatin1String("08"));
}
