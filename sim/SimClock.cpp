/*
 * Keeps a UTC date and the seconds of that day, normalised so the seconds stay in 0 to 86400. It
 * publishes them to the panel as calculator results for zulu time, year, month and day, as local
 * hour and minute tokens, and as the time of day. The calculator codes are resolved once in the
 * constructor. publish writes nothing until start has run, so until then only setTimeOfDay decides
 * the time of day, and it begins at day. A caller starts the clock, advances it by elapsed time
 * and publishes with the aircraft's position.
 */
#include "sim/SimClock.h"

#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi::sim {

namespace {

constexpr char kZuluTimeCode[] = "(P:ZULU TIME, seconds)";
constexpr char kZuluYearCode[] = "(P:ZULU YEAR, number)";
constexpr char kZuluMonthCode[] = "(P:ZULU MONTH OF YEAR, number)";
constexpr char kZuluDayCode[] = "(P:ZULU DAY OF MONTH, number)";
constexpr double kCivilTwilightDegrees = -6.0;
// The cosine below swings the declination between -23.44 and +23.44 degrees.
constexpr double kObliquityDegrees = 23.44;

} // namespace

SimClock::SimClock(Panel& panel)
    : panel(panel), zuluTimeCode(panel.resolveCalculatorCode(kZuluTimeCode)),
      zuluYearCode(panel.resolveCalculatorCode(kZuluYearCode)),
      zuluMonthCode(panel.resolveCalculatorCode(kZuluMonthCode)),
      zuluDayCode(panel.resolveCalculatorCode(kZuluDayCode)),
      timeOfDayCode(panel.resolveCalculatorCode(kTimeOfDayCode)) {
    setTimeOfDay(kDay);
}

void SimClock::start(std::chrono::sys_days date, double secondsOfDay) {
    running = true;
    day = date;
    // Seconds reset to 0 and then advance, so a start at 90000 seconds moves the date on one day
    // and leaves 3600.
    seconds = 0.0;
    advance(secondsOfDay);
}

void SimClock::advance(double elapsed) {
    seconds += elapsed;
    // floor also handles negative time: 100 s back from 0 gives days -1 and seconds 86300.
    const double days = std::floor(seconds / kSecondsPerDay);
    day += std::chrono::days(static_cast<int>(days));
    seconds -= days * kSecondsPerDay;
}

void SimClock::publish(double latitude, double longitude) {
    if (!running) {
        return;
    }
    const std::chrono::year_month_day utc(day);
    setNumber(zuluTimeCode, seconds);
    setNumber(zuluYearCode, static_cast<int>(utc.year()));
    setNumber(zuluMonthCode, static_cast<unsigned>(utc.month()));
    setNumber(zuluDayCode, static_cast<unsigned>(utc.day()));
    const double local =
        std::fmod(seconds + timeZoneHours(longitude) * 3600.0 + kSecondsPerDay, kSecondsPerDay);
    panel.setToken(kLocalHoursToken, std::floor(local / 3600.0));
    panel.setToken(kLocalMinutesToken, std::floor(std::fmod(local, 3600.0) / 60.0));
    setTimeOfDay(timeOfDay(day, seconds, latitude, longitude));
}

void SimClock::setTimeOfDay(int32_t timeOfDay) {
    CalculatorResult result;
    result.number = timeOfDay;
    // Both fields carry the enum, so readers of either see the same value.
    result.integer = timeOfDay;
    panel.setCalculatorResult(timeOfDayCode, result);
}

void SimClock::setNumber(CalculatorCodeId code, double value) {
    CalculatorResult result;
    result.number = value;
    // The integer field truncates: 3599.7 seconds reads 3599.
    result.integer = static_cast<int32_t>(value);
    panel.setCalculatorResult(code, result);
}

int SimClock::timeZoneHours(double longitude) {
    // remainder folds longitude into -180..180 first: 190 becomes -170, and -170 / 15 rounds to
    // -11.
    return static_cast<int>(std::lround(std::remainder(longitude, 360.0) / 15.0));
}

double SimClock::sunElevation(std::chrono::sys_days date, double secondsOfDay, double latitude,
                              double longitude) {
    const std::chrono::year_month_day utc(date);
    const auto newYear = std::chrono::sys_days(utc.year() / std::chrono::January / 1);
    // Day 0 is 1 January; the fraction of the current day is added so the declination moves
    // continuously.
    const double dayOfYear = (date - newYear).count() + secondsOfDay / kSecondsPerDay;
    const double declination =
        -kObliquityDegrees * std::cos(toRadians(360.0 / 365.0 * (dayOfYear + 10.0)));
    const double solarHours = secondsOfDay / 3600.0 + longitude / 15.0;
    // The hour angle is 0 at local solar noon and grows 15 degrees per hour.
    const double hourAngle = 15.0 * (solarHours - 12.0);
    const double sine = std::sin(toRadians(latitude)) * std::sin(toRadians(declination)) +
                        std::cos(toRadians(latitude)) * std::cos(toRadians(declination)) *
                            std::cos(toRadians(hourAngle));
    // The clamp keeps rounding from pushing the sine past ±1, where asin has no result.
    return toDegrees(std::asin(std::clamp(sine, -1.0, 1.0)));
}

int32_t SimClock::timeOfDay(std::chrono::sys_days date, double secondsOfDay, double latitude,
                            double longitude) {
    const double elevation = sunElevation(date, secondsOfDay, latitude, longitude);
    if (elevation >= 0.0) {
        return kDay;
    }
    if (elevation < kCivilTwilightDegrees) {
        return kNight;
    }
    // Before local solar noon the sun rises.
    const double solarHours = std::fmod(secondsOfDay / 3600.0 + longitude / 15.0 + 48.0, 24.0);
    return solarHours < 12.0 ? kDawn : kDusk;
}

} // namespace tavi::sim
