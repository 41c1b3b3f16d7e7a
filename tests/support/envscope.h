#pragma once

// An environment variable set (or removed, for a null value) for one scope, and restored after.

#include <QByteArray>
#include <QtGlobal>

class TEnvScope
{
public:
    TEnvScope(const char *AName, const QByteArray &AValue)
        : FName(AName), FHad(qEnvironmentVariableIsSet(AName)), FOld(qgetenv(AName))
    {
        if (AValue.isNull())
            qunsetenv(AName);
        else
            qputenv(AName, AValue);
    }
    ~TEnvScope()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvScope(const TEnvScope &) = delete;
    TEnvScope &operator=(const TEnvScope &) = delete;

private:
    const char *FName;
    bool FHad;
    QByteArray FOld;
};
