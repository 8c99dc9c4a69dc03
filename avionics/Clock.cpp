#include "avionics/Clock.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/ValueRanges.h"
#include "fms/Fms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace tavi {

namespace {

constexpr int kClock1Bus = Electric::kEssentialBus1;
constexpr int kClock2Bus = Electric::kDcBus2;
constexpr float kClockLoadAmps = 1.0f;
constexpr uint32_t kBlinkPeriodMs = 1000;
constexpr uint32_t kDatePeriodMs = 4000;
constexpr int32_t kMaxHours = 99;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kHoursPerDay = 24;
constexpr double kLastLocalHour = 2 * kHoursPerDay - 1;
constexpr double kLastMinute = 59.0;

// A value the simulator gave, truncatedOrZero; 0 when it is no number an int32 holds.
int32_t truncatedOrZero(double value) {
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) {
        return 0;
    }
    return static_cast<int32_t>(value);
}

// The value brought into 0..period - 1.
int32_t wrapped(int32_t value, int32_t period) {
    return (value % period + period) % period;
}

// The colon of a clock face blinks out in the second half of every second.
bool firstHalfSecond(uint32_t now) {
    return now % kBlinkPeriodMs < kBlinkPeriodMs / 2;
}

// Two numbers of two digits each, apart by the separator.
std::string digitPair(int32_t first, char separator, int32_t second) {
    std::string text;
    appendTwoDigits(text, first);
    text += separator;
    appendTwoDigits(text, second);
    return text;
}

std::string hoursAndMinutes(int32_t hours, int32_t minutes, bool colon) {
    return digitPair(hours, colon ? ':' : ' ', minutes);
}

// The year right-aligned in five places, as "%5d" writes it.
std::string yearText(int32_t year) {
    char digits[12];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), year).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    std::string text(length < 5 ? 5 - length : 0, ' ');
    text.append(digits, length);
    return text;
}

// A counted time as hours and minutes, up to 99 hours; minutes alone under one hour.
std::string durationText(uint32_t ms, bool colon) {
    const uint32_t totalMinutes = ms / 1000 / 60;
    const auto hours = static_cast<int32_t>(std::min<uint32_t>(totalMinutes / 60, kMaxHours));
    const auto minutes = static_cast<int32_t>(totalMinutes % 60);
    if (hours == 0) {
        std::string text(colon ? "  :" : "   ");
        appendTwoDigits(text, minutes);
        return text;
    }
    return hoursAndMinutes(hours, minutes, colon);
}

// The number the calculator code gives, truncated; none when the code fails or the number lies
// past the bounds.
bool evaluateNumber(const char* code, int32_t& result, double lowest, double highest) {
    double number = 0.0;
    if (!panelServices().executeCalculatorCode(code, &number, nullptr, nullptr) ||
        !isWithin(number, lowest, highest)) {
        return false;
    }
    result = static_cast<int32_t>(number);
    return true;
}

} // namespace

void Clock::update(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    face(1).powered = electric && electric->isPowered(kClock1Bus);
    face(2).powered = electric && electric->isPowered(kClock2Bus);
    const Fms* fms = aircraft.fms();
    airborne = fms && fms->airborne;
    composeTimeAndDate(aircraft);
    countElapsedTime(aircraft);
    runChronometers(aircraft);
    if (aircraft.simTimeMs != 0) {
        started_ = true;
    }
}

void Clock::composeTimeAndDate(const Aircraft& aircraft) {
    readZuluDate();
    const uint32_t now = aircraft.simTimeMs;
    const bool colon = firstHalfSecond(now);

    const Adc* adc = aircraft.adc();
    // Times of day stay within 00:00..23:59: the simulator's 86,400 s at midnight is 00:00.
    const int32_t utcSeconds = wrapped(adc ? truncatedOrZero(adc->zuluSeconds) : 0, kSecondsPerDay);
    utcText_ = hoursAndMinutes(utcSeconds / 3600, utcSeconds % 3600 / 60, colon);
    // Local hours may run up to a day past midnight; a time past that is no reading and the
    // last one stays.
    localHours_ =
        readingOrLast(aircraft.tokens.value(kLocalHoursToken), localHours_, 0.0, kLastLocalHour);
    localMinutes_ =
        readingOrLast(aircraft.tokens.value(kLocalMinutesToken), localMinutes_, 0.0, kLastMinute);
    localTimeText_ = hoursAndMinutes(wrapped(localHours_, kHoursPerDay), localMinutes_, colon);
    dateText_ = now % kDatePeriodMs < kDatePeriodMs / 2
                    ? yearText(zuluDate.year)
                    : digitPair(zuluDate.day, ' ', zuluDate.month);
}

// A date the simulator cannot give, or one that is no date, keeps the last one it gave.
void Clock::readZuluDate() {
    ZuluDate date;
    if (evaluateNumber("(P:ZULU YEAR, number)", date.year, 0.0, 9999.0) &&
        evaluateNumber("(P:ZULU MONTH OF YEAR, number)", date.month, 1.0, 12.0) &&
        evaluateNumber("(P:ZULU DAY OF MONTH, number)", date.day, 1.0, 31.0)) {
        zuluDate = date;
    }
}

// The flight time counts while the aircraft is in the air; the delta is 0 while paused.
void Clock::countElapsedTime(const Aircraft& aircraft) {
    const bool colon = !airborne || firstHalfSecond(aircraft.simTimeMs);
    for (Face& clock : faces) {
        if (airborne) {
            clock.elapsed += static_cast<uint32_t>(aircraft.frameDeltaMs);
        }
        clock.elapsedText = durationText(clock.elapsed, colon);
    }
}

void Clock::runChronometers(const Aircraft& aircraft) {
    const bool firstHalf = firstHalfSecond(aircraft.simTimeMs);
    for (Face& clock : faces) {
        if (clock.chronoState == kChronoRunning) {
            clock.chrono += static_cast<uint32_t>(aircraft.frameDeltaMs);
        }
        clock.chronoText =
            durationText(clock.chrono, clock.chronoState != kChronoRunning || firstHalf);
    }
}

// A clock without power loses its chronometer.
void Clock::addElectricLoad(Aircraft&, BusLoads& loads) {
    for (int32_t side : {1, 2}) {
        Face& clock = face(side);
        if (clock.powered) {
            loads[side == 2 ? kClock2Bus : kClock1Bus] += kClockLoadAmps;
        } else if (clock.chronoState != kChronoReset) {
            clock.chrono = 0;
            clock.chronoState = kChronoReset;
        }
    }
}

void Clock::stepDisplayMode(int32_t side, int32_t step) {
    int32_t& mode = face(side).displayMode;
    mode = std::clamp(mode + step, static_cast<int32_t>(kDateMode), static_cast<int32_t>(kUtcMode));
}

void Clock::modeButton1() {
    modeButton(face(1));
}

void Clock::modeButton2() {
    modeButton(face(2));
}

void Clock::modeButton(Face& clock) const {
    if (!airborne && !clock.showChrono && clock.elapsed != 0) {
        clock.elapsed = 0;
        return;
    }
    clock.showChrono = !clock.showChrono;
}

void Clock::chronoButton1() {
    chronoButton(face(1));
}

void Clock::chronoButton2() {
    chronoButton(face(2));
}

void Clock::chronoButton(Face& clock) {
    switch (clock.chronoState) {
    case kChronoReset:
        clock.chronoState = kChronoRunning;
        clock.showChrono = true;
        break;
    case kChronoRunning:
        clock.chronoState = kChronoStopped;
        break;
    default:
        clock.chronoState = kChronoReset;
        clock.chrono = 0;
        clock.showChrono = false;
        break;
    }
}

} // namespace tavi
