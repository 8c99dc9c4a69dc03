#pragma once

#include "airframe/Electric.h"

#include <cstddef>
#include <initializer_list>

namespace tavi::test {

// The electrical network as a test plays it: besides the buses, the test says whether the
// network and the cockpit's lamps have power.
class PlayedNetwork : public Electric {
public:
    void powerNetwork(bool on) { networkPowered_ = on; }
    void powerLamps(bool on) { annunciatorPower_ = on; }
    // Powers these buses and no other.
    void power(std::initializer_list<int> powered) {
        for (PowerBus& bus : buses) {
            bus.powered = false;
        }
        for (int bus : powered) {
            buses[static_cast<std::size_t>(bus)].powered = true;
        }
    }
};

// The electrical network with its buses as the test powers them: its own frames leave them
// alone.
class HeldNetwork : public PlayedNetwork {
public:
    void update(Aircraft&) override {}
};

} // namespace tavi::test
