#pragma once

// The back-end a database facade talks through. Here rather than with the facade, so that the
// data-layer settings can name it without linking the database code.
enum TZQGeneralDBDriver { gdNone, gdADO, gdSQLite, gdWebDB };
