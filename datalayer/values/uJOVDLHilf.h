#pragma once

// Small routines the data layer relies on for exact results: the system's CRC-32, the wildcard
// matcher of the title filter and the file-name criterion, and the test whether a remembered object
// is still alive. Thread contract: any thread.

#include "claObject.h"
#include "uZQCRC32.h"

#include <QString>

#include <cstdint>
#include <typeinfo>

// '*' matches any run, '?' one character; without case only the letters A-Z are folded. A '*' at
// the end needs at least one remaining character, and a '?' right behind a '*' meets only a literal
// '?'.
bool WildcardMatch(const QString &AText, const QString &APattern, bool ACaseSensitive = false);

// Objects whose liveness others must be able to ask about (list items a thumbnail request names)
// derive from this: they are registered while they live, each with a generation number that is
// never reused, so a new object at a freed object's address is not taken for the old one.
class TJOVDLLiveObject : public TObject
{
public:
    TJOVDLLiveObject();
    TJOVDLLiveObject(const TJOVDLLiveObject &other);
    TJOVDLLiveObject &operator=(const TJOVDLLiveObject &) { return *this; }
    ~TJOVDLLiveObject() override;

    std::uint64_t LiveGeneration() const { return FGeneration; }

private:
    std::uint64_t FGeneration;
};

// True when the object is alive and of exactly that class (a descendant does not count). Without a
// generation any live object at that address counts; with one, only the same object.
bool IsObjectOfClass(const std::type_info &AClass, const TJOVDLLiveObject *AObject,
                     std::uint64_t AGeneration = 0);
template <typename T>
bool IsObjectOfClass(const TJOVDLLiveObject *AObject, std::uint64_t AGeneration = 0)
{
    return IsObjectOfClass(typeid(T), AObject, AGeneration);
}
