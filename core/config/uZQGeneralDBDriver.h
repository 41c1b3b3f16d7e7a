#pragma once

// The back-end a database facade talks through. The facade's header owns this enumeration; the
// settings record of the data layer names it without linking the facade. Where the facade's header
// is reachable it is used, so that a unit that sees both has one definition; otherwise the same
// definition, token for token, stands here.
#if __has_include("claZQGeneralDB.h")
#include "claZQGeneralDB.h"
#else
enum TZQGeneralDBDriver { gdNone, gdADO, gdSQLite, gdWebDB };
#endif
