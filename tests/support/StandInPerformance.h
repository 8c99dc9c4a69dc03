// The stand-in's performance tables as the data tool builds them, for flights that measure them
// at their own mass.
#pragma once

#include "tools/perfdb/StandInPerformance.h"

namespace tavi::test {

using tools::StandInPerformance;
using tools::StandInProfile;

} // namespace tavi::test
