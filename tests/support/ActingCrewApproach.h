#pragma once

#include "avionics/Radio.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/ActingCrew.h"
#include "support/CrewLevel.h"
#include "support/IlsApproach.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {

// A generated route that ends on the ILS 09L of ZZAA: north from ZZAA, west, and round to a fix
// west of the final approach fix; where the crew goes around, when it comes back by DIRECT TO the
// final approach fix and how far down it flies the second approach.
struct ApproachDraw {
    // The route's first legs, speed, level and wind; no actions.
    ActingCrewDraw route;
    // The last typed fix, before FF09L.
    TypedFix join{};
    // nm before the threshold.
    double goAroundNm = 0.0;
    // s after TO/GA.
    double backAfterSeconds = 0.0;
    // ft above the runway.
    double finalHeight = 0.0;
    // How the route meets the approach: the break between them deleted on ACTIVE FLT PLAN, or
    // left and DIRECT TO FF09L this far (nm) before the last typed fix.
    bool breakDeleted = false;
    double directToBeforeJoinNm = 0.0;
    // kt held on the first approach up to FF09L in place of the crew's slowing down (0: none).
    double joinSpeed = 0.0;
};

// The ILS 09L of ZZAA as tests/fixtures/navdb holds it.
struct Ils09L {
    static constexpr TypedFix kThreshold{47.0, 7.98};
    static constexpr TypedFix kFinalFix{47.0, 7.85};
    static constexpr double kElevation = IlsApproach::kRunwayElevation;
    static constexpr double kFinalCourseMagnetic = 90.0 - IlsApproach::kRegionVariation;
    static constexpr const char* kFrequency = "110.30";
};

// North 10 nm, a left turn of 60 to 120 degrees onto a leg of 12 to 25 nm, then a fix 8 to 14 nm
// from FF09L on its west side, reached by a turn of at most 120 degrees onto a leg of at least
// 10 nm and left for FF09L by one of at most 90; 220 to 300 kt at 10,000 or 15,000 ft, winds up
// to 30 kt; the route joined to the approach by deleting the break between them (one draw in
// four, in half of which the crew holds 180 to 240 kt up to FF09L) or by DIRECT TO FF09L 1 to 8 nm
// before the last typed fix; the go-around from 7 nm before
// the threshold to 0.5 nm, the DIRECT TO 1.5 to 10 minutes after it and the second approach down
// to 200-1000 ft.
inline ApproachDraw drawApproachFlight(unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto turnAt = [](const TypedFix& from, const TypedFix& at, const TypedFix& to) {
        return normalize180(
            GcNav::courseBetween(at.latitude, at.longitude, to.latitude, to.longitude) -
            GcNav::courseBetween(from.latitude, from.longitude, at.latitude, at.longitude));
    };
    const TypedFix finalFix = Ils09L::kFinalFix;
    ApproachDraw draw;
    ActingCrewDraw& route = draw.route;
    route.seed = seed;
    for (bool fits = false; !fits;) {
        route.legs = {{0.0, 10.0}, {-uniform(60.0, 120.0), uniform(12.0, 25.0)}};
        GcNav(finalFix.latitude, finalFix.longitude)
            .destination(uniform(230.0, 310.0), uniform(8.0, 14.0), draw.join.latitude,
                         draw.join.longitude);
        const std::vector<TypedFix> fixes = routeFixes(route.legs);
        const TypedFix& before = fixes[0];
        const TypedFix& last = fixes[1];
        fits = GcNav::distanceBetween(last.latitude, last.longitude, draw.join.latitude,
                                      draw.join.longitude) >= 10.0 &&
               std::fabs(turnAt(before, last, draw.join)) <= 120.0 &&
               std::fabs(turnAt(last, draw.join, finalFix)) <= 90.0;
    }
    route.speed = std::round(uniform(220.0, 300.0));
    route.altitude = route.speed > 260.0 ? 15000.0 : 10000.0;
    route.windFrom = std::round(uniform(0.0, 360.0));
    route.windKnots = std::round(uniform(0.0, 30.0));
    draw.goAroundNm = uniform(0.5, 7.0);
    draw.backAfterSeconds = uniform(90.0, 600.0);
    draw.finalHeight = std::round(uniform(200.0, 1000.0));
    draw.breakDeleted = uniform(0.0, 1.0) < 0.25;
    draw.directToBeforeJoinNm = uniform(1.0, 8.0);
    if (draw.breakDeleted && uniform(0.0, 1.0) < 0.5) {
        draw.joinSpeed = std::round(uniform(180.0, 240.0));
    }
    return draw;
}

// The crew flies a generated route down to the ILS 09L of ZZAA: LNAV to the final approach fix,
// descending in VS to 2,400 ft and slowing into the approach configuration, the ILS coupled with
// APR once LNAV has it on the final course. At the drawn point it presses TO/GA and flies the
// missed approach in NAV; at the drawn moment it chooses the approach again, goes DIRECT TO FF09L
// and flies the final in LNAV, in VS down to the drawn height. PROGRESS is read after every action
// and every 20 s, as on every acting crew's flight.
class ActingCrewApproachFlight : public ActingCrewFlight {
protected:
    // FF09L's constraint on ACTIVE FLT PLAN.
    static constexpr double kApproachAltitude = 2400.0;
    static constexpr int32_t kMissedApproachAltitude = 5000;
    static constexpr double kApproachSpeed = 160.0;
    static constexpr double kGoAroundSpeed = 170.0;
    static constexpr double kGoAroundLever = 72.0;
    static constexpr double kFeetPerNmOnThreeDegrees = 318.0;
    // Off the runway's centreline at the height the second approach ends.
    static constexpr double kLinedUpNm = 0.3;
    static const inline double kDescentSpeed = crewSpeedLimit(8000.0);

    void flyApproachDraw(const ApproachDraw& draw) {
        ASSERT_NO_FATAL_FAILURE(setUpApproach(draw));
        if (draw.breakDeleted && draw.joinSpeed > 0.0) {
            beginAction(CrewAction::IlsJoinedAtSpeedFlown);
        }
        if (!draw.breakDeleted) {
            ASSERT_NO_FATAL_FAILURE(directToFinalFixBeforeJoin(draw.directToBeforeJoinNm));
        }
        const bool wentAround = flyReadingUntil(
            1800.0, [&] { return onTheApproach() && beforeThreshold() <= draw.goAroundNm; });
        ASSERT_TRUE(wentAround) << "the first approach never came " << draw.goAroundNm
                                << " nm from the threshold";
        beginAction(CrewAction::GoAround);
        ASSERT_NO_FATAL_FAILURE(goAround());
        read();
        flyReadingUntil(draw.backAfterSeconds, [] { return false; });
        beginAction(CrewAction::SecondApproach);
        ASSERT_NO_FATAL_FAILURE(comeBack(draw.finalHeight));
        read();
        const bool down = flyReadingUntil(1200.0, [&] {
            return onTheFinal() && flight.altitudeFeet() - Ils09L::kElevation <= draw.finalHeight;
        });
        double offCentreline = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(Ils09L::kFinalFix.latitude, Ils09L::kFinalFix.longitude,
                                 Ils09L::kThreshold.latitude, Ils09L::kThreshold.longitude,
                                 latitude(), longitude(), offCentreline, along);
        std::printf(
            "approach seed %u: joined %s at %.0f kt, go-around %.1f nm out, DIRECT TO "
            "FF09L %.0f s later, down to %.0f ft %.2f nm off the centreline %.1f nm out%s\n",
            draw.route.seed, draw.breakDeleted ? "by deleting the break" : "by DIRECT TO",
            draw.joinSpeed, draw.goAroundNm, draw.backAfterSeconds, draw.finalHeight, offCentreline,
            beforeThreshold(), flight.fd().lateralMode() == FdLateralMode::Lnav ? " in LNAV" : "");
        ASSERT_TRUE(down) << "the second approach never came down to " << draw.finalHeight << " ft";
        EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << "the final flown in LNAV";
        EXPECT_LE(std::fabs(offCentreline), kLinedUpNm) << "lined up with the runway";
    }

    void pilot() override {
        if (goingAround && flight.fd().verticalMode() == FdVerticalMode::Toga) {
            return;
        }
        const double target = crewSpeed();
        flight.holdSpeed(target);
        flight.setSpeedBrakeLever(flight.indicatedKnots() > target + 10.0 ? 0.5 : 0.0);
        if (goingAround) {
            return;
        }
        if (!descending && flight.indicatedKnots() <= kDescentSpeed + 10.0) {
            descendTo(kApproachAltitude, altitude > 10000.0 ? -2000 : -1500);
            descending = true;
        }
        configureForTheApproach();
        if (finalHeight) {
            descendOnTheFinal();
        } else {
            coupleIlsWhenEstablished();
        }
    }

private:
    // In the air over ZZAA, the route typed, the approach chosen on ARRIVAL, PERFORMANCE INIT
    // confirmed, NAV 1 tuned to the localizer on PROGRESS; ALT and LNAV. Cleared for the
    // approach, the crew slows to its descent speed, then descends in VS to FF09L's 2,400 ft.
    void setUpApproach(const ApproachDraw& draw) {
        const ActingCrewDraw& route = draw.route;
        speed = route.speed;
        altitude = route.altitude;
        joinSpeed = draw.joinSpeed;
        flight.simulator().atmosphere.setWind(route.windFrom, route.windKnots);
        flight.startInFlight(47.0, 8.0, route.altitude, 0.0, route.speed);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAA");
        std::vector<TypedFix> fixes = routeFixes(route.legs);
        fixes.push_back(draw.join);
        for (const TypedFix& fix : fixes) {
            ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", cdu_key::kL1, typedPosition(fix)));
        }
        ASSERT_NO_FATAL_FAILURE(selectIls09L());
        const std::vector<std::string> idents = legIdents();
        const auto breakAt = std::find(idents.begin(), idents.end(), "(DISC)");
        ASSERT_TRUE(breakAt != idents.end() && breakAt != idents.begin() &&
                    breakAt + 1 != idents.end() && *(breakAt + 1) == "FF09L")
            << "a break between the route and the approach: " << testing::PrintToString(idents);
        joinIdent = *(breakAt - 1);
        if (draw.breakDeleted) {
            deleteBreakAhead();
        }
        if (joinSpeed > 0.0) {
            selectSpeed(joinSpeed);
        }
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(route.altitude)));
        cduKey(cdu_key::kProg);
        typeThenPress(Ils09L::kFrequency, cdu_key::kL3);
        engageLnav();
        flight.fly(5.0, [this] { pilot(); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
        restartCount();
    }

    // Once the last typed fix is the active one and as near as drawn: DIRECT TO FF09L.
    void directToFinalFixBeforeJoin(double nm) {
        const bool near = flyReadingUntil(
            1800.0, [&] { return activeFix() == joinIdent && straightToActiveFix() <= nm; });
        ASSERT_TRUE(near) << joinIdent << " never came " << nm << " nm ahead";
        beginAction(CrewAction::DirectToAhead);
        ASSERT_NO_FATAL_FAILURE(directToFinalFix());
        read();
    }

    // The preselect turned first: VS is refused while ALT holds within 100 ft of it.
    void descendTo(double feet, int32_t feetPerMinute) {
        flight.setAltitudePreselect(static_cast<int32_t>(feet));
        flight.simulator().step();
        flight.fd().selectVerticalSpeedMode(true);
        flight.fd().setVerticalSpeedTarget(feetPerMinute);
    }

    // The descent speed (under VMO below 8,000 ft), 200 kt below 6,000 ft and 180 within 12 nm
    // of FF09L, or the draw's speed held up to FF09L on the first approach; with the flaps out the
    // go-around's speed at most, the approach speed once configured; the go-around's once TO/GA has
    // given way.
    double crewSpeed() {
        if (goingAround) {
            return kGoAroundSpeed;
        }
        if (configured) {
            return kApproachSpeed;
        }
        double target = kDescentSpeed;
        if (joinSpeed > 0.0 && !onTheFinal()) {
            target = joinSpeed;
        } else if (fromFinalFix() < 12.0) {
            target = 180.0;
        } else if (flight.altitudeFeet() < 6000.0) {
            target = 200.0;
        }
        return flapsOut ? std::min(target, kGoAroundSpeed) : target;
    }

    // Gear down and approach flaps within 7 nm of FF09L, once under the flaps' 200 kt.
    void configureForTheApproach() {
        if (configured || (fromFinalFix() > 7.0 && activeFix() != "RW09L") ||
            flight.indicatedKnots() > 195.0) {
            return;
        }
        flight.simulator().flight.setGearHandle(true);
        for (int step = 0; !flapsOut && step < 2; ++step) {
            flight.pressKey(kFlapsIncrementEvent);
        }
        configured = flapsOut = true;
    }

    // Once LNAV has sequenced FF09L and the localizer's pointer has come off its stop, within 30
    // degrees of the final course, or 2 nm from the threshold: NAV 1 coupled, HDG onto the
    // localizer (30 degrees towards it where its pointer is near the stop), APR, and the missed
    // approach's altitude preselected.
    void coupleIlsWhenEstablished() {
        if (ilsCoupled || activeFix() != "RW09L") {
            return;
        }
        const double courseMagnetic = Ils09L::kFinalCourseMagnetic;
        const double localizer = flight.aircraft().radio()->unit(1).cdiDeviation() / 127.0;
        const bool alive =
            std::fabs(localizer) < 0.95 &&
            std::fabs(normalize180(flight.headingMagnetic() - courseMagnetic)) < 30.0;
        if (!alive && beforeThreshold() > 2.0) {
            return;
        }
        const double intercept = std::clamp(40.0 * localizer, -30.0, 30.0);
        flight.fd().selectNavigationSource(1, false);
        flight.setHeadingBug(
            static_cast<int32_t>(std::lround(normalize360(courseMagnetic + intercept))));
        flight.pressKey(kHeadingModeEvent);
        flight.pressKey(kApproachModeEvent);
        flight.setAltitudePreselect(kMissedApproachAltitude);
        ilsCoupled = true;
    }

    // TO/GA, the levers up, the gear up after 5 s, the FMS coupled again and NAV: the missed
    // approach is the route and LNAV flies it.
    void goAround() {
        goingAround = true;
        flight.setAltitudePreselect(kMissedApproachAltitude);
        flight.pressKey(kToGaEvent);
        flight.setThrustLevers(kGoAroundLever);
        flight.fly(5.0, [this] { pilot(); });
        EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga);
        const std::vector<std::string> idents = legIdents();
        EXPECT_TRUE(std::count(idents.begin(), idents.end(), "MH09L") == 1 &&
                    std::count(idents.begin(), idents.end(), "FF09L") == 0)
            << "the missed approach is the route: " << testing::PrintToString(idents);
        flight.simulator().flight.setGearHandle(false);
        flight.fd().selectNavigationSource(1, true);
        flight.pressKey(kNavModeEvent);
        const bool lnav = flight.flyUntil(
            60.0, [this] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
            [this] { pilot(); });
        EXPECT_TRUE(lnav) << "LNAV flies the missed approach";
        restartCount();
    }

    // The approach chosen again on ARRIVAL and DIRECT TO FF09L; 2,400 ft preselected and VS down
    // to it, and the approach configuration again. The final is flown in LNAV, down to the
    // height in VS once FF09L is passed.
    void comeBack(double height) {
        finalHeight = height;
        joinSpeed = 0.0;
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(selectIls09L());
        ASSERT_NO_FATAL_FAILURE(directToFinalFix());
        goingAround = configured = false;
        if (flight.altitudeFeet() > kApproachAltitude + 200.0) {
            descendTo(kApproachAltitude, -1000);
        } else {
            flight.setAltitudePreselect(static_cast<int32_t>(kApproachAltitude));
        }
        restartCount();
    }

    double fromFinalFix() {
        return GcNav::distanceBetween(latitude(), longitude(), Ils09L::kFinalFix.latitude,
                                      Ils09L::kFinalFix.longitude);
    }
    // nm before the threshold along the final course, below zero past it.
    double beforeThreshold() {
        const double from = GcNav::distanceBetween(
            latitude(), longitude(), Ils09L::kThreshold.latitude, Ils09L::kThreshold.longitude);
        return longitude() < Ils09L::kThreshold.longitude ? from : -from;
    }
    // Past FF09L, once PROGRESS's distance to the runway is that of a 3-degree path from the
    // height flown: 800 fpm down to the drawn height, preselected 100 ft under it.
    void descendOnTheFinal() {
        const double height = flight.altitudeFeet() - Ils09L::kElevation;
        if (descendingOnFinal || !onTheFinal() ||
            fms().lnavState()->distanceToGo * kFeetPerNmOnThreeDegrees > height) {
            return;
        }
        const double floor = Ils09L::kElevation + *finalHeight - 100.0;
        descendTo(std::floor(floor / 100.0) * 100.0, -800);
        descendingOnFinal = true;
    }

    bool onTheFinal() { return activeFix() == "RW09L"; }
    // On the legs to FF09L and to the runway.
    bool onTheApproach() { return activeFix() == "FF09L" || activeFix() == "RW09L"; }

    std::string joinIdent;
    double joinSpeed = 0.0;
    bool descending = false;
    bool configured = false;
    bool flapsOut = false;
    bool ilsCoupled = false;
    bool goingAround = false;
    // The second approach's height.
    std::optional<double> finalHeight;
    bool descendingOnFinal = false;
};

} // namespace tavi::test
