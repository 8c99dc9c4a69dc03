/*
 * Turns a line-based scenario text into a Scenario: how the flight starts, actions that run at a
 * time, repeatedly or when a condition holds, checks on values, one route, trace columns and a
 * duration. Each line is split into Words by splitWords and wrapped in a LineReader, which hands
 * them out in order and throws ScenarioError naming the line on any mistake. Scenario::parse
 * dispatches on the first keyword to the matching parser, and after the last line it compares an
 * `end` time with the latest time any action or check names. While the scenario runs,
 * ScenarioValue and ScenarioCondition read and write live values through the Panel, the
 * RouteTracker and the screen texts.
 */
#include "sim/Scenario.h"

#include "sim/SimAircraft.h"
#include "sim/SimEngines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

namespace tavi::sim {

// Formats with %g, so 1500.0 gives "1500" and 0.5 gives "0.5", but only six significant digits
// survive: 1234567 gives "1.23457e+06".
std::string scenarioNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The message what() returns begins "line N: ", while lineNumber keeps N on its own for callers
// that need the number.
ScenarioError::ScenarioError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), lineNumber(line) {}

namespace {

// Trims spaces only, not tabs. A text of nothing but spaces gives an empty view, and "  ON " gives
// "ON".
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

// Screen values read as 1.0 when any text the gauge shows, once trimmed, equals the wanted text,
// and 0.0 otherwise, including when no screen reader is given. The route leg is its index as a
// double.
double ScenarioValue::read(const Panel& panel, const RouteTracker& route,
                           const ScreenTexts* screens) const {
    switch (kind) {
    case Kind::Screen: {
        if (!screens) {
            return 0.0;
        }
        // The optional point is passed through, so a value with a point asks only about the texts
        // at that spot.
        const std::vector<std::string> shown = (*screens)(name, point);
        return std::ranges::any_of(shown, [&](const std::string& s) { return trimmed(s) == text; })
                   ? 1.0
                   : 0.0;
    }
    case Kind::Token:
        return panel.token(token);
    case Kind::Variable:
        return panel.storedVariable(name, index);
    case Kind::Named:
        return panel.storedNamedVariable(name);
    case Kind::RouteLeg:
        return static_cast<double>(route.leg());
    case Kind::CrossTrack:
        return route.crossTrack();
    }
    // Reached only for a kind outside the enumerators handled above.
    return 0.0;
}

// Only token, variable and named values can be written; the route's measures and screens fall
// through and are ignored. The `set` parser rejects them earlier through writable().
void ScenarioValue::write(Panel& panel, double value) const {
    switch (kind) {
    case Kind::Token:
        panel.setToken(token, value);
        break;
    case Kind::Variable:
        panel.setVariable(name, index, value);
        break;
    case Kind::Named:
        panel.keepNamedVariable(name, value);
        break;
    case Kind::RouteLeg:
    case Kind::CrossTrack:
    case Kind::Screen:
        break;
    }
}

// Gives the value as a scenario would spell it. An index of 0 is left out, so variable "X" with
// index 2 reads `variable "X" 2`. Trace columns build their default header from this text.
std::string ScenarioValue::describe() const {
    switch (kind) {
    case Kind::Token:
        return "token " + std::to_string(token);
    case Kind::Variable:
        return "variable \"" + name + "\"" + (index != 0 ? " " + std::to_string(index) : "");
    case Kind::Named:
        return "named " + name;
    case Kind::RouteLeg:
        return "route leg";
    case Kind::CrossTrack:
        return "route cross-track";
    case Kind::Screen: {
        const std::string at =
            point ? " " + scenarioNumber(point->first) + " " + scenarioNumber(point->second)
                  : std::string();
        return "screen " + name + at + " \"" + text + "\"";
    }
    }
    return {};
}

// Reads the value once and compares it with the threshold. Equal and NotEqual compare doubles
// exactly, so a value that only drifts close to the threshold never counts as equal.
bool ScenarioCondition::holds(const Panel& panel, const RouteTracker& route,
                              const ScreenTexts* screens) const {
    const double v = value.read(panel, route, screens);
    switch (comparison) {
    case Comparison::Less:
        return v < threshold;
    case Comparison::LessOrEqual:
        return v <= threshold;
    case Comparison::Greater:
        return v > threshold;
    case Comparison::GreaterOrEqual:
        return v >= threshold;
    case Comparison::Equal:
        return v == threshold;
    case Comparison::NotEqual:
        return v != threshold;
    }
    return false;
}

namespace {

// One word of a line; a quoted word keeps its spaces and never reads as a keyword.
struct Word {
    std::string text;
    bool quoted = false;
};

// The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Joins texts; gcc 12 warns wrongly about chains of std::string additions.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// Whitespace separates words, and a '#' outside quotes ends the line. A quote runs to the next
// quote with no escapes, so '#' and spaces inside it are kept and `""` gives an empty quoted word.
// An unquoted word also stops at '#', so `5#x` yields the word "5".
std::vector<Word> splitWords(const std::string& line, int lineNumber) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // No closing quote on the same line is an error rather than a word that runs to the
            // end of the line.
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                throw ScenarioError(lineNumber, "a quoted text has no closing quote");
            }
            words.push_back({line.substr(at + 1, close - at - 1), true});
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
                   line[end] != '#') {
                ++end;
            }
            words.push_back({line.substr(at, end - at), false});
            at = end;
        }
    }
    return words;
}

// A word is a number only if all of its text is read. "12kt" is not a number, and "inf" or "nan"
// are read but then refused as not finite. A 0x prefix reads the rest as a whole hex number, so
// "0x1F" gives 31.
std::optional<double> numberOf(const Word& word) {
    if (word.quoted || word.text.empty()) {
        return std::nullopt;
    }
    const std::string& text = word.text;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const double value = hex ? static_cast<double>(std::strtoull(text.c_str(), &end, 16))
                             : std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The CDU's function keys by the PC keys that press them on the CDU pop-up.
const std::map<std::string, uint32_t> kCduKeys = {
    {"L1", 112}, {"L2", 113},  {"L3", 114},  {"L4", 115}, {"R1", 116}, {"R2", 117}, {"R3", 118},
    {"R4", 119}, {"PREV", 33}, {"NEXT", 34}, {"DEL", 46}, {"CLR", 8},  {"SP", 32},
};

// Letters become upper case. A letter, digit or space returns its own character code, so 'a' gives
// 65, the code of 'A'. '-', '.' and '/' map to the fixed codes below, and any other character has
// no key.
std::optional<uint32_t> virtualKeyOf(char c) {
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::isalnum(u) || u == ' ') {
        return u;
    }
    switch (u) {
    case '-':
        return 189u;
    case '.':
        return 190u;
    case '/':
        return 191u;
    default:
        return std::nullopt;
    }
}

// Reads the words of one line in order, with errors that name the line.
class LineReader {
public:
    // Keeps the line number so that every error thrown while reading this line names it.
    LineReader(std::vector<Word> words, int line) : words(std::move(words)), line(line) {}

    bool atEnd() const { return next == words.size(); }
    std::size_t remaining() const { return words.size() - next; }
    int lineNumber() const { return line; }
    [[noreturn]] void fail(const std::string& message) const { throw ScenarioError(line, message); }

    // Hands out the next word and moves past it. Running out reports "missing" followed by what
    // was wanted.
    const Word& word(const char* what) {
        if (atEnd()) {
            fail(joined({"missing ", what}));
        }
        return words[next++];
    }
    // Upper-cases the word so that keywords match in any case; callers compare the result with
    // upper-case literals.
    std::string keyword(const char* what) { return upper(word(what).text); }
    // Looks ahead without using up the word, and a quoted word never matches.
    bool peekIs(const char* keyword) const {
        return !atEnd() && !words[next].quoted && upper(words[next].text) == keyword;
    }
    bool peekIsNumber() const { return !atEnd() && numberOf(words[next]).has_value(); }
    double number(const char* what) {
        const Word& w = word(what);
        const std::optional<double> value = numberOf(w);
        if (!value) {
            fail(joined({"expected a number for ", what, ", found '", w.text, "'"}));
        }
        return *value;
    }
    // A number the aircraft or the weather can take, in its unit.
    double numberWithin(const char* what, double lowest, double highest, const char* unit) {
        // Both limits are inclusive: a heading of exactly 360 passes, 360.5 fails.
        const double value = number(what);
        if (value < lowest || value > highest) {
            fail(joined({what, " lies between ", scenarioNumber(lowest), " and ",
                         scenarioNumber(highest), " ", unit, ", not ", scenarioNumber(value)}));
        }
        return value;
    }
    // Zero is allowed; only negative times are refused.
    double time(const char* what) {
        const double value = number(what);
        if (value < 0.0) {
            fail(joined({what, " cannot be negative"}));
        }
        return value;
    }
    // The keyword passed in must be upper case, because it is compared with the upper-cased word.
    // The error message shows it in lower case.
    void expect(const char* keyword) {
        const Word& w = word(keyword);
        if (w.quoted || upper(w.text) != keyword) {
            fail("expected '" + lower(keyword) + "', found '" + w.text + "'");
        }
    }
    // Called after a line's last expected word, so extra words fail here instead of being silently
    // dropped.
    void done() const {
        if (!atEnd()) {
            fail("unexpected '" + words[next].text + "' at the end of the line");
        }
    }
    static std::string lower(std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }

private:
    std::vector<Word> words;
    // Index of the next word to hand out; the reader is at its end when this equals the word
    // count.
    std::size_t next = 0;
    int line;
};

// Reads the value's kind and its own words, such as `token 66`, `variable "N"`, `route
// cross-track` or `screen G 10 20 "TEXT"`. A variable's index is left to parseIndex, because only
// the caller knows whether a following number is an index or the next field.
ScenarioValue parseValue(LineReader& in) {
    ScenarioValue value;
    const std::string kind = in.keyword("a value (token, variable, named, route or screen)");
    if (kind == "TOKEN") {
        value.kind = ScenarioValue::Kind::Token;
        // Truncates toward zero, so a token written as 66.9 is token 66.
        value.token = static_cast<int32_t>(in.number("the token number"));
    } else if (kind == "VARIABLE") {
        value.kind = ScenarioValue::Kind::Variable;
        value.name = in.word("the variable's name").text;
    } else if (kind == "NAMED") {
        value.kind = ScenarioValue::Kind::Named;
        value.name = in.word("the named variable").text;
    } else if (kind == "ROUTE") {
        const std::string measure = in.keyword("the route's measure (leg or cross-track)");
        if (measure != "LEG" && measure != "CROSS-TRACK") {
            in.fail("unknown measure of the route '" + LineReader::lower(measure) +
                    "': expected leg or cross-track");
        }
        value.kind =
            measure == "LEG" ? ScenarioValue::Kind::RouteLeg : ScenarioValue::Kind::CrossTrack;
    } else if (kind == "SCREEN") {
        value.kind = ScenarioValue::Kind::Screen;
        value.name = in.word("the gauge").text;
        // The point is read only when a number follows the gauge, and then both x and y are
        // required. The text must be quoted so it can't be taken for a number or a keyword.
        if (in.peekIsNumber()) {
            const double x = in.number("the x of the point");
            value.point = GaugePoint{x, in.number("the y of the point")};
        }
        const Word& text = in.word("the quoted text the screen shows");
        if (!text.quoted) {
            in.fail("quote the text the screen shows, found '" + text.text + "'");
        }
        value.text = text.text;
    } else {
        in.fail("unknown value '" + LineReader::lower(kind) +
                "': expected token, variable, named, route or screen");
    }
    return value;
}

// A variable may carry an index: a number right after its name.
void parseIndex(LineReader& in, ScenarioValue& value) {
    // Only variables take an index, and only when the next word is a number, so a following `=` or
    // keyword is left alone.
    if (value.kind == ScenarioValue::Kind::Variable && in.peekIsNumber()) {
        value.index = static_cast<int32_t>(in.number("the variable's index"));
    }
}

ScenarioCondition::Comparison parseComparison(LineReader& in) {
    using Comparison = ScenarioCondition::Comparison;
    // Comparisons are separate words, because splitWords splits only on whitespace: `x<5` is a
    // single word and no comparison. "=" and "==" both mean Equal.
    static const std::map<std::string, Comparison> comparisons = {
        {"<", Comparison::Less},     {"<=", Comparison::LessOrEqual},
        {">", Comparison::Greater},  {">=", Comparison::GreaterOrEqual},
        {"==", Comparison::Equal},   {"=", Comparison::Equal},
        {"!=", Comparison::NotEqual}};
    const std::string text = in.word("a comparison").text;
    const auto found = comparisons.find(text);
    if (found == comparisons.end()) {
        in.fail("expected a comparison (<, <=, >, >=, ==, !=), found '" + text + "'");
    }
    return found->second;
}

uint32_t eventData(LineReader& in) {
    // The value is optional, and a line without one sends 0.
    if (in.atEnd()) {
        return 0;
    }
    // Negative data travels as its two's complement, as the simulator's events carry it.
    return static_cast<uint32_t>(static_cast<int32_t>(in.number("the event's value")));
}

void parseKeyEvent(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::KeyEvent;
    const Word& name = in.word("the key event's name or number");
    // A numeric name is taken as the event id itself. Any other name is looked up in upper case,
    // while eventName keeps the text as written.
    if (const std::optional<double> id = numberOf(name)) {
        action.eventId = static_cast<uint32_t>(*id);
    } else if (const std::optional<uint32_t> known = SimAircraft::keyEventId(upper(name.text))) {
        action.eventId = *known;
    } else {
        in.fail("unknown key event '" + name.text + "'");
    }
    action.eventName = name.text;
    action.eventValue = eventData(in);
}

// Unquoted words name function keys from kCduKeys, and quoted words are typed one character at a
// time. `cdu L1 "ab" NEXT` presses L1, A, B and NEXT, in that order.
void parseCduKeys(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::CduKeys;
    if (in.atEnd()) {
        in.fail("missing the CDU keys");
    }
    while (!in.atEnd()) {
        const Word& w = in.word("a CDU key");
        if (!w.quoted) {
            const auto key = kCduKeys.find(upper(w.text));
            // An unquoted word that names no function key fails instead of being typed, which is
            // why the message asks for quotes.
            if (key == kCduKeys.end()) {
                in.fail("unknown CDU key '" + w.text + "' (quote text to type it)");
            }
            action.virtualKeys.push_back(key->second);
            continue;
        }
        for (const char c : w.text) {
            const std::optional<uint32_t> key = virtualKeyOf(c);
            if (!key) {
                in.fail(std::string("the CDU has no key for '") + c + "'");
            }
            action.virtualKeys.push_back(*key);
        }
    }
}

// Where other traffic can be: on the earth, from the lowest ground to above any airliner's
// ceiling.
constexpr double kLowestTrafficFeet = -1500.0;
constexpr double kHighestTrafficFeet = 66000.0;

// The fields come in a fixed order: id, latitude, longitude, altitude, heading, ground speed,
// vertical speed. The one altitude fills both the true and the indicated altitude.
void parseTraffic(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::Traffic;
    TrafficObject& object = action.traffic;
    object.id = static_cast<uint32_t>(in.number("the traffic's id"));
    object.latitude = in.numberWithin("the latitude", -90.0, 90.0, "degrees");
    object.longitude = in.numberWithin("the longitude", -180.0, 180.0, "degrees");
    object.altitude = object.indicatedAltitude =
        in.numberWithin("the altitude", kLowestTrafficFeet, kHighestTrafficFeet, "ft");
    object.trueHeading = in.numberWithin("the heading", 0.0, 360.0, "degrees");
    object.groundSpeed = in.numberWithin("the ground speed", 0.0, kFastestTrafficKnots, "kt");
    object.verticalSpeed =
        in.numberWithin("the vertical speed", -kSteepestTrafficFpm, kSteepestTrafficFpm, "fpm");
}

// The only word allowed after x and y is `right`; any other word fails in expect.
void parseClick(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::Click;
    action.gauge = in.word("the gauge").text;
    action.x = in.number("the x of the point");
    action.y = in.number("the y of the point");
    if (!in.atEnd()) {
        in.expect("RIGHT");
        action.rightButton = true;
    }
}

int joystickAxis(LineReader& in) {
    const double axis = in.number("the axis number");
    // Accepts only whole numbers from 0 to 7, so 2.5 and 8 both fail.
    if (axis != std::floor(axis) || axis < 0.0 || axis > 7.0) {
        in.fail("a joystick's axes are numbered 0 to 7");
    }
    return static_cast<int>(axis);
}

// `follow VALUE TARGET levers GAIN` or `follow VALUE TARGET joystick axis N GAIN`.
void parseFollow(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::FollowWithLevers;
    action.target = parseValue(in);
    // Counts the words left to tell an index from the target. `TARGET levers GAIN` is three words
    // and `TARGET joystick axis N GAIN` is five, so one more means a variable index comes first.
    // For example, `follow variable "V" 2 100 levers 0.5` leaves 4 words, and the 2 becomes the
    // index.
    if (in.remaining() == 4 || in.remaining() == 6) {
        parseIndex(in, action.target);
    }
    action.value = in.number("the target");
    if (in.peekIs("JOYSTICK")) {
        in.expect("JOYSTICK");
        in.expect("AXIS");
        action.kind = ScenarioAction::Kind::FollowWithJoystick;
        action.axis = joystickAxis(in);
        action.gain = in.number("the axis's units for each unit off the target");
        return;
    }
    // A line that names neither joystick nor levers fails here, and the kind stays
    // FollowWithLevers.
    in.expect("LEVERS");
    action.gain = in.number("the degrees of lever for each unit off the target");
}

// `joystick axis N VALUE`: an axis of the first joystick, as the Linux joystick device reports
// it.
void parseJoystickAxis(LineReader& in, ScenarioAction& action) {
    action.kind = ScenarioAction::Kind::JoystickAxis;
    in.expect("AXIS");
    action.axis = joystickAxis(in);
    action.value = in.number("the axis's value");
    // The limits are symmetric, so -32768 is refused as well.
    if (action.value != std::floor(action.value) || std::abs(action.value) > 32767.0) {
        in.fail("an axis reads a whole number from -32767 to 32767");
    }
}

// Reads one action and its words, up to the end of the line. The caller sets its time, its
// repetition or its condition.
ScenarioAction parseAction(LineReader& in) {
    ScenarioAction action;
    action.line = in.lineNumber();
    const std::string verb = in.keyword("an action");
    if (verb == "EVENT") {
        parseKeyEvent(in, action);
    } else if (verb == "AXIS") {
        action.kind = ScenarioAction::Kind::SimEvent;
        // `axis elevator -500` becomes the simulator event AXIS_ELEVATOR_SET with -500 sent as its
        // two's complement.
        action.eventName = "AXIS_" + in.keyword("the axis") + "_SET";
        action.eventValue = eventData(in);
    } else if (verb == "SIMEVENT") {
        action.kind = ScenarioAction::Kind::SimEvent;
        action.eventName = in.keyword("the simulator event");
        action.eventValue = eventData(in);
    } else if (verb == "SET") {
        action.kind = ScenarioAction::Kind::SetValue;
        action.target = parseValue(in);
        if (!action.target.writable()) {
            in.fail(action.target.kind == ScenarioValue::Kind::Screen
                        ? "a screen is read, not set"
                        : "the route's measures are read, not set");
        }
        // Two words left means an index and then the value, as in `set variable "V" 3 1`; one word
        // left is the value alone.
        if (in.remaining() == 2) {
            parseIndex(in, action.target);
        }
        action.value = in.number("the value");
    } else if (verb == "CDU") {
        parseCduKeys(in, action);
    } else if (verb == "TRAFFIC") {
        parseTraffic(in, action);
    } else if (verb == "CLICK") {
        parseClick(in, action);
    } else if (verb == "FAIL") {
        in.expect("ENGINE");
        action.kind = ScenarioAction::Kind::FailEngine;
        // The number is checked before the cast, so values such as 1.5 or 3 are refused rather
        // than truncated.
        const double engine = in.number("the engine (1 or 2)");
        if (engine != 1.0 && engine != 2.0) {
            in.fail("the aircraft has engines 1 and 2");
        }
        action.engine = static_cast<int>(engine);
    } else if (verb == "FOLLOW") {
        parseFollow(in, action);
    } else if (verb == "JOYSTICK") {
        parseJoystickAxis(in, action);
    } else if (verb == "PAUSE") {
        action.kind = ScenarioAction::Kind::Pause;
    } else {
        in.fail("unknown action '" + LineReader::lower(verb) +
                "': expected event, axis, simevent, set, cdu, traffic, click, fail, follow, "
                "joystick or pause");
    }
    // Checked for every action, so the optional trailing words of event, click and follow lines
    // can't hide a stray word.
    in.done();
    return action;
}

// `every SECONDS [from T1] [to T2] ACTION`: from T1 (the start) on, every SECONDS, until T2 (the
// end of the scenario).
ScenarioAction parseRepeated(LineReader& in) {
    const double every = in.time("the seconds between the actions");
    // time() already refuses negative values, so this refuses zero, which would repeat with no
    // time between actions.
    if (every <= 0.0) {
        in.fail("an action repeats after some time");
    }
    // With no `from` the repetition starts at 0, and with no `to` it never stops.
    double from = 0.0;
    double until = std::numeric_limits<double>::infinity();
    if (in.peekIs("FROM")) {
        in.expect("FROM");
        from = in.time("the first action's time");
    }
    if (in.peekIs("TO")) {
        in.expect("TO");
        until = in.time("the last action's time");
        // Only checked when `to` is given. `from` equal to `to` is allowed and gives a single run.
        if (until < from) {
            in.fail("the repetition ends before it starts");
        }
    }
    ScenarioAction action = parseAction(in);
    // The first run is at `from`, and every and until describe the runs after it.
    action.time = from;
    action.every = every;
    action.until = until;
    return action;
}

// `at T VALUE = EXPECTED [+- TOL]` checks one moment, with from and to both set to T. `from T1 to
// T2 VALUE min|max BOUND` checks a window. A variable's index can follow the value in both forms,
// because the word after the value is never a number.
ScenarioCheck parseCheck(LineReader& in) {
    ScenarioCheck check;
    check.line = in.lineNumber();
    const std::string when = in.keyword("'at' or 'from'");
    if (when == "AT") {
        check.from = check.to = in.time("the check's time");
        check.value = parseValue(in);
        parseIndex(in, check.value);
        in.expect("=");
        check.expected = in.number("the expected value");
        if (!in.atEnd()) {
            in.expect("+-");
            check.tolerance = in.number("the tolerance");
            if (check.tolerance < 0.0) {
                in.fail("the tolerance cannot be negative");
            }
        }
    } else if (when == "FROM") {
        check.from = in.time("the window's start");
        in.expect("TO");
        check.to = in.time("the window's end");
        if (check.to < check.from) {
            in.fail("the window ends before it starts");
        }
        check.value = parseValue(in);
        parseIndex(in, check.value);
        const std::string bound = in.keyword("'min' or 'max'");
        if (bound != "MIN" && bound != "MAX") {
            in.fail("expected 'min' or 'max', found '" + LineReader::lower(bound) + "'");
        }
        check.kind = bound == "MIN" ? ScenarioCheck::Kind::Min : ScenarioCheck::Kind::Max;
        check.expected = in.number("the bound");
    } else {
        in.fail("a check starts with 'at' or 'from'");
    }
    in.done();
    return check;
}

// `init time YYYY-MM-DD HH:MM[:SS]`, in UTC.
void parseTime(LineReader& in, ScenarioStart& start) {
    // Both words are taken before either is checked, so a missing time is reported before a bad
    // date.
    const std::string dateText = in.word("the date (YYYY-MM-DD)").text;
    const std::string timeText = in.word("the time (HH:MM or HH:MM:SS)").text;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char tail = 0;
    // The trailing %c only matches when text follows the day, and then four fields are read.
    // Insisting on exactly three refuses a date with extra characters after it.
    if (std::sscanf(dateText.c_str(), "%d-%u-%u%c", &year, &month, &day, &tail) != 3) {
        in.fail("expected a date as YYYY-MM-DD, found '" + dateText + "'");
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // year_month_day::ok refuses month 13 or a day past its month's end, and it takes leap years
    // into account.
    if (!date.ok()) {
        in.fail("no such date '" + dateText + "'");
    }
    unsigned hours = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
    const int read = std::sscanf(timeText.c_str(), "%u:%u:%u%c", &hours, &minutes, &seconds, &tail);
    // Two fields leave the seconds at 0, so "12:30" gives 12 * 3600 + 30 * 60 = 45000 seconds.
    if ((read != 2 && read != 3) || hours > 23 || minutes > 59 || seconds > 59) {
        in.fail("expected a time of day as HH:MM or HH:MM:SS, found '" + timeText + "'");
    }
    start.date = std::chrono::sys_days(date);
    start.secondsOfDay = hours * 3600.0 + minutes * 60.0 + seconds;
    start.timeLine = in.lineNumber();
}

// What the aircraft and the weather can be: the type's weights and tank, and the weather a
// flight may meet (the pressure and temperature records at the earth's surface, the jet
// streams' winds).
constexpr double kLightestZeroFuelPounds = 10000.0;
constexpr double kHeaviestZeroFuelPounds = 100000.0;
constexpr double kTankPounds =
    SimEngines::kTankCapacityGallons * SimEngines::kDefaultPoundsPerGallon;
constexpr double kLowestQnh = 850.0;
constexpr double kHighestQnh = 1090.0;
constexpr double kColdestDeviation = -90.0;
constexpr double kWarmestDeviation = 60.0;
constexpr double kStrongestWindKnots = 300.0;
constexpr double kHighestWindFeet = 60000.0;
constexpr double kLowestWindFeet = -1500.0;
// Where the aircraft can be placed: from the lowest ground to above its ceiling, at a speed it
// flies at in level flight.
constexpr double kLowestPlaceFeet = -1500.0;
constexpr double kHighestPlaceFeet = 51000.0;
constexpr double kSlowestStartKnots = 80.0;
constexpr double kFastestStartKnots = 400.0;

// Each entry also stores the line of the last entry in its group (placement, state, load, weather
// or time), so those groups can be traced back to a line. `weight` and `fuel` share the load line,
// and wind, temperature and qnh share the weather line.
void parseStart(LineReader& in, ScenarioStart& start) {
    const std::string what = in.keyword("what to set up");
    if (what == "RUNWAY") {
        start.runway =
            ScenarioStart::Runway{in.word("the airport").text, in.word("the runway").text};
        // Runway and position are alternatives: each clears the other, so the last one in the file
        // wins.
        start.inFlight.reset();
        start.placementLine = in.lineNumber();
    } else if (what == "POSITION") {
        ScenarioStart::InFlight flight;
        flight.latitude = in.number("the latitude");
        flight.longitude = in.number("the longitude");
        // Checked by absolute value, so the limits are ±90 and ±180, both inclusive.
        if (std::fabs(flight.latitude) > 90.0 || std::fabs(flight.longitude) > 180.0) {
            in.fail("the position lies off the earth");
        }
        flight.altitude =
            in.numberWithin("the altitude", kLowestPlaceFeet, kHighestPlaceFeet, "ft");
        flight.heading = in.numberWithin("the heading", 0.0, 360.0, "degrees");
        flight.airspeed = in.number("the airspeed");
        // An airspeed of exactly 0 places the aircraft at rest. Any other speed must lie within
        // the level-flight range.
        if (flight.airspeed != 0.0 &&
            (flight.airspeed < kSlowestStartKnots || flight.airspeed > kFastestStartKnots)) {
            in.fail("the airspeed is 0 on the ground or lies between " +
                    scenarioNumber(kSlowestStartKnots) + " and " +
                    scenarioNumber(kFastestStartKnots) + " kt, not " +
                    scenarioNumber(flight.airspeed));
        }
        start.inFlight = flight;
        start.runway.reset();
        start.placementLine = in.lineNumber();
    } else if (what == "STATE") {
        const std::string state = in.keyword("'cold' or 'ready'");
        if (state != "COLD" && state != "READY") {
            in.fail("expected 'cold' or 'ready', found '" + LineReader::lower(state) + "'");
        }
        start.readyToFly = state == "READY";
        start.stateLine = in.lineNumber();
    } else if (what == "WEIGHT") {
        start.zeroFuelWeight = in.numberWithin("the zero-fuel weight", kLightestZeroFuelPounds,
                                               kHeaviestZeroFuelPounds, "lb");
        start.loadLine = in.lineNumber();
    } else if (what == "FUEL") {
        start.leftFuel = in.numberWithin("the left tank's fuel", 0.0, kTankPounds, "lb");
        start.rightFuel = in.numberWithin("the right tank's fuel", 0.0, kTankPounds, "lb");
        start.loadLine = in.lineNumber();
    } else if (what == "WIND") {
        ScenarioStart::Wind wind;
        wind.direction = in.numberWithin("the wind's direction", 0.0, 360.0, "degrees");
        wind.speed = in.numberWithin("the wind's speed", 0.0, kStrongestWindKnots, "kt");
        // The altitude is optional, and a wind without `at` keeps whatever altitude Wind starts
        // with.
        if (!in.atEnd()) {
            in.expect("AT");
            wind.altitude =
                in.numberWithin("the wind's altitude", kLowestWindFeet, kHighestWindFeet, "ft");
        }
        // Each wind line adds a wind, unlike the other entries, where a later line replaces an
        // earlier one.
        start.winds.push_back(wind);
        start.weatherLine = in.lineNumber();
    } else if (what == "TEMPERATURE") {
        start.temperatureDeviation = in.numberWithin("the temperature deviation", kColdestDeviation,
                                                     kWarmestDeviation, "degrees Celsius");
        start.weatherLine = in.lineNumber();
    } else if (what == "TIME") {
        parseTime(in, start);
    } else if (what == "QNH") {
        start.qnh = in.numberWithin("the sea-level pressure", kLowestQnh, kHighestQnh, "hPa");
        start.weatherLine = in.lineNumber();
    } else {
        in.fail("unknown start entry '" + LineReader::lower(what) +
                "': expected runway, position, state, weight, fuel, wind, temperature, qnh or "
                "time");
    }
    in.done();
}

void parseRoute(LineReader& in, std::vector<RoutePoint>& route) {
    // Checks that the line holds at least two points and that the count is even before reading
    // anything. `route 10 20 11 21` makes two points and so one leg.
    if (in.remaining() < 4 || in.remaining() % 2 != 0) {
        in.fail("a route takes two or more points, each a latitude and a longitude");
    }
    while (!in.atEnd()) {
        RoutePoint point;
        point.latitude = in.number("the latitude");
        point.longitude = in.number("the longitude");
        if (std::fabs(point.latitude) > 90.0 || std::fabs(point.longitude) > 180.0) {
            in.fail("a route point lies off the earth");
        }
        route.push_back(point);
    }
}

// A column name: the one after `as`, or the value's own description in one word.
TraceColumn parseTraceColumn(LineReader& in) {
    TraceColumn column;
    column.line = in.lineNumber();
    column.value = parseValue(in);
    if (column.value.kind == ScenarioValue::Kind::Screen) {
        in.fail("a screen is read in checks and conditions, not traced");
    }
    parseIndex(in, column.value);
    if (in.atEnd()) {
        // The default header is describe() with quotes dropped and spaces turned to underscores,
        // so variable "FUEL FLOW" becomes variable_FUEL_FLOW.
        column.header = column.value.describe();
        std::erase(column.header, '"');
        std::replace(column.header.begin(), column.header.end(), ' ', '_');
    } else {
        in.expect("AS");
        column.header = in.word("the column's name").text;
    }
    // Also applied to generated headers, since a variable's own name may hold these characters.
    if (column.header.find_first_of(",\"\n") != std::string::npos) {
        in.fail("a column's name cannot hold a comma or a quote");
    }
    in.done();
    return column;
}

// The latest moment the scenario names: any action's start, a repetition's `to` when one is given,
// and any check window's end. Conditional actions have no time and count as 0, and open-ended
// repetitions add nothing.
double lastTimeNamed(const Scenario& scenario) {
    double last = 0.0;
    for (const ScenarioAction& action : scenario.actions) {
        last = std::max(last, action.time.value_or(0.0));
        if (action.every && std::isfinite(action.until)) {
            last = std::max(last, action.until);
        }
    }
    for (const ScenarioCheck& check : scenario.checks) {
        last = std::max(last, check.to);
    }
    return last;
}

} // namespace

Scenario Scenario::parse(std::istream& text) {
    Scenario scenario;
    std::optional<double> end;
    int endLine = 0;
    int lineNumber = 0;
    // Lines are counted from 1, including blank and comment-only lines, so error numbers match the
    // file.
    for (std::string line; std::getline(text, line);) {
        ++lineNumber;
        // A file saved with Windows line ends reads the same.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (scenario.description.empty() && lineNumber == 1 && line.starts_with('#')) {
            const std::size_t first = line.find_first_not_of("# \t");
            scenario.description = first == std::string::npos ? "" : line.substr(first);
        }
        LineReader in(splitWords(line, lineNumber), lineNumber);
        // Blank lines and comment-only lines have no words and are skipped.
        if (in.atEnd()) {
            continue;
        }
        const std::string command = in.keyword("a command");
        if (command == "INIT") {
            parseStart(in, scenario.start);
        } else if (command == "AT") {
            const double time = in.time("the action's time");
            ScenarioAction action = parseAction(in);
            action.time = time;
            scenario.actions.push_back(std::move(action));
        } else if (command == "EVERY") {
            scenario.actions.push_back(parseRepeated(in));
        } else if (command == "WHEN") {
            // The index is read before the comparison, because a number right after a variable's
            // name would otherwise be lost. The action then has a condition and no time.
            ScenarioCondition condition;
            condition.value = parseValue(in);
            parseIndex(in, condition.value);
            condition.comparison = parseComparison(in);
            condition.threshold = in.number("the threshold");
            ScenarioAction action = parseAction(in);
            action.condition = condition;
            scenario.actions.push_back(std::move(action));
        } else if (command == "CHECK") {
            scenario.checks.push_back(parseCheck(in));
        } else if (command == "ROUTE") {
            // A second `route` line fails rather than adding more points.
            if (!scenario.route.empty()) {
                in.fail("a scenario has one route");
            }
            parseRoute(in, scenario.route);
        } else if (command == "TRACE") {
            scenario.traceColumns.push_back(parseTraceColumn(in));
        } else if (command == "END") {
            // A later `end` line replaces an earlier one, and endLine follows it.
            end = in.time("the end time");
            endLine = lineNumber;
            in.done();
        } else {
            in.fail("unknown command '" + LineReader::lower(command) +
                    "': expected init, at, every, when, check, route, trace or end");
        }
    }
    const double last = lastTimeNamed(scenario);
    // An `end` earlier than the last named time is refused and reported on the `end` line.
    if (end && *end < last) {
        throw ScenarioError(endLine, "the scenario ends before its last action or check");
    }
    // Without `end` the scenario runs one second past the last named time. For example, a check
    // window ending at 120 gives a duration of 121.
    scenario.duration = end.value_or(last + 1.0);
    return scenario;
}

} // namespace tavi::sim
