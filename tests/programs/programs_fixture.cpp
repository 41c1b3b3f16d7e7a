// The screen, the window manager and the account, set up once for every case of the group.

#include "programs_fixture.h"

namespace programs {

int gCases = 0;

TDeskEnvironment *const gDesk =
    static_cast<TDeskEnvironment *>(::testing::AddGlobalTestEnvironment(new TDeskEnvironment));

} // namespace programs
