#include "claZQScriptDBParams.h"
