#include "cJOVDLFilterItemCalcRatingAuto.h"
