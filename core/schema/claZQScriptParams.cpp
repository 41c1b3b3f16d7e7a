#include "claZQScriptParams.h"
