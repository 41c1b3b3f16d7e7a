// A stand-in image-function library that offers only one operation, so that the binding can be
// seen to answer the failure value for every operation the library lacks.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t CalcAverageR(const uint8_t *,
                                                                       const void *)
{
    return 42;
}
