#pragma once

#include <cstdint>

// The kinds of task a test plan holds (their captions and categories: TJOVTestConfig).
enum TJOVTestProjectTasksItemTyp : int {
    ttNone = 0,
    ttInit = 1,
    ttDone = 2,
    ttImageCreate = 3,
    ttImageLoad = 4,
    ttDBConnect = 5,
    ttDBDisConnect = 6,
    ttWorkerAddImage = 7,
    ttWorkerDelImage = 8,
};

// The outcome of one task of a run.
enum TJOVTestProjectResult : int {
    tprSuccess = 0,
    tprParamError = 1,
    tprProgError = 2,       // the data layer recorded an exception
    tprUnexpectedResult = 3 // the actual result differs from the expected one
};

struct TJOVTestProjectResults
{
    std::int32_t CountSuccess = 0;
    std::int32_t CountParamErrors = 0;
    std::int32_t CountProgErrors = 0;
    std::int32_t CountUnexpectedResults = 0;
};
