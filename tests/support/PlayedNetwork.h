#pragma once

#include "airframe/Electric.h"

namespace tavi::test {

// The electrical network as a test plays it: besides the buses, the test says whether the
// network and the cockpit's lamps have power.
class PlayedNetwork : public Electric {
public:
    void powerNetwork(bool on) { networkPowered_ = on; }
    void powerLamps(bool on) { annunciatorPower_ = on; }
};

} // namespace tavi::test
