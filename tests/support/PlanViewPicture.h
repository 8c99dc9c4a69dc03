#pragma once

#include "core/Aircraft.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "navdata/FlatEarth.h"
#include "platform/gfx/Surface.h"
#include "support/MfdKeys.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"

#include <optional>

namespace tavi::test {

// The left MFD's plan view, north up at 10 nm, as the crew sees it at one moment, centred where
// the FMS puts the aircraft then; later the path's white ink is looked for where the aircraft
// flew.
class PlanViewPicture {
public:
    // True when the plan view was drawn.
    bool take(Aircraft& aircraft, double latitude, double longitude) {
        Mfd& mfd = *static_cast<Mfd*>(aircraft.display(kMfdLeft));
        selectPlanView(mfd, true);
        selectRange(mfd, 1);
        if (mfd.range() != 10 || !drawScreen(mfd, kMfdLeft, surface)) {
            return false;
        }
        centre.emplace(latitude, longitude);
        return true;
    }
    bool taken() const { return centre.has_value(); }
    // White pixels within a third of a mile of the place: 11 units a mile from the plan view's
    // centre; east and north give the place's offset from the centre in nm.
    int whiteNear(double latitude, double longitude, double& east, double& north) const {
        centre->eastNorthTo(latitude, longitude, east, north);
        return inkCount(surface, Mfd::kLineWhite, 200.0 + 11.0 * east - 4.0,
                        130.0 - 11.0 * north - 4.0, 8.0, 8.0);
    }

private:
    platform::gfx::Surface surface{400, 476};
    std::optional<FlatEarth> centre;
};

} // namespace tavi::test
