#pragma once

#include "core/Side.h"
#include "core/System.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavi {

// The two cockpit digital clocks: clock 1 on the essential bus 1, clock 2 on DC bus 2. Each
// frame it composes the texts the clock screens show: UTC, the simulator's local time, the
// date, and for each clock the flight time counted while airborne and the chronometer.
class Clock : public System {
public:
    // Upper-window selections of the clocks.
    enum DisplayMode : int32_t { kDateMode = 0, kLocalTimeMode = 1, kUtcMode = 2 };
    enum ChronoState : int32_t { kChronoReset = 0, kChronoRunning = 1, kChronoStopped = 2 };

    void update(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;

    // The elapsed-time buttons: in flight they switch the lower window; on the ground a press
    // while a non-zero elapsed time is shown resets it instead.
    void modeButton1();
    void modeButton2();
    // The chronometer buttons: start, stop, reset.
    void chronoButton1();
    void chronoButton2();
    // The mode knob of clock 1 or 2: steps toward the date (down) or UTC (up), stopping at
    // either end.
    void stepDisplayMode(int32_t side, int32_t step);

    // Clock 1 or 2 (any side but 1 is clock 2): its upper-window selection, whether its lower
    // window shows the chronometer, its power, and its counted times in milliseconds.
    int32_t displayMode(int32_t side) const { return face(side).displayMode; }
    bool showsChronometer(int32_t side) const { return face(side).showChrono; }
    bool isPowered(int32_t side) const { return face(side).powered; }
    uint32_t elapsedMs(int32_t side) const { return face(side).elapsed; }
    uint32_t chronometerMs(int32_t side) const { return face(side).chrono; }
    int32_t chronoState(int32_t side) const { return face(side).chronoState; }
    // The texts the screens show.
    const std::string& utcText() const { return utcText_; }
    const std::string& localTimeText() const { return localTimeText_; }
    const std::string& dateText() const { return dateText_; }
    const std::string& elapsedText(int32_t side) const { return face(side).elapsedText; }
    const std::string& chronoText(int32_t side) const { return face(side).chronoText; }
    // The simulator's clock has run.
    bool started() const { return started_; }

private:
    struct ZuluDate {
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
    };
    // What one clock keeps apart from the other.
    struct Face {
        bool powered = false;
        int32_t displayMode = kUtcMode;
        // The lower window shows the chronometer instead of the elapsed time.
        bool showChrono = false;
        uint32_t elapsed = 0;
        uint32_t chrono = 0;
        int32_t chronoState = kChronoReset;
        std::string elapsedText;
        std::string chronoText;
    };

    // Side 1's or side 2's face.
    const Face& face(int32_t side) const { return faces[sideIndex(side)]; }
    Face& face(int32_t side) { return faces[sideIndex(side)]; }
    void composeTimeAndDate(const Aircraft& aircraft);
    void readZuluDate();
    void countElapsedTime(const Aircraft& aircraft);
    void runChronometers(const Aircraft& aircraft);
    static void chronoButton(Face& face);
    void modeButton(Face& face) const;

    std::array<Face, 2> faces;
    bool started_ = false;
    std::string utcText_;
    std::string localTimeText_;
    int32_t localHours_ = 0;
    int32_t localMinutes_ = 0;
    std::string dateText_;
    // The flight management system's airborne flag as the last frame saw it.
    bool airborne = false;
    ZuluDate zuluDate;
};

} // namespace tavi
