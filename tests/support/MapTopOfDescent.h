// The top-of-descent mark of the MFD's map, watched through the cruise as the crew sees it: every
// frame the mark is read where the map takes it (the active plan's computed points named "TOD",
// from the active leg on), and every half minute the left MFD's plan view is drawn and the
// diamond looked for in its ink there. Once VNAV begins the descent, every mark read is measured
// against the aircraft's place then: the crew who flies to the mark finds the descent begun there.
#pragma once

#include "core/Aircraft.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/FlatEarth.h"
#include "navdata/GcNav.h"
#include "platform/gfx/Surface.h"
#include "support/MfdKeys.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tavi::test {

class MapTopOfDescentWatch {
public:
    // Nautical miles a mark may lie from where the descent then begins: VNAV's own allowance for
    // a descent begun off its top.
    static constexpr double kAllowanceNm = 1.0;

    // The mark the map draws now, if any.
    static std::optional<std::array<double, 2>> markDrawn() {
        const FlightPlan& plan = activeFlightPlan;
        for (std::size_t i = plan.activeLeg; i < plan.legCount(); ++i) {
            if (!plan.legs[i].isFixLeg()) {
                continue;
            }
            for (const PilotPoint& point : plan.plannedMarkers(i)) {
                if (point.ident == "TOD") {
                    return std::array<double, 2>{point.latitude, point.longitude};
                }
            }
        }
        return std::nullopt;
    }

    // Once a frame of the cruise, before the descent begins: the simulator's seconds.
    void observe(Aircraft& aircraft, const Fms& fms, double now) {
        const std::optional<std::array<double, 2>> mark = markDrawn();
        if (!mark) {
            ++framesWithoutMark;
            return;
        }
        marks.push_back(*mark);
        if (now - lastPicture >= kPictureSeconds) {
            lastPicture = now;
            lookForTheDiamond(aircraft, fms, *mark);
        }
    }

    // Once, where the aircraft is as VNAV begins the descent: the farthest a mark read lay from
    // there (nm).
    double farthestFrom(double latitude, double longitude) const {
        double farthest = 0.0;
        for (const std::array<double, 2>& mark : marks) {
            farthest =
                std::max(farthest, GcNav::distanceBetween(mark[0], mark[1], latitude, longitude));
        }
        return farthest;
    }

    std::size_t marksRead() const { return marks.size(); }
    int framesWithoutMark = 0;
    int pictures = 0;
    int picturesWithoutDiamond = 0;

private:
    static constexpr double kPictureSeconds = 30.0;
    // The plan view at 50 nm: north up, 110 units for the range from the present position.
    static constexpr double kPlanUnitsPerNm = 110.0 / 50.0;
    static constexpr double kPlanCentreX = 200.0;
    static constexpr double kPlanCentreY = 130.0;
    static constexpr double kPlanReachNm = 45.0;

    // A diamond shows its four corners; a line through the mark (the route) at most two of them.
    void lookForTheDiamond(Aircraft& aircraft, const Fms& fms, const std::array<double, 2>& mark) {
        const FlatEarth centre(fms.position.latitude, fms.position.longitude);
        double east = 0.0;
        double north = 0.0;
        centre.eastNorthTo(mark[0], mark[1], east, north);
        if (std::hypot(east, north) > kPlanReachNm) {
            return;
        }
        Mfd& mfd = *static_cast<Mfd*>(aircraft.display(kMfdLeft));
        selectPlanView(mfd, true);
        selectRange(mfd, 3);
        ASSERT_EQ(mfd.range(), 50);
        ASSERT_TRUE(drawScreen(mfd, kMfdLeft, surface));
        ++pictures;
        const double x = kPlanCentreX + kPlanUnitsPerNm * east;
        const double y = kPlanCentreY - kPlanUnitsPerNm * north;
        static constexpr std::array<std::array<double, 2>, 4> kCorners = {
            {{0.0, -8.0}, {5.0, 0.0}, {0.0, 8.0}, {-5.0, 0.0}}};
        const auto inked = std::ranges::count_if(kCorners, [&](const std::array<double, 2>& c) {
            return inkCount(surface, Mfd::kLineWhite, x + c[0] - 1.5, y + c[1] - 1.5, 3.0, 3.0) > 0;
        });
        picturesWithoutDiamond += inked >= 3 ? 0 : 1;
    }

    std::vector<std::array<double, 2>> marks;
    double lastPicture = -1.0e9;
    platform::gfx::Surface surface{400, 476};
};

} // namespace tavi::test
