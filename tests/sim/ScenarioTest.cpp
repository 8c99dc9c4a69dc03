/*
 * Tests for reading scenario text and flying it. Scenario::parse turns the text into start
 * entries, actions, checks, a route and trace columns, and faults name the line they come from.
 * ScenarioRunner then applies the actions to a Simulator tick by tick, evaluates the checks and
 * writes the Trace. The fixtures show the call order the runner needs: build it, attach a trace
 * and a panel, call start(), then run() or step(). RouteTracker is tested on its own with points
 * placed in nautical miles about each fix, and the click fixture builds a small PanelHost whose
 * gauge handlers record what reaches them in file-level variables.
 */
#include "sim/Scenario.h"

#include "platform/Angles.h"
#include "platform/gfx/Canvas.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Geodesy.h"
#include "sim/PanelHost.h"
#include "sim/ScenarioRunner.h"
#include "sim/Trace.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <sstream>
#include <string>

namespace tavi::sim {
namespace {

// Wraps the text in a stream so that each test can give a scenario inline, the same way a file is
// read.
Scenario parseText(const std::string& text) {
    std::istringstream in(text);
    return Scenario::parse(in);
}

// One row for expectEachRefused: the scenario text, the 1-based line the fault must name, and a
// piece of text the fault's message must contain.
struct FaultyText {
    const char* text;
    int line;
    const char* message;
};

// Each text is refused with a fault that names its line and says what is wrong.
template <typename Read>
void expectEachRefused(std::span<const FaultyText> rows, Read read) {
    // Each row is read on its own, so one refused row does not stop the rows after it from being
    // tried.
    for (const FaultyText& row : rows) {
        try {
            read(row.text);
            // This is reached only if read() returned normally, which means the text was accepted.
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const ScenarioError& error) {
            EXPECT_EQ(error.line(), row.line) << row.text;
            // The message only has to contain the row's text, so a row can give a prefix such as
            // "the longitude lies between" and leave out the numbers.
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos)
                << row.text << " gave: " << error.what();
            // rfind with position 0 is true only when the message starts with "line N", so every
            // fault must begin with its own line number.
            EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(row.line), 0), 0u);
        }
    }
}

TEST(ScenarioParse, StartEntriesDescribeWhereAndHowTheFlightStarts) {
    const Scenario scenario = parseText("# Climbs out of the valley\n"
                                        "init position 47.5 -8.25 5000 270 250\n"
                                        "init state ready\n"
                                        "init weight 30000\n"
                                        "init fuel 5000 4000\n"
                                        "init wind 240 15\n"
                                        "init wind 260 40 at 10000\n"
                                        "init temperature -5\n"
                                        "init qnh 1002\n");
    EXPECT_EQ(scenario.description, "Climbs out of the valley");
    const ScenarioStart& start = scenario.start;
    // A start that gives airspeed and position fills inFlight and leaves runway empty. The second
    // half of the test shows that a later placement clears an earlier one.
    ASSERT_TRUE(start.inFlight);
    EXPECT_FALSE(start.runway);
    EXPECT_DOUBLE_EQ(start.inFlight->longitude, -8.25);
    EXPECT_DOUBLE_EQ(start.inFlight->altitude, 5000.0);
    EXPECT_DOUBLE_EQ(start.inFlight->airspeed, 250.0);
    EXPECT_TRUE(start.readyToFly);
    EXPECT_EQ(start.zeroFuelWeight, 30000.0);
    EXPECT_EQ(start.rightFuel, 4000.0);
    ASSERT_EQ(start.winds.size(), 2u);
    EXPECT_DOUBLE_EQ(start.winds[1].altitude, 10000.0);
    EXPECT_DOUBLE_EQ(start.winds[1].speed, 40.0);
    EXPECT_EQ(start.temperatureDeviation, -5.0);
    EXPECT_EQ(start.qnh, 1002.0);
    EXPECT_EQ(start.placementLine, 2);

    // Each line ends in CR LF, and the trailing CR must not become part of the description or of
    // the runway's fields.
    const Scenario runway =
        parseText("# Windows line ends\r\ninit position 1 2 3 4 0\r\ninit runway ZZAA 09\r\n");
    EXPECT_EQ(runway.description, "Windows line ends");
    ASSERT_TRUE(runway.start.runway);
    EXPECT_FALSE(runway.start.inFlight) << "the last placement holds";
    EXPECT_EQ(runway.start.runway->airport, "ZZAA");
    EXPECT_EQ(runway.start.runway->runway, "09");
}

TEST(ScenarioParse, EachActionReadsItsTarget) {
    const Scenario scenario = parseText("at 1 event FLAPS_INCR\n"
                                        "at 1.5 event 0x1009E -4000\n"
                                        "at 2 axis elevator -3000\n"
                                        "at 2 simevent APU_STARTER\n"
                                        "at 3 set token 60 1\n"
                                        "at 3 set variable \"ENG COMBUSTION\" 2 1\n"
                                        "at 3 set variable \"GROUND VELOCITY\" 120\n"
                                        "at 3 set named TaviBatt1Click 1\n"
                                        "at 4 cdu \"KA-1.\" L1 r4 PREV\n"
                                        "at 5 traffic 7 47.1 8.2 9000 180 300 -500\n"
                                        "when variable \"GROUND VELOCITY\" > 80 event 0x100FA 5\n");
    // There are eleven lines and eleven actions: the "when" line is stored as an action with a
    // condition in place of a time.
    const std::vector<ScenarioAction>& a = scenario.actions;
    ASSERT_EQ(a.size(), 11u);
    EXPECT_EQ(a[0].kind, ScenarioAction::Kind::KeyEvent);
    // A key event given by name resolves through SimAircraft::keyEventId. A key event given in hex
    // is kept as its number, as a[1] shows.
    EXPECT_EQ(a[0].eventId, *SimAircraft::keyEventId("FLAPS_INCR"));
    EXPECT_EQ(a[1].eventId, 0x1009Eu);
    // eventValue is unsigned, so -4000 is stored as its two's complement and reads back as -4000
    // only through this cast.
    EXPECT_EQ(static_cast<int32_t>(a[1].eventValue), -4000) << "negative data as two's complement";
    EXPECT_EQ(a[2].kind, ScenarioAction::Kind::SimEvent);
    // "axis elevator" becomes a SimEvent whose name is built from the axis, AXIS_ELEVATOR_SET. A
    // simevent line with no value carries 0.
    EXPECT_EQ(a[2].eventName, "AXIS_ELEVATOR_SET");
    EXPECT_EQ(a[3].eventName, "APU_STARTER");
    EXPECT_EQ(a[3].eventValue, 0u);
    EXPECT_EQ(a[4].target.describe(), "token 60");
    EXPECT_EQ(a[5].target.describe(), "variable \"ENG COMBUSTION\" 2");
    EXPECT_DOUBLE_EQ(a[5].value, 1.0);
    // A variable given with no index gets index 0.
    EXPECT_EQ(a[6].target.index, 0);
    EXPECT_DOUBLE_EQ(a[6].value, 120.0);
    EXPECT_EQ(a[7].target.describe(), "named TaviBatt1Click");
    // The quoted text gives one key per character and each bare name gives one key: five
    // characters plus L1, r4 and PREV make eight. The lowercase r4 is accepted as a key name.
    EXPECT_EQ(a[8].virtualKeys, (std::vector<uint32_t>{'K', 'A', 189, '1', 190, 112, 119, 33}));
    EXPECT_EQ(a[9].traffic.id, 7u);
    EXPECT_DOUBLE_EQ(a[9].traffic.verticalSpeed, -500.0);
    EXPECT_FALSE(a[10].time);
    ASSERT_TRUE(a[10].condition);
    EXPECT_EQ(a[10].condition->comparison, ScenarioCondition::Comparison::Greater);
    EXPECT_EQ(a[10].line, 11);
    // Only timed actions set the duration: the latest time is 5, from the traffic line, and 5 + 1
    // = 6. The "when" line adds nothing.
    EXPECT_DOUBLE_EQ(scenario.duration, 6.0) << "the last time named, plus a second";
}

TEST(ScenarioParse, ClicksNameAGaugeAPointOnItAndTheButton) {
    // Gauge coordinates may be fractional. A trailing "right" in any letter case chooses the right
    // button, and a '#' starts a comment even after the arguments.
    const Scenario scenario = parseText("at 1 click MainPanel 904 349\n"
                                        "when route leg == 2 click VIV810 19.5 52 right\n"
                                        "at 2 click AP 0 0 RIGHT # the knob's large step\n");
    const std::vector<ScenarioAction>& a = scenario.actions;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].kind, ScenarioAction::Kind::Click);
    EXPECT_EQ(a[0].gauge, "MainPanel");
    EXPECT_DOUBLE_EQ(a[0].x, 904.0);
    EXPECT_DOUBLE_EQ(a[0].y, 349.0);
    EXPECT_FALSE(a[0].rightButton);
    EXPECT_EQ(a[1].condition->value.kind, ScenarioValue::Kind::RouteLeg);
    EXPECT_DOUBLE_EQ(a[1].x, 19.5);
    EXPECT_TRUE(a[1].rightButton);
    EXPECT_TRUE(a[2].rightButton);
}

TEST(ScenarioParse, TheCrewsRepeatedActionsFailuresTheClockAndWhatTheScreensShow) {
    const Scenario scenario =
        parseText("init time 2023-12-31 23:59:30\n"
                  "every 2 from 10 to 20 event GEAR_TOGGLE\n"
                  "every 0.5 follow variable \"AIRSPEED INDICATED\" 250 levers 0.25\n"
                  "at 5 fail engine 2\n"
                  "when screen MainPanel \"ENG2 OUT\" == 1 event GEAR_DOWN\n"
                  "check at 30 screen MainPanel 1000 600 \"ENG2 OUT\" = 1\n");
    // init time is read as a date and a time of day: 23:59:30 gives 23*3600 + 59*60 + 30 = 86370
    // seconds.
    EXPECT_EQ(scenario.start.date, std::chrono::sys_days(std::chrono::year(2023) / 12 / 31));
    EXPECT_DOUBLE_EQ(scenario.start.secondsOfDay, 86370.0);
    const std::vector<ScenarioAction>& a = scenario.actions;
    ASSERT_EQ(a.size(), 4u);
    // "every 2 from 10 to 20" keeps the first time in time, the interval in every and the end in
    // until.
    EXPECT_EQ(a[0].eventId, kGearToggleEvent);
    EXPECT_EQ(a[0].time, 10.0);
    EXPECT_EQ(a[0].every, 2.0);
    EXPECT_DOUBLE_EQ(a[0].until, 20.0);
    EXPECT_EQ(a[1].kind, ScenarioAction::Kind::FollowWithLevers);
    // With no "from" the repetition starts at 0, and with no "to" until is infinite.
    EXPECT_EQ(a[1].time, 0.0);
    EXPECT_TRUE(std::isinf(a[1].until)) << "to the end of the scenario";
    EXPECT_EQ(a[1].target.describe(), "variable \"AIRSPEED INDICATED\"");
    EXPECT_DOUBLE_EQ(a[1].value, 250.0);
    EXPECT_DOUBLE_EQ(a[1].gain, 0.25);
    EXPECT_EQ(a[2].kind, ScenarioAction::Kind::FailEngine);
    EXPECT_EQ(a[2].engine, 2);
    EXPECT_EQ(a[3].condition->value.kind, ScenarioValue::Kind::Screen);
    EXPECT_EQ(a[3].condition->value.text, "ENG2 OUT");
    EXPECT_FALSE(a[3].condition->value.point);
    const ScenarioValue& shown = scenario.checks.at(0).value;
    EXPECT_EQ(shown.describe(), "screen MainPanel 1000 600 \"ENG2 OUT\"");
    EXPECT_EQ(shown.point, (GaugePoint{1000.0, 600.0}));
    // Checks also extend the duration: the check at 30 gives 30 + 1 = 31.
    EXPECT_DOUBLE_EQ(scenario.duration, 31.0);
}

TEST(ScenarioParse, ChecksAndTheEnd) {
    const Scenario scenario = parseText("check at 30 token 60 = 1\n"
                                        "check at 30 variable \"A B\" 2 = 5 +- 0.5\n"
                                        "check from 10 to 40 named X min -2 # a comment\n"
                                        "check from 10 to 40 variable \"A B\" 1 max 7\n"
                                        "check at 50 route leg = 3\n"
                                        "check from 10 to 40 route cross-track max 0.2\n"
                                        "end 90\n");
    const std::vector<ScenarioCheck>& c = scenario.checks;
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[4].value.describe(), "route leg");
    EXPECT_EQ(c[5].value.kind, ScenarioValue::Kind::CrossTrack);
    EXPECT_DOUBLE_EQ(c[5].expected, 0.2);
    EXPECT_EQ(c[0].kind, ScenarioCheck::Kind::At);
    EXPECT_DOUBLE_EQ(c[0].tolerance, 0.0);
    EXPECT_EQ(c[1].value.index, 2);
    EXPECT_DOUBLE_EQ(c[1].tolerance, 0.5);
    EXPECT_EQ(c[2].kind, ScenarioCheck::Kind::Min);
    EXPECT_DOUBLE_EQ(c[2].expected, -2.0);
    EXPECT_EQ(c[3].kind, ScenarioCheck::Kind::Max);
    EXPECT_EQ(c[3].value.index, 1);
    EXPECT_DOUBLE_EQ(c[3].to, 40.0);
    // An explicit end line sets the duration and replaces the value worked out from the last time.
    EXPECT_DOUBLE_EQ(scenario.duration, 90.0);
}

TEST(ScenarioParse, RouteAndTraceColumns) {
    const Scenario scenario = parseText("route 47 8 47.5 8 47.5 9\n"
                                        "trace named TaviApu\n"
                                        "trace variable \"TURB ENG N1\" 1 as n1_left\n");
    ASSERT_EQ(scenario.route.size(), 3u);
    EXPECT_DOUBLE_EQ(scenario.route[2].longitude, 9.0);
    ASSERT_EQ(scenario.traceColumns.size(), 2u);
    // A trace column with no "as" is named after its kind and name joined by an underscore. "as"
    // replaces that header.
    EXPECT_EQ(scenario.traceColumns[0].header, "named_TaviApu");
    EXPECT_EQ(scenario.traceColumns[1].header, "n1_left");
    EXPECT_EQ(scenario.traceColumns[1].value.index, 1);
}

// Points east and west of a northbound leg along 8 E, and past its end onto an eastbound leg.
TEST(RouteTrackerTest, MeasuresCrossTrackRightPositiveAndSequencesAbeamEachEnd) {
    RouteTracker route({{47.0, 8.0}, {47.5, 8.0}, {47.5, 9.0}});
    // This converts nautical miles east to degrees of longitude at 47.2 N. One nm is 1/60 degree
    // of latitude, and a degree of longitude shrinks by cos(latitude).
    const double nmOfLongitude = 1.0 / 60.0 / std::cos(toRadians(47.2));
    struct Row {
        double latitude;
        double longitude;
        std::size_t leg;
        double crossTrack;
    };
    // These rows run in order through one tracker. The leg only moves forward, so the last row,
    // back beside the first leg, still measures against leg 2: it lies 0.3 degrees, or 18 nm,
    // south of the 47.5 N fix, which is right of the eastbound track.
    const Row rows[] = {
        {47.2, 8.0 + 2.0 * nmOfLongitude, 1, 2.0},
        {47.2, 8.0 - 1.0 * nmOfLongitude, 1, -1.0},
        {47.49, 8.0, 1, 0.0},
        {47.5 + 1.0 / 60.0, 8.1, 2, -1.0},
        // The great circle to 9 E bulges about 0.06 nm north of the parallel halfway.
        {47.5 - 0.5 / 60.0, 8.5, 2, 0.56},
        {47.2, 8.0, 2, 18.0},
    };
    for (const Row& row : rows) {
        route.update(row.latitude, row.longitude);
        EXPECT_EQ(route.leg(), row.leg) << row.latitude << " " << row.longitude;
        // The 0.05 nm tolerance is tight enough that the 0.06 nm great-circle bulge in the fifth
        // row has to be measured.
        EXPECT_NEAR(route.crossTrack(), row.crossTrack, 0.05)
            << row.latitude << " " << row.longitude;
    }
    // A route of one point has no leg to fly, so leg() reports 0.
    EXPECT_EQ(RouteTracker({{47.0, 8.0}}).leg(), 0u);
}

// A turn of 135 degrees at 47.5 N 8 E back to the south-east: it is flown inside the fix, never
// abeam it, and the leg changes where the aircraft crosses the turn's bisector.
TEST(RouteTrackerTest, LeavesALegForASharpTurnAtTheBisectorOfTheTurn) {
    // The degrees of longitude per nautical mile are taken at 47.45 N, near the points placed
    // south of the 47.5 N fix.
    const double nmOfLongitude = 1.0 / 60.0 / std::cos(toRadians(47.45));
    struct Row {
        double northOfFixNm;
        double eastOfFixNm;
        std::size_t leg;
    };
    const Row rows[] = {
        // 9 nm to go along the first leg, 6.6 nm gone along the second: short of the bisector.
        {-9.0, 0.0, 1},
        {-3.0, 0.5, 1},
        // Turning inside the fix, 2.4 nm short of it: past the bisector.
        {-2.4, 2.4, 2},
    };
    RouteTracker route({{47.0, 8.0}, {47.5, 8.0}, {47.2, 8.4}});
    for (const Row& row : rows) {
        // Each row is placed by its offset in nm north and east of the fix at 47.5 N 8 E.
        route.update(47.5 + row.northOfFixNm / 60.0, 8.0 + row.eastOfFixNm * nmOfLongitude);
        EXPECT_EQ(route.leg(), row.leg) << row.northOfFixNm << " " << row.eastOfFixNm;
    }
}

TEST(ScenarioParse, BadLinesNameTheirLineAndTheFault) {
    // Faults are found while parsing: unknown words, numbers outside their ranges, values that are
    // wrong in their place, and an end earlier than the last action. Each message ends with the
    // offending value where one is given.
    const FaultyText rows[] = {
        {"# fine\n\nfly 3\n", 3, "unknown command 'fly'"},
        {"at x event FLAPS_INCR\n", 1, "expected a number for the action's time, found 'x'"},
        {"at -1 event FLAPS_INCR\n", 1, "the action's time cannot be negative"},
        {"at 1 event NO_SUCH_EVENT\n", 1, "unknown key event 'NO_SUCH_EVENT'"},
        {"at 1 jump\n", 1, "unknown action 'jump'"},
        {"at 1 set token 60\n", 1, "missing the value"},
        {"at 1 set token 60 1 2\n", 1, "unexpected '2' at the end of the line"},
        {"at 1 set variable \"GROUND VELOCITY 1\n", 1, "a quoted text has no closing quote"},
        {"at 1 set knob 3 1\n", 1, "unknown value 'knob'"},
        {"at 1 cdu L5\n", 1, "unknown CDU key 'L5'"},
        {"at 1 cdu \"A*\"\n", 1, "the CDU has no key for '*'"},
        {"at 1 traffic 7 47 8 9000 180\n", 1, "missing the ground speed"},
        {"at 1 traffic 7 95 8 9000 180 300 0\n", 1,
         "the latitude lies between -90 and 90 degrees, not 95"},
        {"at 1 traffic 7 47 181 9000 180 300 0\n", 1, "the longitude lies between"},
        {"at 1 traffic 7 47 8 1e30 180 300 0\n", 1,
         "the altitude lies between -1500 and 66000 ft, not 1e+30"},
        {"at 1 traffic 7 47 8 9000 -5 300 0\n", 1, "the heading lies between 0 and 360"},
        {"at 1 traffic 7 47 8 9000 180 1e30 0\n", 1,
         "the ground speed lies between 0 and 1500 kt, not 1e+30"},
        {"at 1 traffic 7 47 8 9000 180 -10 0\n", 1, "the ground speed lies between"},
        {"at 1 traffic 7 47 8 9000 180 300 1e30\n", 1,
         "the vertical speed lies between -30000 and 30000 fpm"},
        {"at 1 click AP 10\n", 1, "missing the y of the point"},
        {"at 1 click AP x 10\n", 1, "expected a number for the x of the point, found 'x'"},
        {"at 1 click AP 10 10 middle\n", 1, "expected 'right', found 'middle'"},
        {"at 1 click AP 10 10 right twice\n", 1, "unexpected 'twice' at the end of the line"},
        {"check at 5 route turn = 1\n", 1, "unknown measure of the route 'turn'"},
        {"at 1 set route leg 2\n", 1, "the route's measures are read, not set"},
        {"when token 60 ~ 1 event FLAPS_INCR\n", 1, "expected a comparison"},
        {"check at 5 token 60 = 1 +- -1\n", 1, "the tolerance cannot be negative"},
        {"check at 5 token 60 1\n", 1, "expected '='"},
        {"check from 9 to 5 token 60 min 1\n", 1, "the window ends before it starts"},
        {"check from 1 to 5 token 60 avg 1\n", 1, "expected 'min' or 'max'"},
        {"check after 5 token 60 = 1\n", 1, "a check starts with 'at' or 'from'"},
        {"init state warm\n", 1, "expected 'cold' or 'ready'"},
        {"init position 95 8 0 0 0\n", 1, "the position lies off the earth"},
        {"init position 47 8 200000 90 250\n", 1,
         "the altitude lies between -1500 and 51000 ft, not 200000"},
        {"init position 47 8 -3000 90 250\n", 1, "the altitude lies between"},
        {"init position 47 8 5000 400 250\n", 1,
         "the heading lies between 0 and 360 degrees, not 400"},
        {"init position 47 8 5000 90 2000\n", 1,
         "the airspeed is 0 on the ground or lies between 80 and 400 kt, not 2000"},
        {"init position 47 8 5000 90 5000\n", 1, "not 5000"},
        {"init position 47 8 5000 90 -10\n", 1, "not -10"},
        {"init position 47 8 5000 90 -50\n", 1, "not -50"},
        {"init position 47 8 5000 90 20\n", 1, "not 20"},
        {"init wind 240 15 10000\n", 1, "expected 'at'"},
        {"init gear down\n", 1, "unknown start entry 'gear'"},
        {"# heavy\ninit weight -50000\n", 2,
         "the zero-fuel weight lies between 10000 and 100000 lb, not -50000"},
        {"init weight 1e9\n", 1, "the zero-fuel weight lies between"},
        {"init fuel -1e9 5000\n", 1,
         "the left tank's fuel lies between 0 and 10720 lb, not -1e+09"},
        {"init fuel 5000 20000\n", 1, "the right tank's fuel lies between 0 and 10720 lb"},
        {"init qnh 0\n", 1, "the sea-level pressure lies between 850 and 1090 hPa, not 0"},
        {"init temperature -500\n", 1,
         "the temperature deviation lies between -90 and 60 degrees Celsius, not -500"},
        {"init wind 240 1e9\n", 1, "the wind's speed lies between 0 and 300 kt, not 1e+09"},
        {"init wind -10 15\n", 1, "the wind's direction lies between 0 and 360 degrees"},
        {"init wind 240 15 at 1e9\n", 1, "the wind's altitude lies between -1500 and 60000 ft"},
        {"route 47 8 47.5\n", 1, "a route takes two or more points"},
        {"route 47 8\n", 1, "a route takes two or more points"},
        {"route 47 8 91 8\n", 1, "a route point lies off the earth"},
        {"route 47 8 48 8\nroute 47 8 48 8\n", 2, "a scenario has one route"},
        {"trace token 60 as a,b\n", 1, "cannot hold a comma"},
        {"trace token 60 named\n", 1, "expected 'as'"},
        {"at 50 event FLAPS_INCR\nend 20\n", 2, "the scenario ends before its last action"},
        {"every 5 to 40 event FLAPS_INCR\nend 20\n", 2, "the scenario ends before its last"},
        {"init time 2024-02-30 10:00\n", 1, "no such date '2024-02-30'"},
        {"init time 1 Feb 2024\n", 1, "expected a date as YYYY-MM-DD"},
        {"init time 2024-02-01 24:00\n", 1, "expected a time of day as HH:MM or HH:MM:SS"},
        {"init time 2024-02-01\n", 1, "missing the time"},
        {"at 1 fail engine 3\n", 1, "the aircraft has engines 1 and 2"},
        {"at 1 fail gear 1\n", 1, "expected 'engine'"},
        {"every 0 event FLAPS_INCR\n", 1, "an action repeats after some time"},
        {"every 1 from 9 to 5 event FLAPS_INCR\n", 1, "the repetition ends before it starts"},
        {"every 1 follow token 60 1 thrust 2\n", 1, "expected 'levers'"},
        {"check at 1 screen MainPanel ENG = 1\n", 1, "quote the text the screen shows"},
        {"at 1 set screen MainPanel \"ENG\" 1\n", 1, "a screen is read, not set"},
        {"trace screen MainPanel \"ENG\"\n", 1, "a screen is read in checks and conditions"},
        {"at 1 joystick button 1\n", 1, "expected 'axis', found 'button'"},
        {"at 1 joystick axis 8 0\n", 1, "a joystick's axes are numbered 0 to 7"},
        {"at 1 joystick axis 1.5 0\n", 1, "a joystick's axes are numbered 0 to 7"},
        {"at 1 joystick axis 1 40000\n", 1, "an axis reads a whole number from -32767 to 32767"},
        {"at 1 joystick axis 1\n", 1, "missing the axis's value"},
        {"every 1 follow token 65 0 joystick axis 9 2\n", 1, "a joystick's axes are numbered 0"},
        {"every 1 follow token 65 0 joystick 1 2\n", 1, "expected 'axis', found '1'"},
    };
    // parseText is passed as the reader, so these rows fail during parsing and never reach a
    // runner.
    expectEachRefused(rows, parseText);
}

// Every scenario the project ships parses and says on its first line what it flies.
TEST(ScenarioParse, TheShippedScenariosAreWellFormed) {
    // TAVI_TEST_FIXTURES is defined by the build. The shipped scenarios sit two folders up from
    // it, in a folder named scenarios.
    const std::filesystem::path folder =
        std::filesystem::path(TAVI_TEST_FIXTURES) / ".." / ".." / "scenarios";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Only .scn files count, so other files in the folder are ignored.
        if (entry.path().extension() != ".scn") {
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        try {
            const Scenario scenario = Scenario::parse(in);
            EXPECT_FALSE(scenario.description.empty()) << entry.path();
            // Besides parsing, each shipped scenario must have a description on its first line and
            // at least one check.
            EXPECT_FALSE(scenario.checks.empty()) << entry.path();
        } catch (const ScenarioError& error) {
            ADD_FAILURE() << entry.path() << ": " << error.what();
        }
    }
    // This keeps an empty or wrongly placed folder from passing with nothing checked.
    EXPECT_GT(files, 0) << "no scenarios in " << folder;
}

// A trace row's value in the column the header names.
double traceCell(const std::string& header, const std::string& row, const std::string& column) {
    // The header and the row are split on commas in step, so the n-th name pairs with the n-th
    // value. Reading stops as soon as either runs out.
    std::istringstream names(header);
    std::istringstream values(row);
    std::string name;
    std::string value;
    while (std::getline(names, name, ',') && std::getline(values, value, ',')) {
        if (name == column) {
            return std::stod(value);
        }
    }
    // A missing column fails the test but still returns 0.0, so the caller's own expectation can
    // go on to report too.
    ADD_FAILURE() << "no column " << column;
    return 0.0;
}

// The stand-in without a module: the runner's actions land on the simulator, its checks read it.
class ScenarioRun : public testing::Test {
protected:
    std::vector<CheckResult> fly(const std::string& text) {
        // The parsed scenario is stored in the fixture, so a test can read it after fly returns.
        scenario = parseText(text);
        // The third argument asks for route columns only when the route has a leg, that is, two or
        // more points.
        Trace trace(traceText, scenario.traceColumns, scenario.route.size() >= 2);
        ScenarioRunner runner(scenario, simulator, world);
        // The trace and the panel must be attached before start(). panel is null unless a subclass
        // builds one, and a click then faults, as AScenarioThatClicksNeedsAPanel shows.
        runner.traceTo(&trace);
        runner.clickThrough(panel);
        runner.start();
        return runner.run();
    }

    static void expectAllPassed(const std::vector<CheckResult>& results) {
        for (const CheckResult& result : results) {
            EXPECT_TRUE(result.passed) << result.line << ": " << result.text;
        }
    }

    // The simulator is created first, and the world takes it by reference, so the members must
    // keep this order.
    Simulator simulator{"simroot"};
    StandInWorld world{simulator};
    std::ostringstream traceText;
    Scenario scenario;
    PanelHost* panel = nullptr;
};

TEST_F(ScenarioRun, ActionsFallDueAtTheirTimeOrWhenTheirConditionHolds) {
    // The checks at 1.9 and 2.1 s bracket the set at 2 s. The condition on token 500 fires on a
    // later tick, as soon as the value reads 1.
    const std::vector<CheckResult> results = fly("at 2 set token 500 1\n"
                                                 "when token 500 == 1 set named Follower 7\n"
                                                 "at 3 event PARKING_BRAKES\n"
                                                 "at 3 traffic 9 47 8 9000 90 0 0\n"
                                                 "check at 1.9 token 500 = 0\n"
                                                 "check at 2.1 token 500 = 1\n"
                                                 "check at 2.1 named Follower = 7\n"
                                                 "check at 3.1 token 323 = 32767\n"
                                                 "end 4\n");
    expectAllPassed(results);
    EXPECT_NE(simulator.traffic.find(9), nullptr);
    // The run stops on the tick that reaches the end time, so the clock lands within one tick of 4
    // s.
    EXPECT_NEAR(simulator.simulatorSeconds(), 4.0, Simulator::kTickSeconds);
}

// A scenario's joystick lines move the first joystick's axes as the pilot's hand does: the
// simulator's own assignments move the surfaces and the thrust levers.
TEST_F(ScenarioRun, JoystickLinesMoveTheSurfacesAndTheThrustLevers) {
    // Each axis drives its own target. Axis 3 at full negative travel leaves TaviThrottle2Lever at
    // 75. Axis 1 at 10000 reads 5000 in token 317 and axis 0 at -8000 reads -4000 in token 313,
    // half the axis value each time.
    const std::vector<CheckResult> results = fly("at 0 joystick axis 3 -32767\n"
                                                 "at 1 joystick axis 1 10000\n"
                                                 "at 1 joystick axis 0 -8000\n"
                                                 "at 2 joystick axis 1 0\n"
                                                 "check at 0.5 named TaviThrottle2Lever = 75\n"
                                                 "check at 0.5 token 317 = 0\n"
                                                 "check at 1.1 token 317 = 5000\n"
                                                 "check at 1.1 token 313 = -4000\n"
                                                 "check at 2.1 token 317 = 0\n"
                                                 "check at 2.1 token 313 = -4000\n"
                                                 "end 3\n");
    expectAllPassed(results);
    // One result per check line: there are six checks.
    EXPECT_EQ(results.size(), 6u);
}

// A scenario's pause stops the run only where a pilot can resume it, in the windows: a run
// without them flies to the end of its scenario, paused as the Pause key pauses it.
TEST_F(ScenarioRun, APauseLineFliesOnWithoutThePilotsWindows) {
    // Without the pilot's windows, a pause does not stop the run. The simulator is left paused and
    // the clock still reaches the end, within a tick.
    fly("at 1 pause\nend 3\n");
    EXPECT_TRUE(simulator.pilot.paused());
    EXPECT_NEAR(simulator.simulatorSeconds(), 3.0, Simulator::kTickSeconds);
    // A repetition with only "from" is accepted, and the pause keeps its action kind.
    EXPECT_EQ(parseText("every 0.2 from 40 pause\n").actions.front().kind,
              ScenarioAction::Kind::Pause);
}

// Following a value with a joystick axis holds the axis GAIN units off centre for each unit the
// value lies below its target, led along its trend, up to the axis's travel.
TEST_F(ScenarioRun, FollowingATargetWithAJoystickAxisHoldsTheStickByTheError) {
    const std::vector<CheckResult> results =
        fly("every 0.5 follow token 500 100 joystick axis 1 10\n"
            "at 1.9 set token 500 -10000\n"
            "check at 0.2 token 317 = 500\n"
            "check at 2.1 token 317 = 16383\n"
            "end 3\n");
    expectAllPassed(results);
}

// A repeated action acts on the first tick at or after each of its times, within its window.
TEST_F(ScenarioRun, ARepeatedActionActsEveryIntervalWithinItsWindow) {
    // The repetition acts at 2, 3 and 4 s, so the value alternates at each act. The window check
    // from 4.1 to 7 shows that nothing acts at 5 or 6 s.
    const std::vector<CheckResult> results = fly("every 1 from 2 to 4 event PARKING_BRAKES\n"
                                                 "check at 1.9 token 323 = 0\n"
                                                 "check at 2.1 token 323 = 32767\n"
                                                 "check at 3.1 token 323 = 0\n"
                                                 "check at 4.1 token 323 = 32767\n"
                                                 "check from 4.1 to 7 token 323 min 32767\n"
                                                 "end 7\n");
    expectAllPassed(results);
}

// The crew's hands on the thrust levers follow a target: each time, from where the levers
// stand, by the gain for each unit the value lies below the target, between forward idle and
// the stop.
TEST_F(ScenarioRun, FollowingATargetMovesBothThrustLeversByTheError) {
    const std::vector<CheckResult> results =
        fly("at 0 set named TaviThrottle1Lever 40\n"
            "at 0 set token 500 90\n"
            "every 1 from 1 to 3 follow token 500 100 levers 0.5\n"
            "at 5 set token 500 300\n"
            "at 5.5 follow token 500 100 levers 0.5\n"
            "check at 3.5 named TaviThrottle1Lever = 55\n"
            "check at 3.5 named TaviThrottle2Lever = 32\n"
            "check at 3.5 named TaviThrottle2LeverPressed = 1\n"
            "check at 6 named TaviThrottle1Lever = 22\n"
            "end 6\n");
    expectAllPassed(results);
}

// A name that no one holds once the simulator runs, and that the scenario does not set itself,
// would read 0 all along: it is a fault of the line that reads it, found on the first tick.
TEST_F(ScenarioRun, ANameNothingHoldsOrSetsIsAFaultOfItsLine) {
    // Unknown names are found on the first tick, so each row names the line that reads the name. A
    // name set only as an aircraft variable does not make the named variable of the same text
    // known, as the fourth row shows.
    const FaultyText rows[] = {
        {"check at 1 named TaviBat1 = 0\n", 1, "unknown named variable 'TaviBat1'"},
        {"# slow\ncheck from 0 to 1 variable \"AIRSPEED INDICATD\" max 250\n", 2,
         "unknown aircraft variable 'AIRSPEED INDICATD'"},
        {"at 1 set named Seen 1\nwhen named Sean == 1 event GEAR_UP\n", 2,
         "unknown named variable 'Sean'"},
        {"at 1 set variable \"Seen\" 1\ncheck at 2 named Seen = 1\n", 2,
         "unknown named variable 'Seen'"},
        {"every 1 follow named TaviThrottle3Lever 50 levers 1\n", 1,
         "unknown named variable 'TaviThrottle3Lever'"},
        {"trace named TurnKnb\nend 1\n", 1, "unknown named variable 'TurnKnb'"},
    };
    // Each row needs a run, so the reader flies the text instead of only parsing it.
    expectEachRefused(rows, [&](const char* text) { fly(text); });
}

// A name the scenario sets, later in the file or in another case, or a thrust lever its crew
// moves, is read.
TEST_F(ScenarioRun, ANameTheScenarioSetsIsRead) {
    const std::vector<CheckResult> results = fly("check at 2 named seen = 1\n"
                                                 "at 1 set named Seen 1\n"
                                                 "at 1 follow token 500 100 levers 0.5\n"
                                                 "check at 2 named TaviThrottle2LeverPressed = 1\n"
                                                 "end 3\n");
    expectAllPassed(results);
}

TEST_F(ScenarioRun, AFailedEngineIsReportedFailedAndStopsInFlight) {
    const std::vector<CheckResult> results =
        fly("init position 47 8 6000 90 250\n"
            "init state ready\n"
            "at 1 fail engine 2\n"
            "check at 0.5 variable \"ENG FAILED\" 2 = 0\n"
            "check at 1.5 variable \"ENG FAILED\" 2 = 1\n"
            "check at 1.5 variable \"ENG FAILED\" 1 = 0\n"
            "check from 25 to 30 variable \"TURB ENG N2\" 2 max 40\n"
            "end 30\n");
    expectAllPassed(results);
    EXPECT_FALSE(simulator.engines.combustion(2));
    EXPECT_TRUE(simulator.engines.combustion(1));
}

// A dive into the ground ends the flight there: the scenario stops at the crash, says when and
// how, and the trace's last row carries the simulator's crash flag.
TEST_F(ScenarioRun, ACrashEndsTheScenarioAndTheTraceSaysSo) {
    // Full nose-down elevator from 3000 ft brings the aircraft to the ground long before the 300 s
    // end.
    scenario = parseText("init position 47 8 3000 90 250\n"
                         "init state ready\n"
                         "at 1 axis elevator 16383\n"
                         "check from 0 to 300 token 60 max 0\n"
                         "end 300\n");
    // No panel is attached here, and the trace takes only the scenario's columns.
    Trace trace(traceText, scenario.traceColumns);
    ScenarioRunner runner(scenario, simulator, world);
    runner.traceTo(&trace);
    runner.start();
    const std::vector<CheckResult> results = runner.run();
    const std::optional<std::string> crash = runner.crash();
    ASSERT_TRUE(crash);
    // The crash message is printed to the test output, so a failing run shows what the runner
    // reported.
    std::printf("%s\n", crash->c_str());
    EXPECT_EQ(crash->rfind("the aircraft crashed at ", 0), 0u) << *crash;
    // The message must report a negative value after "met the ground at", as worded by the runner.
    EXPECT_NE(crash->find("met the ground at -"), std::string::npos) << *crash;
    EXPECT_LT(runner.seconds(), 120.0) << "the flight stopped at the crash";
    ASSERT_EQ(results.size(), 1u);
    // The window check never finished its span because of the crash, so its single result fails.
    EXPECT_FALSE(results[0].passed) << "the aircraft came to the ground: " << results[0].text;

    std::istringstream lines(traceText.str());
    std::string header;
    std::string row;
    std::string last;
    std::getline(lines, header);
    // Only the last row is kept: the flight stops at the crash, so that row is the crash tick.
    while (std::getline(lines, row)) {
        last = row;
    }
    EXPECT_EQ(traceCell(header, last, "crash_flag"), 4.0) << last;
    EXPECT_EQ(traceCell(header, last, "ground_speed_kt"), 0.0) << last;
}

// The clock starts from the scenario's UTC date and time: on 47 N 8 E, an hour ahead of UTC,
// local time runs over midnight into the new year's first hour.
TEST_F(ScenarioRun, TheClockStartsFromTheScenariosTime) {
    // The clock starts at 22:59:30 UTC, one hour behind local time. The checks at 20 and 40 s fall
    // at 23:59:50 and 00:00:10 local, either side of midnight, while UTC, at 23:00:10 by the end,
    // is still on 2023-12-31.
    const std::vector<CheckResult> results = fly("init time 2023-12-31 22:59:30\n"
                                                 "init position 47 8 3000 90 0\n"
                                                 "check at 20 token 3 = 23\n"
                                                 "check at 40 token 3 = 0\n"
                                                 "check at 40 token 4 = 0\n"
                                                 "end 40\n");
    expectAllPassed(results);
    const std::chrono::year_month_day today(simulator.clock.date());
    EXPECT_EQ(today, std::chrono::year(2023) / 12 / 31);
}

TEST_F(ScenarioRun, ChecksPassAndFailOnTheValuesSeen) {
    // Token 500 holds 10 from 0 s, 20 from 2 s and 5 from 4 s. At 3 s, 20 lies within 21 ± 1 but
    // not 22 ± 1. The window from 1 to 5 sees 5, under its minimum of 10, and the one from 0 to
    // 3.5 sees 20, over 19.5.
    const std::vector<CheckResult> results = fly("at 0 set token 500 10\n"
                                                 "at 2 set token 500 20\n"
                                                 "at 4 set token 500 5\n"
                                                 "check at 3 token 500 = 21 +- 1\n"
                                                 "check at 3 token 500 = 22 +- 1\n"
                                                 "check from 1 to 3 token 500 min 10\n"
                                                 "check from 1 to 5 token 500 min 10\n"
                                                 "check from 0 to 3 token 500 max 20\n"
                                                 "check from 0 to 3.5 token 500 max 19.5\n"
                                                 "end 5\n");
    ASSERT_EQ(results.size(), 6u);
    const bool expected[] = {true, false, true, false, true, false};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].passed, expected[i]) << results[i].line << ": " << results[i].text;
    }
    // A failed window check reports the value that broke it, here the 5 from 4 s.
    EXPECT_EQ(results[3].text, "token 500 from 1 to 5 s min 10: 5");
    // Result lines count from the top of the text, so the second check, on its fifth line, reports
    // 5.
    EXPECT_EQ(results[1].line, 5);
}

// A run cut short (the windows closed, a crash) flew a span only up to its end: a check over a
// span it never finished fails and says so, whatever it saw before; those it flew keep theirs.
TEST_F(ScenarioRun, AChecksSpanTheRunNeverFinishedFails) {
    scenario = parseText("at 0 set token 500 10\n"
                         "check from 0 to 1 token 500 min 10\n"
                         "check from 0 to 4 token 500 min 10\n"
                         "check from 1 to 4 token 500 max 20\n"
                         "check from 3 to 4 token 500 max 20\n"
                         "check at 1 token 500 = 10\n"
                         "check at 3 token 500 = 10\n"
                         "end 5\n");
    ScenarioRunner runner(scenario, simulator, world);
    runner.start();
    // 36 ticks fly 2 s, as the "not flown past 2 s" text shows, and each step returns true while
    // the run goes on.
    for (int tick = 0; tick < 36; ++tick) {
        ASSERT_TRUE(runner.step());
    }
    // results() reports the checks of a run that stopped before its end. Spans and instants past 2
    // s fail, and a span that never began says it was never observed.
    const std::vector<CheckResult> results = runner.results();
    ASSERT_EQ(results.size(), 6u);
    const bool expected[] = {true, false, false, false, true, false};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].passed, expected[i]) << results[i].line << ": " << results[i].text;
    }
    EXPECT_EQ(results[1].text, "token 500 from 0 to 4 s min 10: 10, not flown past 2 s");
    EXPECT_EQ(results[3].text,
              "token 500 from 3 to 4 s max 20: never observed, not flown past 2 s");
}

TEST_F(ScenarioRun, AStartOnARunwayMissingFromTheDatabaseIsAFaultOfItsLine) {
    // The fault is rethrown after its line is checked, so EXPECT_THROW still sees a ScenarioError.
    // The runway name is read without complaint and refused only when the run places the aircraft.
    EXPECT_THROW(
        {
            try {
                fly("# parked\n\ninit runway ZZAA 09\n");
            } catch (const ScenarioError& error) {
                EXPECT_EQ(error.line(), 3);
                throw;
            }
        },
        ScenarioError);
}

TEST_F(ScenarioRun, AStartWithoutAirspeedStandsOnTheGroundWithItsFuel) {
    // 3280.839895 ft is 1000 m, but with no airspeed the aircraft is placed on the ground, here at
    // sea level. The fuel entries are in pounds.
    fly("init position 47 8 3280.839895 90 0\ninit fuel 670 1340\ninit temperature 10\nend 1\n");
    // The latitude token holds metres along the meridian: 47 degrees of a 40007000 m circle.
    EXPECT_NEAR(simulator.panel.token(kLatitudeToken), 47.0 * 40007000.0 / 360.0, 1e-3);
    EXPECT_DOUBLE_EQ(simulator.panel.token(kOnGroundToken), 1.0) << "no airspeed: on the ground";
    EXPECT_NEAR(simulator.panel.token(kAltitudeToken), 0.0, 0.5)
        << "no airport here: the ground at sea level";
    // Fuel is held in gallons of 6.7 lb, so 670 lb gives 100 and 1340 lb gives 200.
    EXPECT_NEAR(simulator.panel.token(kLeftTankToken), 100.0, 0.1) << "gallons of 6.7 lb";
    EXPECT_NEAR(simulator.panel.token(kRightTankToken), 200.0, 0.1);
    // At sea level the standard 15 °C plus the deviation of 10 gives 25.
    EXPECT_NEAR(simulator.panel.variable("AMBIENT TEMPERATURE"), 25.0, 0.1);
    EXPECT_LT(simulator.engines.n2(1), 1.0) << "cold and dark unless asked";
}

// The weather goes in before the placement, so the aircraft is trimmed in the air it flies in.
TEST_F(ScenarioRun, AStartInFlightGetsItsWeatherAndRunningEngines) {
    // The wind with no "at" applies low down and the wind at 5000 ft above it, so at 6000 ft the
    // aircraft flies in 300/40.
    fly("init position 47 8 6000 90 250\n"
        "init state ready\n"
        "init qnh 1000\n"
        "init temperature -5\n"
        "init wind 300 40 at 5000\n"
        "init wind 270 10\n"
        "end 2\n");
    EXPECT_DOUBLE_EQ(simulator.panel.token(kOnGroundToken), 0.0);
    EXPECT_DOUBLE_EQ(simulator.atmosphere.seaLevelPressure(), 1000.0);
    EXPECT_DOUBLE_EQ(simulator.atmosphere.temperatureDeviation(), -5.0);
    const AirState low = simulator.atmosphere.at(0.0);
    const AirState high = simulator.atmosphere.at(6000.0);
    EXPECT_NEAR(low.windFromDegrees, 270.0, 1e-9);
    EXPECT_NEAR(low.windSpeedKnots, 10.0, 1e-9);
    EXPECT_NEAR(high.windFromDegrees, 300.0, 1e-9);
    EXPECT_NEAR(high.windSpeedKnots, 40.0, 1e-9);
    // "init state ready" starts both engines, unlike the cold start in the test before.
    EXPECT_GT(simulator.engines.n2(1), 50.0);
    EXPECT_GT(simulator.engines.n2(2), 50.0);
    EXPECT_NEAR(simulator.flight.indicatedAirspeedKnots(), 250.0, 3.0);
    EXPECT_NEAR(simulator.flight.state().altitudeFeet, 6000.0, 30.0);
}

// The aircraft flies the scenario's zero-fuel weight: the simulator's total weight and the
// flight model's mass start at it plus the fuel, fall with the fuel burnt, and a heavier
// aircraft needs more wing for the same speed.
TEST_F(ScenarioRun, TheAircraftFliesTheScenariosWeightLessTheFuelBurnt) {
    struct Load {
        double zeroFuelPounds;
        double trimmedAlpha = 0.0;
    };
    // Two loads are flown one after the other on the same fixture, and each records the trim that
    // its own run reached.
    std::array<Load, 2> loads{{{60000.0}, {95000.0}}};
    for (Load& load : loads) {
        // 4000 lb in each tank makes 8000 lb of fuel at the start, and 60 s of running must burn
        // more than 5 kg of it.
        fly("init position 47 8 10000 90 250\ninit state ready\ninit weight " +
            std::to_string(load.zeroFuelPounds) + "\ninit fuel 4000 4000\nend 60\n");
        const double zeroFuelKg = load.zeroFuelPounds * kKgPerPound;
        const double fuelKg = simulator.engines.fuelWeightKg();
        EXPECT_LT(fuelKg, 8000.0 * kKgPerPound - 5.0) << "the engines burn fuel in a minute";
        // The flight model's mass and TOTAL WEIGHT must both equal the zero-fuel weight plus the
        // fuel left, in kilograms.
        EXPECT_NEAR(simulator.flight.mass(), zeroFuelKg + fuelKg, 1e-6);
        EXPECT_NEAR(simulator.panel.variable("TOTAL WEIGHT"), zeroFuelKg + fuelKg, 0.01);
        load.trimmedAlpha = simulator.flight.trimPitch();
    }
    // 95000 lb must trim more than 0.005 above 60000 lb, in trimPitch's units.
    EXPECT_GT(loads[1].trimmedAlpha, loads[0].trimmedAlpha + 0.005)
        << "the heavier aircraft trims at a higher angle of attack";
}

TEST_F(ScenarioRun, TheTraceHasARowATickWithTheSimulatorsValues) {
    // 3280.8399 ft is 1000 m. Token 103 is set halfway through the 1 s run, so the ap_master
    // column changes between the first and the last row.
    fly("init position 45 -7.5 3280.8399 90 250\nat 0.5 set token 103 1\nend 1\n");
    std::istringstream lines(traceText.str());
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("time_s,latitude_deg,longitude_deg,altitude_ft,", 0), 0u) << header;
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) {
        rows.push_back(row);
    }
    // One second gives 18 rows, one per tick. There is no row at time 0: the first row is at one
    // tick.
    ASSERT_EQ(rows.size(), 18u);
    const auto cell = [&](const std::string& row, const std::string& column) {
        return traceCell(header, row, column);
    };
    EXPECT_NEAR(cell(rows[0], "time_s"), Simulator::kTickSeconds, 1e-3);
    EXPECT_NEAR(cell(rows[0], "latitude_deg"), 45.0, 1e-4);
    EXPECT_NEAR(cell(rows[0], "longitude_deg"), -7.5, 1e-3);
    EXPECT_NEAR(cell(rows[0], "altitude_ft"), 3280.8399, 2.0);
    EXPECT_NEAR(cell(rows[0], "ias_kt"), 250.0, 3.0);
    EXPECT_DOUBLE_EQ(cell(rows[0], "ap_master"), 0.0);
    EXPECT_DOUBLE_EQ(cell(rows.back(), "ap_master"), 1.0);
    EXPECT_NEAR(cell(rows.back(), "time_s"), 1.0, 1e-3);
    // The cross_track_nm column appears only when the scenario has a route.
    EXPECT_EQ(header.find("cross_track_nm"), std::string::npos) << "no route, no cross-track";
}

TEST_F(ScenarioRun, ARouteAndTheScenariosColumnsFollowTheFixedOnes) {
    // The named variable is set before the run, so the traced column reads 2 without the scenario
    // setting it.
    simulator.panel.setNamedVariable("TaviApu", 2.0);
    fly("init position 47.25 8.0 3000 0 0\n"
        "route 47 7.9 47.5 7.9\n"
        "trace named TaviApu as apu\n"
        "end 0.1\n");
    std::istringstream lines(traceText.str());
    std::string header;
    std::string row;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_NE(header.find(",fd_turn_knob,route_leg,cross_track_nm,apu"), std::string::npos)
        << header;
    // The three nested rfind calls find the third comma from the end, so tail holds the last three
    // cells: route_leg, cross_track_nm and apu.
    const std::string tail = row.substr(row.rfind(',', row.rfind(',', row.rfind(',') - 1) - 1) + 1);
    double leg = 0.0;
    double crossTrack = 0.0;
    double apu = 0.0;
    ASSERT_EQ(std::sscanf(tail.c_str(), "%lf,%lf,%lf", &leg, &crossTrack, &apu), 3) << tail;
    EXPECT_DOUBLE_EQ(leg, 1.0);
    // The route runs along 7.9 E, 0.1 degrees west of the aircraft: 0.1 × 60 × cos(47.25°) nm, and
    // positive because the aircraft is right of the northbound leg.
    EXPECT_NEAR(crossTrack, 0.1 * 60.0 * std::cos(toRadians(47.25)), 0.02)
        << "east of a northbound leg is right";
    EXPECT_DOUBLE_EQ(apu, 2.0);
}

// What the clickable gauge's handler heard: the point relative to its button, in window pixels,
// and the mouse flags.
struct HeardClick {
    int x;
    int y;
    uint32_t flags;
    friend bool operator==(const HeardClick&, const HeardClick&) = default;
};
// File-level globals, so the plain function handlers can record into them. The ScenarioClicks
// constructor clears them before each test.
std::vector<HeardClick> heardClicks;
// The frames the clickable gauge had run when it last heard a click.
int gaugeFrames = 0;
int framesAtClick = 0;

// Records the click and the frame count at that moment. Returning true reports the click as
// handled.
bool hearClick(int x, int y, uint32_t flags) {
    heardClicks.push_back({x, y, flags});
    framesAtClick = gaugeFrames;
    return true;
}

// Counts pre-update service calls, so framesAtClick shows whether the gauge had run before the
// click.
void countFrames(platform::GaugeHeader&, int32_t service, void*) {
    if (service == platform::kServicePreUpdate) {
        ++gaugeFrames;
    }
}

// The screen gauge shows "ENG1 OUT" while token 500 is 1, else "NORMAL".
const Panel* screenPanel = nullptr;

// Draws only during pre-draw and only when the gauge has a surface. The drawn text depends on
// token 500 of screenPanel, which the fixture points at the simulator's panel.
void drawScreenText(platform::GaugeHeader& gauge, int32_t service, void*) {
    if (service != platform::kServicePreDraw || !gauge.root.surface) {
        return;
    }
    platform::gfx::Canvas canvas(*gauge.root.surface);
    canvas.clear(0xFF000000);
    const bool out = screenPanel && screenPanel->token(500) == 1.0;
    canvas.drawString(out ? "ENG1 OUT" : "NORMAL", {}, 0xFFFFFFFF, {2, 2});
}

// The width and height give the gauge's own size: 40 x 20, 10 x 10 and 30 x 20.
constexpr platform::Artwork kClickableArt{"clickable", 40, 20, 1, nullptr, ""};
constexpr platform::Artwork kPopUpArt{"pop-up", 10, 10, 1, nullptr, ""};
constexpr platform::Artwork kReadableScreenArt{"screen", 30, 20, 1, nullptr, ""};

// A 40 x 20 gauge with a 20 x 20 button at x 10, shown three times its size in window 0, and a
// gauge in a pop-up window that stays closed.
class ScenarioClicks : public ScenarioRun {
protected:
    ScenarioClicks() {
        heardClicks.clear();
        gaugeFrames = 0;
        framesAtClick = 0;
        // The screen gauge reads this fixture's simulator, so its text follows token 500 as the
        // scenario sets it.
        screenPanel = &simulator.panel;
        clickable.name = "Clickable";
        clickable.callback = countFrames;
        clickable.root.artwork = &kClickableArt;
        // The button starts 10 units in, at x 10, and is 20 x 20. Its one area covers the whole
        // button, takes single left and right clicks and calls hearClick.
        platform::MouseControl button{10, 0, 20, 20, nullptr, {}};
        button.areas = {{0, 0, 20, 20, platform::Cursor::Hand,
                         platform::kMouseLeftSingle | platform::kMouseRightSingle, hearClick}};
        clickable.controls = {button};
        popUp.name = "PopUp";
        popUp.root.artwork = &kPopUpArt;
        screen.name = "Screen";
        screen.root.artwork = &kReadableScreenArt;
        // Only the screen asks for a bitmap, so only it gets a surface that drawScreenText paints
        // and a screen value can read.
        screen.root.flags = platform::kImageCreateBitmap;
        screen.callback = drawScreenText;
        linkage.gauges[0] = &clickable;
        linkage.gauges[1] = &popUp;
        linkage.gauges[2] = &screen;
        // Window 0 is 120 wide. The 40-wide Clickable drawn 120 wide is scaled by 3, and the
        // 30-wide Screen drawn 60 wide at y 60 is scaled by 2. Window 5 is hidden, so PopUp is
        // never on show.
        std::istringstream layout("window 0 120 100 shown Main\n"
                                  "gauge Clickable 0 0 120\n"
                                  "gauge Screen 0 60 60\n"
                                  "window 5 30 30 hidden Pop-up\n"
                                  "gauge PopUp 0 0 30\n");
        // PanelHost is built here, once the linkage and layout are ready. panel then points into
        // the optional, which lives as long as the fixture.
        host.emplace(simulator.panel, linkage, PanelLayout::parse(layout));
        panel = &*host;
    }

    platform::GaugeHeader clickable;
    platform::GaugeHeader popUp;
    platform::GaugeHeader screen;
    platform::ModuleLinkage linkage{};
    std::optional<PanelHost> host;
};

TEST_F(ScenarioClicks, AClickReachesTheGaugeAtItsPointWithItsButton) {
    // 15,5 is 5,5 into the button and scales by 3 to 15,15. The right click at 29.5,19 is 19.5,19
    // into it, giving 58.5 and 57, which reach the handler as 59,57. At 5,5 the point lies left of
    // the button and reaches nothing.
    fly("at 1 click Clickable 15 5\n"
        "when token 500 == 1 click Clickable 29.5 19 right\n"
        "at 2 set token 500 1\n"
        "at 3 click Clickable 5 5\n"
        "end 4\n");
    EXPECT_EQ(heardClicks, (std::vector<HeardClick>{{15, 15, platform::kMouseLeftSingle},
                                                    {59, 57, platform::kMouseRightSingle}}))
        << "the click beside the button reaches nothing";
    // Headless as on the desktop, the pointer finds the gauge as a frame left it.
    EXPECT_GT(framesAtClick, 0);
}

TEST_F(ScenarioClicks, ChecksAndConditionsReadWhatAScreenShows) {
    // At 1 s the screen shows NORMAL. After the set at 2 s it shows ENG1 OUT, so the condition
    // sets Seen. The Clickable gauge has no bitmap, and its check for the text reads 0.
    const std::vector<CheckResult> results =
        fly("at 2 set token 500 1\n"
            "when screen Screen \"ENG1 OUT\" == 1 set named Seen 1\n"
            "check at 1 screen Screen \"ENG1 OUT\" = 0\n"
            "check at 1 screen Screen \"NORMAL\" = 1\n"
            "check at 3 screen Screen \"ENG1 OUT\" = 1\n"
            "check at 3 screen Screen 5 5 \"ENG1 OUT\" = 1\n"
            "check at 3 named Seen = 1\n"
            "check at 3 screen Clickable \"ENG1 OUT\" = 0\n"
            "end 3\n");
    expectAllPassed(results);
    EXPECT_EQ(results[2].text, "screen Screen \"ENG1 OUT\" at 3 s = 1 +- 0: 1");
}

TEST_F(ScenarioClicks, AScreenOffThePanelOrInAClosedWindowIsAFaultOfItsLine) {
    const FaultyText rows[] = {
        {"check at 1 screen Nowhere \"X\" = 1\n", 1, "unknown gauge 'Nowhere'"},
        {"check at 1 screen Screen 40 5 \"X\" = 1\n", 1,
         "the point 40 5 lies outside gauge Screen (30 x 20)"},
        {"when screen Nowhere \"X\" == 1 set token 500 1\n", 1, "unknown gauge 'Nowhere'"},
        {"at 1 set token 500 1\ncheck at 2 screen PopUp \"X\" = 1\n", 2,
         "gauge PopUp is not on show"},
    };
    expectEachRefused(rows, [&](const std::string& text) { fly(text); });
}

TEST_F(ScenarioClicks, AClickOffThePanelOrOffItsGaugeIsAFaultOfItsLine) {
    // The bounds exclude the width, so x 40 on a 40-wide gauge is refused, and so is y -1.
    const FaultyText rows[] = {
        {"# no such gauge\nat 1 click Overhead 5 5\n", 2, "unknown gauge 'Overhead'"},
        {"at 1 click Clickable 40 5\n", 1, "the point 40 5 lies outside gauge Clickable (40 x 20)"},
        {"at 1 click Clickable 5 -1\n", 1, "lies outside gauge Clickable"},
        // Found when it falls due: the crew cannot reach a closed window.
        {"at 1 click Clickable 15 5\nat 2 click PopUp 5 5\nend 3\n", 2,
         "gauge PopUp is not on show"},
    };
    expectEachRefused(rows, [&](const std::string& text) { fly(text); });
    // Only the last row's first click, at 1 s, lands before its fault at 2 s. The rows refused
    // before they fly click nothing.
    EXPECT_EQ(heardClicks.size(), 1u)
        << "of the faulty files, only the one clicking before its fault clicked";
}

TEST_F(ScenarioRun, AScenarioThatClicksNeedsAPanel) {
    const FaultyText rows[] = {
        {"at 1 set token 500 1\nat 2 click MainPanel 5 5\n", 2, "no panel to click"}};
    expectEachRefused(rows, [&](const std::string& text) { fly(text); });
}

// The route's measure is read by checks and conditions, tick by tick.
TEST_F(ScenarioRun, ChecksAndConditionsReadTheRoutesMeasure) {
    // The aircraft starts 0.1 degrees of longitude east of the 7.9 E leg: 6 × cos(47.2°), about
    // 4.08 nm right. Flying north, it stays above the 4.05 condition and the minimum of 4
    // throughout the first 2 s.
    const std::vector<CheckResult> results = fly("init position 47.2 8.0 3000 0 250\n"
                                                 "route 47 7.9 47.5 7.9 47.5 8.5\n"
                                                 "when route cross-track > 4.05 set token 500 1\n"
                                                 "check at 1 route leg = 1\n"
                                                 "check from 0 to 2 route cross-track min 4\n"
                                                 "check at 2 token 500 = 1\n"
                                                 "end 2\n");
    expectAllPassed(results);
    // A check at an instant reports the measure, its time, the expected value with its tolerance,
    // and the value seen.
    EXPECT_EQ(results[0].text, "route leg at 1 s = 1 +- 0: 1");
}

} // namespace
} // namespace tavi::sim
