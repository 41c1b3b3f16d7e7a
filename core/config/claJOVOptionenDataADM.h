#pragma once

#include "claJOVOptionenData.h"

// The administration tool's option set: it has no settings of its own; its file is JOVAdmin.ini.
class TJOVOptionenDataADM : public TJOVOptionenData
{
};
