/*
 * Table-driven tests of how the flight director's lateral and vertical modes, active and armed,
 * change, and of the FdModeReason each axis records. Every row names a starting Modes value that
 * reach() builds from the bench's ROL/PIT start through real buttons and captured signals. Button
 * rows then apply one action and check at once; frame rows run a number of frames. Button rows
 * give the simulator signals and step two frames before reaching, whereas frame rows reach first
 * and then set the signals. expectReasons ties the two checks together: a row with a reason must
 * change at least one axis, and an unchanged axis keeps its earlier reason.
 */
#include "support/FlightDirectorBench.h"
#include "support/OverheadSwitches.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

using L = FdLateralMode;
using V = FdVerticalMode;
using R = FdModeReason;

// Defaults equal the bench's start (ROL, PIT, nothing armed), so brace-initialised rows list only
// up to the last field that differs; {L::Hdg} means HDG with the rest at their defaults.
struct Modes {
    L lateral = L::Rol;
    L armedLateral = L::None;
    V vertical = V::Pit;
    V armedVertical = V::None;
};

// Snapshot of all four modes, read through the director's accessors.
Modes modesOf(const FlightDirector& fd) {
    return {fd.lateralMode(), fd.armedLateralMode(), fd.verticalMode(), fd.armedVerticalMode()};
}

// Compares all four fields; ASSERT_EQ and EXPECT_EQ on Modes depend on it.
bool operator==(const Modes& a, const Modes& b) {
    return a.lateral == b.lateral && a.armedLateral == b.armedLateral && a.vertical == b.vertical &&
           a.armedVertical == b.armedVertical;
}

// Prints the enums as their integer values, so failures show numbers rather than names.
std::ostream& operator<<(std::ostream& out, const Modes& m) {
    return out << "lateral " << static_cast<int>(m.lateral) << " armed "
               << static_cast<int>(m.armedLateral) << ", vertical " << static_cast<int>(m.vertical)
               << " armed " << static_cast<int>(m.armedVertical);
}

// The reasons the two axes recorded for their last transitions.
struct Reasons {
    R lateral = R::None;
    R vertical = R::None;
};

// Snapshot of both axes' reasons, taken just before the action so that unchanged axes can be
// checked against it.
Reasons reasonsOf(const FlightDirector& fd) {
    return {fd.lateralModeReason(), fd.verticalModeReason()};
}

// A row whose modes stay as they were: neither axis makes a transition.
constexpr std::optional<R> kNoChange = std::nullopt;

// An axis whose modes changed records the row's reason; an axis whose modes stayed keeps the
// reason it had.
void expectReasons(const FlightDirector& fd, const Modes& before, const Modes& after,
                   const Reasons& earlier, std::optional<R> reason) {
    // An axis counts as changed when either its active or its armed mode differs between the row's
    // before and after.
    const bool lateralChanged =
        before.lateral != after.lateral || before.armedLateral != after.armedLateral;
    const bool verticalChanged =
        before.vertical != after.vertical || before.armedVertical != after.armedVertical;
    // A failing ASSERT_EQ returns from this helper, so the dereferences of reason below run only
    // once a changed axis is known to have one.
    ASSERT_EQ(lateralChanged || verticalChanged, reason.has_value());
    // Example: NavAgainDisarms goes from {Hdg, Vor} to {Hdg}, so lateral must read R::Pilot while
    // vertical keeps whatever it held before.
    EXPECT_EQ(fd.lateralModeReason(), lateralChanged ? *reason : earlier.lateral);
    EXPECT_EQ(fd.verticalModeReason(), verticalChanged ? *reason : earlier.vertical);
}

// One transition: what the simulator gives (read in the frames before), the flight director's
// state just before the action, the action, the modes right after it and the reason the axes
// it changed record.
struct Transition {
    // Name of the row, printed by operator<< and used as the test name.
    std::string name;
    // Sets the simulator's signals; it runs before reach(), and two frames let the director read
    // them.
    std::function<void(FlightDirectorBench&)> simulator;
    // Modes that reach() builds and that are asserted before the action.
    Modes before;
    // Extra director setup run after reach(), for example selecting the FMS source.
    std::function<void(FlightDirector&)> arrange;
    std::function<void(FlightDirector&)> action;
    Modes after;
    // The reason expected on each changed axis, or kNoChange when nothing must change.
    std::optional<R> reason;
};

// Prints the row name only, so gtest messages stay readable for std::function fields.
std::ostream& operator<<(std::ostream& out, const Transition& t) {
    return out << t.name;
}

// No-op setups for rows that need no simulator signal or arrangement.
void nothing(FlightDirectorBench&) {}
void noArrangement(FlightDirector&) {}

// The lateral mode armed from HDG on a signal of its kind that is not captured, by NAV, or by
// APR when the glide slope is armed too.
void armLateral(FlightDirectorBench& b, L armed, bool glideslope) {
    // With nothing to arm the helper returns before stepping, so no frame is spent.
    if (armed == L::None) {
        return;
    }
    // Each signal is kept outside its capture limit so the mode arms without capturing. At heading
    // 60 the VOR on 090 sits at 127 units, past the 40-unit limit, and the localizer sits at 120,
    // past the 90-unit capture. LNAV is flown a mile off track.
    switch (armed) {
    case L::Vor:
    case L::Vapp:
        b.setHeading(60.0f);
        b.receiveVor(90, 127.0);
        break;
    case L::Loc:
    case L::Bc:
        b.receiveLocalizer(120.0, armed == L::Bc);
        break;
    case L::Lnav:
        b.flyLnav(1.0, 1.0);
        break;
    default:
        break;
    }
    // One frame lets the director read the signal before the button is pressed.
    b.step();
    // APR is pressed for VAPP or when the glide slope must be armed too; otherwise NAV.
    if (armed == L::Vapp || glideslope) {
        b.fd().pressApproach();
    } else {
        b.fd().pressNav();
    }
}

// VOR (or VAPP) on 090 captured from a 30-degree intercept with the needle centred.
void captureVor(FlightDirectorBench& b, bool approach) {
    // The frame after the button captures, because a centred needle lies within any intercept
    // limit.
    b.setHeading(60.0f);
    b.receiveVor(90, 0.0);
    b.step();
    if (approach) {
        b.fd().pressApproach();
    } else {
        b.fd().pressNav();
    }
    b.step();
}

// The localizer captured, with the glide slope armed when asked.
void captureLocalizer(FlightDirectorBench& b, bool glideslope) {
    // A centred localizer captures on the frame after NAV or APR; with APR the glide slope stays
    // armed.
    b.receiveLocalizer(0.0);
    b.step();
    if (glideslope) {
        b.fd().pressApproach();
    } else {
        b.fd().pressNav();
    }
    b.step();
}

// Climbing in VS to the preselected altitude at 5000 ft until ASEL captures it, then level.
void captureAsel(FlightDirectorBench& b) {
    // The first frame at 4300 ft in VS arms ASEL toward 5000. The frame at 4800 ft captures it,
    // and the vertical speed is then zeroed so that 200 ft low the aircraft stays outside the 40
    // ft in which ASEL turns into ALT.
    b.setAltitude(4300.0f);
    b.setVerticalSpeed(1500.0f);
    b.fd().selectVerticalSpeedMode(true);
    b.step();
    b.setAltitude(4800.0f);
    b.step();
    b.setVerticalSpeed(0.0f);
}

// Sets the wanted vertical mode on top of the lateral one; PIT and None need nothing.
void reachVertical(FlightDirectorBench& b, V vertical) {
    FlightDirector& fd = b.fd();
    switch (vertical) {
    case V::Alt:
        fd.toggleAltitudeHold();
        break;
    case V::Vs:
        fd.selectVerticalSpeedMode(true);
        break;
    case V::Speed:
        fd.selectSpeedMode(true);
        break;
    case V::ClimbDescent:
        fd.selectFlightLevelChange(true);
        break;
    case V::Toga:
        fd.pressToGa();
        break;
    // A centred glideslope captures GS in one frame, which works only once reach() has captured
    // the localizer with GS armed.
    case V::Gs:
        b.receiveGlideslope(true, 0.0);
        b.step();
        break;
    case V::Asel:
        captureAsel(b);
        break;
    default:
        break;
    }
}

// The modes reached from PIT and ROL through the panel's buttons and the captures the frames
// make, each on a signal that allows it.
void reach(FlightDirectorBench& b, const Modes& m) {
    // GS armed or active means APR must be the button used, so that the glide slope gets armed.
    FlightDirector& fd = b.fd();
    const bool glideslope = m.armedVertical == V::Gs || m.vertical == V::Gs;
    // ROL needs nothing because the bench starts there; None is set directly.
    switch (m.lateral) {
    case L::None:
        fd.setLateralMode(L::None);
        break;
    case L::Hdg:
        fd.selectHeadingMode(true);
        armLateral(b, m.armedLateral, glideslope);
        break;
    case L::Vor:
    case L::Vapp:
        captureVor(b, m.lateral == L::Vapp);
        break;
    case L::Loc:
        captureLocalizer(b, glideslope);
        break;
    case L::Lnav:
        // LNAV on the leg with no cross-track error captures in the frame after NAV.
        b.flyLnav(1.0, 0.0);
        fd.pressNav();
        b.step();
        break;
    default:
        break;
    }
    // HDG with only GS armed is reached by arming LOC and GS with APR on an uncaptured localizer;
    // the second APR drops LOC and keeps GS.
    if (glideslope && m.lateral == L::Hdg && m.armedLateral == L::None) {
        // APR again gives up the localizer's arming and keeps the glide slope's.
        b.receiveLocalizer(120.0);
        b.step();
        fd.pressApproach();
        fd.pressApproach();
    }
    // The vertical mode comes last, so the lateral signals it depends on are already in place.
    reachVertical(b, m.vertical);
}

// The flight director as the bench leaves it: in the air at 5000 ft with the preselected
// altitude there, both directors on, PIT and ROL, nothing armed.
class FlightDirectorTransitionTest : public testing::TestWithParam<Transition> {
protected:
    FlightDirectorBench bench;
};

// Runs a button row. The action is checked with no frame after it, so captures that a frame would
// make cannot affect the result.
TEST_P(FlightDirectorTransitionTest, ActionChangesTheModes) {
    const Transition& t = GetParam();
    t.simulator(bench);
    bench.step(2);
    FlightDirector& fd = bench.fd();
    reach(bench, t.before);
    t.arrange(fd);
    // A fatal check: a row whose start cannot be reached stops here rather than testing the action
    // from the wrong state.
    ASSERT_EQ(modesOf(fd), t.before);
    const Reasons earlier = reasonsOf(fd);
    t.action(fd);
    EXPECT_EQ(modesOf(fd), t.after);
    expectReasons(fd, t.before, t.after, earlier, t.reason);
}

// A VOR on 090 with the needle 60 units off.
const auto vor = [](FlightDirectorBench& b) {
    b.receiveVor(90, 60.0);
};
// A localizer 60 units off; button rows check right after the action, before any frame could
// capture it.
const auto localizer = [](FlightDirectorBench& b) {
    b.receiveLocalizer(60.0);
};
// The same localizer with the back-course flag set, which makes NAV and APR arm BC.
const auto backCourse = [](FlightDirectorBench& b) {
    b.receiveLocalizer(60.0, true);
};
// An LNAV solution that is valid and has a leg ahead, which NAV needs before it arms LNAV on the
// FMS source.
const auto validLnav = [](FlightDirectorBench& b) {
    b.fms.lnav.valid = true;
    b.fms.lnav.legAhead = true;
};
// A preselect 4000 ft from the 5000 ft start, so PIT arms ASEL and VS, SPD and climb/descent are
// accepted.
const auto preselect9000 = [](FlightDirectorBench& b) {
    b.setPreselect(9000.0f);
};
// On the ground at 40 kt with zero radio altitude, which makes TO/GA a takeoff.
const auto slowOnGround = [](FlightDirectorBench& b) {
    b.setAirborne(false);
    b.setSpeed(40.0f);
    b.setRadioAltitude(0.0f);
};
// 1000 ft of radio altitude, which makes TO/GA a go-around.
const auto goAroundHeight = [](FlightDirectorBench& b) {
    b.setRadioAltitude(1000.0f);
};

// Selects navigation source 1, which the rows treat as the FMS source.
const auto fmsSource = [](FlightDirector& fd) {
    fd.selectNavigationSource(1, true);
};

const auto nav = [](FlightDirector& fd) {
    fd.pressNav();
};
const auto approach = [](FlightDirector& fd) {
    fd.pressApproach();
};
const auto toGa = [](FlightDirector& fd) {
    fd.pressToGa();
};

// The bench's start modes: ROL and PIT with nothing armed.
const Modes kStart{};

// Button rows. NAV and APR arm from HDG on the signal present, with VOR or VAPP as the fallback
// when there is none; pressed again, they disarm or return an active mode to ROL. ALT, VS, SPD and
// climb/descent are refused while ALT holds the preselected altitude, and selecting them off
// returns to PIT. GS cannot be set off the localizer. TO/GA reaches TOGA ROL and TOGA with ASEL
// armed, and pressed again it cancels. Side switches, turn-knob input and the FMS also reset the
// modes.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FlightDirectorTransitionTest,
    testing::Values(
        Transition{"NavOnVorArmsVor", vor, kStart, noArrangement, nav, {L::Hdg, L::Vor}, R::Pilot},
        Transition{"NavOnLocalizerArmsLoc",
                   localizer,
                   kStart,
                   noArrangement,
                   nav,
                   {L::Hdg, L::Loc},
                   R::Pilot},
        Transition{"NavOnBackCourseArmsBc",
                   backCourse,
                   kStart,
                   noArrangement,
                   nav,
                   {L::Hdg, L::Bc},
                   R::Pilot},
        Transition{"NavWithoutSignalArmsVor",
                   nothing,
                   kStart,
                   noArrangement,
                   nav,
                   {L::Hdg, L::Vor},
                   R::Pilot},
        Transition{
            "NavAgainDisarms", vor, {L::Hdg, L::Vor}, noArrangement, nav, {L::Hdg}, R::Pilot},
        Transition{
            "NavWithVorActiveReturnsToRol", vor, {L::Vor}, noArrangement, nav, kStart, R::Pilot},
        Transition{"NavWithLocActiveCancelsItAndTheArmedGs",
                   localizer,
                   {L::Loc, L::None, V::Pit, V::Gs},
                   noArrangement,
                   nav,
                   {L::Rol, L::None, V::Pit, V::Asel},
                   R::Pilot},
        Transition{"NavWithGsArmedInAltDropsTheGsArming",
                   localizer,
                   {L::Loc, L::None, V::Alt, V::Gs},
                   noArrangement,
                   nav,
                   {L::Rol, L::None, V::Alt, V::None},
                   R::Pilot},
        Transition{"NavOnFmsSourceWithoutLnavDoesNothing", nothing, kStart, fmsSource, nav, kStart,
                   kNoChange},
        Transition{"NavOnFmsSourceArmsLnav",
                   validLnav,
                   kStart,
                   fmsSource,
                   nav,
                   {L::Hdg, L::Lnav},
                   R::Pilot},
        Transition{"ApproachOnLocalizerArmsLocAndGs",
                   localizer,
                   kStart,
                   noArrangement,
                   approach,
                   {L::Hdg, L::Loc, V::Pit, V::Gs},
                   R::Pilot},
        Transition{"ApproachOnBackCourseArmsBcWithoutGs",
                   backCourse,
                   kStart,
                   noArrangement,
                   approach,
                   {L::Hdg, L::Bc},
                   R::Pilot},
        Transition{"ApproachOnVorArmsVapp",
                   vor,
                   kStart,
                   noArrangement,
                   approach,
                   {L::Hdg, L::Vapp},
                   R::Pilot},
        Transition{"ApproachWithoutSignalArmsVapp",
                   nothing,
                   kStart,
                   noArrangement,
                   approach,
                   {L::Hdg, L::Vapp},
                   R::Pilot},
        Transition{"ApproachOnFmsSourceArmsLnavWithoutGuidance",
                   nothing,
                   kStart,
                   fmsSource,
                   approach,
                   {L::Hdg, L::Lnav},
                   R::Pilot},
        Transition{"ApproachAgainDisarmsLocButKeepsGs",
                   localizer,
                   {L::Hdg, L::Loc, V::Pit, V::Gs},
                   noArrangement,
                   approach,
                   {L::Hdg, L::None, V::Pit, V::Gs},
                   R::Pilot},
        Transition{"ApproachWithVappActiveReturnsToRol",
                   vor,
                   {L::Vapp},
                   noArrangement,
                   approach,
                   kStart,
                   R::Pilot},
        Transition{"ApproachFromVorArmsVapp",
                   vor,
                   {L::Vor},
                   noArrangement,
                   approach,
                   {L::Hdg, L::Vapp},
                   R::Pilot},
        Transition{"HeadingOn",
                   nothing,
                   kStart,
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectHeadingMode(true); },
                   {L::Hdg},
                   R::Pilot},
        Transition{"HeadingOnDropsTheArming",
                   vor,
                   {L::Hdg, L::Vor},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectHeadingMode(true); },
                   {L::Hdg},
                   R::Pilot},
        Transition{"HeadingOffReturnsToRol",
                   nothing,
                   {L::Hdg},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectHeadingMode(false); },
                   kStart,
                   R::Pilot},
        Transition{"AltitudeHoldFromPit",
                   nothing,
                   kStart,
                   noArrangement,
                   [](FlightDirector& fd) { fd.toggleAltitudeHold(); },
                   {L::Rol, L::None, V::Alt},
                   R::Pilot},
        Transition{"AltitudeHoldAgainReturnsToPit",
                   nothing,
                   {L::Rol, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.toggleAltitudeHold(); },
                   kStart,
                   R::Pilot},
        Transition{"AltitudeHoldInGsKeepsGs",
                   localizer,
                   {L::Loc, L::None, V::Gs},
                   noArrangement,
                   [](FlightDirector& fd) { fd.toggleAltitudeHold(); },
                   {L::Loc, L::None, V::Gs},
                   kNoChange},
        Transition{"VerticalSpeedOnArmsAsel",
                   preselect9000,
                   {L::Rol, L::None, V::Pit, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectVerticalSpeedMode(true); },
                   {L::Rol, L::None, V::Vs, V::Asel},
                   R::Pilot},
        Transition{"VerticalSpeedOffReturnsToPit",
                   nothing,
                   {L::Rol, L::None, V::Vs, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectVerticalSpeedMode(false); },
                   kStart,
                   R::Pilot},
        Transition{"VerticalSpeedRefusedHoldingThePreselectedAltitude",
                   nothing,
                   {L::Rol, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectVerticalSpeedMode(true); },
                   {L::Rol, L::None, V::Alt},
                   kNoChange},
        Transition{"VerticalSpeedFromAltHeldAwayFromThePreselect",
                   preselect9000,
                   {L::Rol, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectVerticalSpeedMode(true); },
                   {L::Rol, L::None, V::Vs, V::Asel},
                   R::Pilot},
        Transition{"SpeedOnArmsAsel",
                   preselect9000,
                   {L::Rol, L::None, V::Pit, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectSpeedMode(true); },
                   {L::Rol, L::None, V::Speed, V::Asel},
                   R::Pilot},
        Transition{"SpeedRefusedHoldingThePreselectedAltitude",
                   nothing,
                   {L::Rol, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectSpeedMode(true); },
                   {L::Rol, L::None, V::Alt},
                   kNoChange},
        Transition{"SpeedOffReturnsToPit",
                   nothing,
                   {L::Rol, L::None, V::Speed, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectSpeedMode(false); },
                   kStart,
                   R::Pilot},
        Transition{"ClimbDescentOn",
                   preselect9000,
                   {L::Rol, L::None, V::Pit, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectFlightLevelChange(true); },
                   {L::Rol, L::None, V::ClimbDescent, V::Asel},
                   R::Pilot},
        Transition{"ClimbDescentRefusedHoldingThePreselectedAltitude",
                   nothing,
                   {L::Rol, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectFlightLevelChange(true); },
                   {L::Rol, L::None, V::Alt},
                   kNoChange},
        Transition{"ClimbDescentOffReturnsToPit",
                   nothing,
                   {L::Rol, L::None, V::ClimbDescent, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.selectFlightLevelChange(false); },
                   kStart,
                   R::Pilot},
        Transition{"GsRefusedOffTheLocalizer", nothing, kStart, noArrangement,
                   [](FlightDirector& fd) { fd.setVerticalMode(V::Gs); }, kStart, kNoChange},
        Transition{"ToGaSlowOnTheGroundIsTakeOff",
                   slowOnGround,
                   kStart,
                   noArrangement,
                   toGa,
                   {L::TogaRol, L::None, V::Toga, V::Asel},
                   R::TakeoffGoAround},
        Transition{"ToGaAgainCancelsToPitAndRol",
                   slowOnGround,
                   {L::TogaRol, L::None, V::Toga, V::Asel},
                   noArrangement,
                   toGa,
                   kStart,
                   R::TakeoffGoAround},
        Transition{"ToGaBelow2500FtAfter400FtIsGoAround",
                   goAroundHeight,
                   kStart,
                   noArrangement,
                   toGa,
                   {L::TogaRol, L::None, V::Toga, V::Asel},
                   R::TakeoffGoAround},
        Transition{"ToGaAbove2500FtAfter400FtIsGoAroundToo",
                   nothing,
                   {L::Hdg},
                   noArrangement,
                   toGa,
                   {L::TogaRol, L::None, V::Toga, V::Asel},
                   R::TakeoffGoAround},
        Transition{"SwitchSideRevertsToPitAndRol",
                   vor,
                   {L::Hdg, L::Vor, V::Vs, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.switchSide(); },
                   kStart,
                   R::Pilot},
        Transition{"BothDirectorsOffClearEveryMode",
                   nothing,
                   {L::Hdg, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) {
                       // Only when the second director also goes off are all modes cleared, with
                       // R::Consistency; the row below shows that one director alone changes
                       // nothing.
                       fd.toggleFlightDirector1();
                       fd.toggleFlightDirector2();
                   },
                   {L::None, L::None, V::None, V::None},
                   R::Consistency},
        Transition{"OneDirectorOffKeepsTheModes",
                   nothing,
                   {L::Hdg, L::None, V::Alt},
                   noArrangement,
                   [](FlightDirector& fd) { fd.toggleFlightDirector1(); },
                   {L::Hdg, L::None, V::Alt},
                   kNoChange},
        Transition{"PreselectChangeDuringAselRevertsToPit",
                   nothing,
                   {L::Rol, L::None, V::Asel},
                   noArrangement,
                   [](FlightDirector& fd) { fd.setAltitudePreselect(9000); },
                   kStart,
                   R::Pilot},
        Transition{"TurnKnobReplacesTheLateralModeByRol",
                   vor,
                   {L::Hdg, L::Vor},
                   noArrangement,
                   [](FlightDirector& fd) { fd.turnKnob(3.0f); },
                   kStart,
                   R::Pilot},
        Transition{"FmsCancelsLnav",
                   nothing,
                   {L::Lnav},
                   noArrangement,
                   [](FlightDirector& fd) { fd.cancelLateralMode(); },
                   kStart,
                   R::FmsGuidanceEnded}),
    [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

// Transitions that the frames make: captures, automatic arming and the rules that keep the
// modes consistent. The state is set, then the frames run.
struct FrameTransition {
    // Name of the row, printed by operator<< and used as the test name.
    std::string name;
    // Sets the signals after reach() and the before check, so the frames that follow are the first
    // to see them.
    std::function<void(FlightDirectorBench&)> simulator;
    Modes before;
    std::function<void(FlightDirector&)> arrange;
    // How many frames to run. Rows that expect no change run three, so a capture that is only
    // delayed would still show up.
    int frames;
    Modes after;
    std::optional<R> reason;
};

// Prints the row name only, as for Transition.
std::ostream& operator<<(std::ostream& out, const FrameTransition& t) {
    return out << t.name;
}

class FlightDirectorFrameTransitionTest : public testing::TestWithParam<FrameTransition> {
protected:
    FlightDirectorBench bench;
};

// Runs a frame row: reach, assert the start, snapshot the reasons, then change the signals and run
// the frames.
TEST_P(FlightDirectorFrameTransitionTest, FramesChangeTheModes) {
    const FrameTransition& t = GetParam();
    FlightDirector& fd = bench.fd();
    reach(bench, t.before);
    t.arrange(fd);
    ASSERT_EQ(modesOf(fd), t.before);
    const Reasons earlier = reasonsOf(fd);
    t.simulator(bench);
    bench.step(t.frames);
    EXPECT_EQ(modesOf(bench.fd()), t.after);
    expectReasons(bench.fd(), t.before, t.after, earlier, t.reason);
}

// Heading 60 toward a VOR course of 90: 30 degrees of intercept give a capture limit of 40 CDI
// units.
const auto vorAt = [](double cdi) {
    // Returns a setup at heading 60 toward the 090 course with the given CDI; rows use 38 and 10,
    // inside the 40-unit limit, and 45, outside it.
    return [cdi](FlightDirectorBench& b) {
        b.setHeading(60.0f);
        b.receiveVor(90, cdi);
    };
};
// Returns a setup with any course, heading and CDI. Rows use it to test the short-way intercept
// across north and near-zero intercepts, and to change the course under an active VOR.
const auto vorCourseAt = [](int32_t course, float heading, double cdi) {
    return [=](FlightDirectorBench& b) {
        b.setHeading(heading);
        b.receiveVor(course, cdi);
    };
};
// Returns a localizer setup at the given CDI; the capture rows use 90 (captured) and 92 (not).
const auto localizerAt = [](double cdi, bool backCourse = false) {
    return [=](FlightDirectorBench& b) {
        b.receiveLocalizer(cdi, backCourse);
    };
};
// Returns a setup that centres the localizer and puts the glideslope at the given deviation; 20
// captures and 30 does not.
const auto glideslopeAt = [](double gsi) {
    return [gsi](FlightDirectorBench& b) {
        b.receiveLocalizer(0.0);
        b.receiveGlideslope(true, gsi);
    };
};
// Returns a setup that flies LNAV at the given along- and cross-track and selects or deselects the
// FMS source.
const auto lnavAt = [](double alongTrack, double crossTrack, bool fmsSource = true) {
    return [=](FlightDirectorBench& b) {
        b.flyLnav(alongTrack, crossTrack);
        b.fd().selectNavigationSource(1, fmsSource);
    };
};
// Returns a setup with altitude and vertical speed set together; 30 ft above the 5000 ft
// preselect, 80 ft/min captures ALT and 300 ft/min does not.
const auto levelOffAt = [](float altitude, float verticalSpeed) {
    return [=](FlightDirectorBench& b) {
        b.setAltitude(altitude);
        b.setVerticalSpeed(verticalSpeed);
    };
};
// Switching avionics master 1 off leaves the heading invalid, which cancels HDG with
// R::SignalLost.
const auto headingInvalid = [](FlightDirectorBench& b) {
    setAvionicsMaster1(b.network(), false);
};
// Every bus but essential bus 1, which side 1 hangs on.
const auto coupledBusLost = [](FlightDirectorBench& b) {
    // The bus list runs 0 to 9 and leaves out 3.
    b.network().power({0, 1, 2, 4, 5, 6, 7, 8, 9});
};
// All four modes None, as left by losing the coupled side's bus.
const Modes kNoMode{L::None, L::None, V::None, V::None};

// Frame rows. VOR, LOC, GS, ASEL and LNAV capture only inside their limits and stay armed
// otherwise. A LOC arming turns into BC on the back-course flag, and GS arming gives way to ASEL
// when no localizer is present. Without the preselect, PIT arms ASEL. The FMS source disarms LNAV
// when deselected and, when selected, cancels VOR and LOC. An invalid heading or a changed VOR
// course loses the signal, a lost coupled bus leaves no mode, and a lateral None becomes ROL.
INSTANTIATE_TEST_SUITE_P(
    Frames, FlightDirectorFrameTransitionTest,
    testing::Values(FrameTransition{"VorCapturedWithinTheInterceptLimit",
                                    vorAt(38.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    1,
                                    {L::Vor},
                                    R::Capture},
                    FrameTransition{"VorNotCapturedBeyondTheInterceptLimit",
                                    vorAt(45.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Vor},
                                    kNoChange},
                    FrameTransition{"VappCapturedAsArmed",
                                    vorAt(10.0),
                                    {L::Hdg, L::Vapp},
                                    noArrangement,
                                    1,
                                    {L::Vapp},
                                    R::Capture},
                    // The intercept is measured the short way round: 350 against a heading of 0 is
                    // a 10-degree intercept, not a 350-degree one that captures at full scale.
                    FrameTransition{"VorAcrossNorthNotCapturedEarly",
                                    vorCourseAt(350, 0.0f, 100.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Vor},
                                    kNoChange},
                    FrameTransition{"VorFromTheOtherSideCapturedLikeTheFirst",
                                    vorCourseAt(10, 100.0f, 110.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    1,
                                    {L::Vor},
                                    R::Capture},
                    FrameTransition{"VorNearlyOnCourseCapturedWithin20",
                                    vorCourseAt(95, 90.0f, 20.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    1,
                                    {L::Vor},
                                    R::Capture},
                    FrameTransition{"VorNotCapturedOnALocalizer",
                                    localizerAt(0.0),
                                    {L::Hdg, L::Vor},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Vor},
                                    kNoChange},
                    FrameTransition{"LocCapturedWithin1Point8Dots",
                                    localizerAt(90.0),
                                    {L::Hdg, L::Loc},
                                    noArrangement,
                                    1,
                                    {L::Loc},
                                    R::Capture},
                    FrameTransition{"LocNotCapturedAt1Point8Dots",
                                    localizerAt(92.0),
                                    {L::Hdg, L::Loc},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Loc},
                                    kNoChange},
                    FrameTransition{"LocArmingFollowsTheBackCourseFlag",
                                    localizerAt(120.0, true),
                                    {L::Hdg, L::Loc},
                                    noArrangement,
                                    1,
                                    {L::Hdg, L::Bc},
                                    R::Arming},
                    FrameTransition{"GsCapturedOnTheLocalizer",
                                    glideslopeAt(20.0),
                                    {L::Loc, L::None, V::Pit, V::Gs},
                                    noArrangement,
                                    1,
                                    {L::Loc, L::None, V::Gs},
                                    R::Capture},
                    FrameTransition{"GsNotCapturedFarFromTheBeam",
                                    glideslopeAt(30.0),
                                    {L::Loc, L::None, V::Pit, V::Gs},
                                    noArrangement,
                                    3,
                                    {L::Loc, L::None, V::Pit, V::Gs},
                                    kNoChange},
                    FrameTransition{"GsArmingGivesWayToAselWithoutALocalizer",
                                    nothing,
                                    {L::Hdg, L::None, V::Pit, V::Gs},
                                    noArrangement,
                                    1,
                                    {L::Hdg, L::None, V::Pit, V::Asel},
                                    R::Arming},
                    FrameTransition{"GsArmingKeptWhileLocIsArmed",
                                    localizerAt(120.0),
                                    {L::Hdg, L::Loc, V::Pit, V::Gs},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Loc, V::Pit, V::Gs},
                                    kNoChange},
                    FrameTransition{"PitArmsAselFarFromThePreselect",
                                    preselect9000,
                                    kStart,
                                    noArrangement,
                                    1,
                                    {L::Rol, L::None, V::Pit, V::Asel},
                                    R::Arming},
                    FrameTransition{"AselBecomesAltWithin40Ft",
                                    levelOffAt(5030.0f, 80.0f),
                                    {L::Rol, L::None, V::Asel},
                                    noArrangement,
                                    1,
                                    {L::Rol, L::None, V::Alt},
                                    R::Capture},
                    FrameTransition{"AselStaysWhileStillClimbing",
                                    levelOffAt(5030.0f, 300.0f),
                                    {L::Rol, L::None, V::Asel},
                                    noArrangement,
                                    3,
                                    {L::Rol, L::None, V::Asel},
                                    kNoChange},
                    FrameTransition{"LnavCapturedOnTheLeg",
                                    lnavAt(2.0, -0.2),
                                    {L::Hdg, L::Lnav},
                                    noArrangement,
                                    1,
                                    {L::Lnav},
                                    R::Capture},
                    FrameTransition{"LnavNotCapturedAQuarterMileOff",
                                    lnavAt(2.0, 0.25),
                                    {L::Hdg, L::Lnav},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Lnav},
                                    kNoChange},
                    FrameTransition{"LnavNotCapturedBeyondTheLeg",
                                    lnavAt(10.5, 0.0),
                                    {L::Hdg, L::Lnav},
                                    noArrangement,
                                    3,
                                    {L::Hdg, L::Lnav},
                                    kNoChange},
                    FrameTransition{"LnavDisarmedWithoutTheFmsSource",
                                    lnavAt(2.0, 0.0, false),
                                    {L::Hdg, L::Lnav},
                                    noArrangement,
                                    1,
                                    {L::Hdg},
                                    R::NavigationSource},
                    FrameTransition{"FmsSourceCancelsAnActiveVor",
                                    lnavAt(2.0, 0.0),
                                    {L::Vor},
                                    noArrangement,
                                    1,
                                    kStart,
                                    R::NavigationSource},
                    FrameTransition{"FmsSourceDisarmsAnArmedLoc",
                                    lnavAt(2.0, 0.0),
                                    {L::Hdg, L::Loc},
                                    noArrangement,
                                    1,
                                    {L::Hdg},
                                    R::NavigationSource},
                    FrameTransition{"InvalidHeadingCancelsHdg",
                                    headingInvalid,
                                    {L::Hdg},
                                    noArrangement,
                                    1,
                                    kStart,
                                    R::SignalLost},
                    FrameTransition{"CoupledBusLostLeavesNoMode",
                                    coupledBusLost,
                                    {L::Hdg, L::None, V::Alt},
                                    noArrangement,
                                    1,
                                    kNoMode,
                                    R::Inhibit},
                    FrameTransition{"VorCourseChangeCancelsVor",
                                    vorCourseAt(100, 60.0f, 0.0),
                                    {L::Vor},
                                    noArrangement,
                                    1,
                                    kStart,
                                    R::SignalLost},
                    FrameTransition{"VorFlownWhileCourseAndFrequencyStay",
                                    vorAt(0.0),
                                    {L::Vor},
                                    noArrangement,
                                    3,
                                    {L::Vor},
                                    kNoChange},
                    FrameTransition{"LateralNoneBecomesRol",
                                    nothing,
                                    {L::None, L::None, V::Pit},
                                    noArrangement,
                                    1,
                                    kStart,
                                    R::Consistency}),
    [](const testing::TestParamInfo<FrameTransition>& info) { return info.param.name; });

} // namespace
} // namespace tavi::test
