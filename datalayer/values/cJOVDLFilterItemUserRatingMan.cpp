#include "cJOVDLFilterItemUserRatingMan.h"
