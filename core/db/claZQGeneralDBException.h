#pragma once

#include "claException.h"

// The one exception class of the database facade and of every back-end behind it.
JOV_DECLARE_EXCEPTION(EZQGeneralDBException, Exception);
