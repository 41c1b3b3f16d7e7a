#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of the system's own exceptions. Every exception carries a class name (shown in the exception
// window and written to the logs) and a message text.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)) {}

    const QString &Message() const { return FMessage; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override;

private:
    QString FMessage;
    mutable std::string FWhat;
};

#define JOV_DECLARE_EXCEPTION(Name, Base)                                                          \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        QString ClassName() const override { return QStringLiteral(#Name); }                       \
    }

JOV_DECLARE_EXCEPTION(EConvertError, Exception);
JOV_DECLARE_EXCEPTION(EInvalidOperation, Exception);
JOV_DECLARE_EXCEPTION(EInOutError, Exception);
JOV_DECLARE_EXCEPTION(EListError, Exception);
JOV_DECLARE_EXCEPTION(EOutOfResources, Exception);

// Class name and message of any caught exception: the system's own keep theirs, a standard library
// exception gives its demangled type name and what().
QString ExceptionClassName(const std::exception &e);
QString ExceptionMessage(const std::exception &e);
