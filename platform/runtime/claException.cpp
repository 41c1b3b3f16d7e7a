/*
 * Tells the system's own exceptions from others by dynamic_cast, and converts their texts between
 * QString and C strings.
 */
#include "claException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

const char *Exception::what() const noexcept
{
    // Converted on the first call and kept in the object, so the returned pointer outlives this
    // call.
    if (FWhat.empty())
        FWhat = FMessage.toStdString();
    return FWhat.c_str();
}

QString ExceptionClassName(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->ClassName();
    int status = 0;
    const char *mangled = typeid(e).name();
    // The demangled name is malloc memory, hence std::free.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

QString ExceptionMessage(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}
