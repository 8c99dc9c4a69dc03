#pragma once

#include "core/Aircraft.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "navdata/FlatEarth.h"
#include "platform/gfx/Surface.h"
#include "support/MfdKeys.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {

// The left MFD's plan view, north up at 10 nm, as the crew sees it as a turn begins, centred where
// the FMS puts the aircraft then; the places the aircraft then turns through are kept, and the
// path's white ink is looked for there.
class PlanViewPicture {
public:
    // Once a frame with the heading's turn so far (degrees): the picture is taken on the first
    // call, and the aircraft's place kept each `step` degrees round, three times.
    void follow(Aircraft& aircraft, double fmsLatitude, double fmsLongitude, double latitude,
                double longitude, double turned, double step) {
        if (!centre) {
            Mfd& mfd = *static_cast<Mfd*>(aircraft.display(kMfdLeft));
            selectPlanView(mfd, true);
            selectRange(mfd, 1);
            ASSERT_EQ(mfd.range(), 10);
            ASSERT_TRUE(drawScreen(mfd, kMfdLeft, surface));
            centre.emplace(fmsLatitude, fmsLongitude);
            stepDegrees = step;
        }
        if (turned >= step * static_cast<double>(places.size() + 1) && places.size() < 3) {
            places.push_back({latitude, longitude});
        }
    }
    // Each kept place shows the path's white within a third of a mile: 11 units a mile from the
    // plan view's centre.
    void expectTheTurnDrawn(const std::string& centreName) const {
        ASSERT_TRUE(centre);
        ASSERT_EQ(places.size(), 3u);
        for (std::size_t k = 0; k < places.size(); ++k) {
            double east = 0.0;
            double north = 0.0;
            centre->eastNorthTo(places[k][0], places[k][1], east, north);
            EXPECT_GT(inkCount(surface, Mfd::kLineWhite, 200.0 + 11.0 * east - 4.0,
                               130.0 - 11.0 * north - 4.0, 8.0, 8.0),
                      0)
                << stepDegrees * static_cast<double>(k + 1) << " degrees round, " << east
                << " nm east, " << north << " nm north of " << centreName;
        }
    }

private:
    platform::gfx::Surface surface{400, 476};
    std::optional<FlatEarth> centre;
    double stepDegrees = 0.0;
    std::vector<std::array<double, 2>> places;
};

} // namespace tavi::test
