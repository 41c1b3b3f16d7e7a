#pragma once

#include "claException.h"

// The one exception class of the database facade and of every back-end behind it.
JOV_DECLARE_EXCEPTION(EZQGeneralDBException, Exception);
// A commit whose answer never came (the connection dropped while it was under way): the server
// may have stored the changes or not, and the message says so.
JOV_DECLARE_EXCEPTION(EZQCommitUnanswered, EZQGeneralDBException);
