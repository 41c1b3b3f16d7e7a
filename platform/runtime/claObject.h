#pragma once

// Root of the classes whose objects are kept in lists that own them, handed over between threads or
// freed later through PostFree: only the virtual destructor matters, so that an owner can free an
// object without knowing its class.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = default;
    TObject &operator=(const TObject &) = default;
    virtual ~TObject() = default;
};
