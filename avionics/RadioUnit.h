#pragma once

#include "core/SimVar.h"
#include "core/System.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavi {

class Aircraft;

// One side of the aircraft's radios: its COM, NAV and ADF receivers and its share of the
// transponder, the twelve COM and twelve NAV memories, the cursor of its radio management unit
// and the TCAS display range. The simulator owns the active frequencies: every tuning operation
// sends them by key event, and every frame reads them back, so a frequency the simulator
// refuses returns to its old value. Frequencies are in the layouts of RadioFrequency.h.
class RadioUnit {
public:
    static constexpr int kMemoryCount = 12;
    // The memories on the first page of the radio management unit.
    static constexpr int kMemoryPageSize = 6;
    // The needles' deflections at full scale, in the simulator's units: the course deviation
    // (NAV CDI) and the glide slope deviation (NAV GSI).
    static constexpr float kCdiFullScale = 127.0f;
    static constexpr float kGsiFullScale = 120.0f;

    // COM and NAV cursor positions, as the radio management unit boxes and tunes them: the
    // standby frequency, the memory it came from, or the active frequency tuned directly.
    enum Cursor : int32_t {
        kCursorNone = 0,
        kCursorStandby = 1,
        kCursorMemorySelect = 2,
        kCursorActive = 3,
    };
    // ADF and transponder cursor positions: the frequency (code), or the mode.
    enum FieldCursor : int32_t {
        kFieldCursorNone = 0,
        kFieldCursorValue = 1,
        kFieldCursorMode = 2,
    };
    // Indices of the power flags: each is set while its part of the side has no power.
    enum PowerFlag : std::size_t {
        kDmeUnpowered = 0,
        kAdfUnpowered = 1,
        kNavUnpowered = 2,
        kGlideSlopeUnpowered = 3,
    };
    enum ToFrom : int32_t { kNoToFrom = 0, kTo = 1, kFrom = 2 };
    // The TCAS display cursor (otherCursor): the range or the altitude band.
    enum TcasCursor : int32_t { kTcasCursorRange = 1, kTcasCursorBand = 2 };
    // Which traffic the TCAS display shows by altitude.
    enum TcasAltitudeBand : int32_t { kBandBelow = 0, kBandNormal = 1, kBandAbove = 2 };
    // What the knob tunes on the navigation backup page.
    enum NavBackupKnobMode : int32_t {
        kBackupKnobCourse = 0,
        kBackupKnobNavFrequency = 1,
        kBackupKnobAdfFrequency = 2,
    };

    explicit RadioUnit(int32_t side);

    // The frame: read back and receive, then the power of the side.
    void update(const Aircraft& aircraft);
    void updatePower(const Aircraft& aircraft);
    void addElectricLoad(const Aircraft& aircraft, BusLoads& loads) const;

    // Cursors of the radio management unit; each operation clears the cursors of the other
    // fields.
    void setComCursor(int32_t value);
    void setNavCursor(int32_t value);
    void setTransponderCursor(int32_t value);
    void cycleComCursor();
    void cycleNavCursor();
    void selectAdfCursor();
    void cycleAdfMode();
    void selectTransponderCode();
    void setTcasCursor(int32_t value);
    // ADF mode one step on or back: VOICE wraps to ANT and back.
    void nextAdfMode();
    void previousAdfMode();
    // The TCAS altitude band one step lower, staying at BELOW; one step higher, staying at
    // ABOVE; one step on, ABOVE wrapping to BELOW.
    void lowerTcasAltitudeBand();
    void raiseTcasAltitudeBand();
    void nextTcasAltitudeBand();
    void selectNavBackupKnob(int32_t mode) { navBackupKnobMode_ = mode; }

    // Switches of the radio management unit's pages.
    void toggleSquelch() { sqActive_ = !sqActive_; }
    void toggleComBandwidth() { comWideBandwidth_ = !comWideBandwidth_; }
    void toggleTaDisplayManual() { taDisplayManual_ = !taDisplayManual_; }
    void toggleFlightId() { flightIdEnabled_ = !flightIdEnabled_; }
    void toggleAutoBright() { autoBrightEnabled_ = !autoBrightEnabled_; }
    // The crew tuned the NAV receiver by hand: the FMS tunes it no more.
    void endNavAutoTuning() { navAutoTuning_ = false; }
    // The crew handed the NAV receiver back to the FMS's automatic tuning.
    void resumeNavAutoTuning() { navAutoTuning_ = true; }
    // The crew's choice of the ident audio each receiver plays.
    void selectNavIdent(bool on) { navIdentSelected_ = on; }
    void selectDmeIdent(bool on) { dmeIdentSelected_ = on; }
    void selectAdfIdent(bool on) { adfIdentSelected_ = on; }

    // COM tuning.
    void swapCom();
    void stepComActive(int dMhz, int dKhz);
    void setComActive(int32_t bcd);
    void stepComStandby(int dMhz, int dKhz);
    void selectComMemory(int step);
    void stepComMemory(int slot, int dMhz, int dKhz);
    void insertComMemory(int index);
    void deleteComMemory(int index);
    bool isComMemoryPageFull() const;

    // NAV tuning.
    void swapNav();
    void stepNavActive(int dMhz, int dKhz);
    void setNavActive(int32_t bcd);
    void stepNavStandby(int dMhz, int dKhz);
    void selectNavMemory(int step);
    void stepNavMemory(int slot, int dMhz, int dKhz);
    void insertNavMemory(int index);
    void deleteNavMemory(int index);
    bool isNavMemoryPageFull() const;

    // ADF tuning.
    void setAdfFrequency(int32_t bcd);
    void stepAdfFrequency(int dTenths);
    void swapAdf();

    // The standby of the field under the cursor goes into its memory (or preset).
    void storeStandby();

    // Transponder code: the first two and the last two octal digits step apart.
    void stepTransponderCode(int dOuter, int dInner);
    void swapTransponderCode();

    // NAV course (OBS) and the course of the navigation backup page.
    void setCourse(int degrees);
    void syncCourseToBearing();
    void setBackupCourse(int degrees);

    // TCAS display range: 6, 12, 20, 40 nm, and 80 and 120 nm with the extended ranges.
    void increaseTcasRange(bool wrap);
    void decreaseTcasRange();
    void toggleExtendedTcasRange();
    void toggleTimedSelect(uint32_t now);

    int32_t comActive() const { return comActive_; }
    int32_t adfActive() const { return adfActive_; }
    const std::string& comActiveText() const { return comActiveText_; }
    const std::string& navActiveText() const { return navActiveText_; }
    const std::string& adfActiveText() const { return adfActiveText_; }
    const std::string& transponderText() const { return transponderText_; }
    const std::array<std::string, kMemoryCount>& comMemoryTexts() const { return comMemoryTexts_; }
    const std::array<std::string, kMemoryCount>& navMemoryTexts() const { return navMemoryTexts_; }
    const std::string& comStandbyText() const { return comStandbyText_; }
    const std::string& navStandbyText() const { return navStandbyText_; }
    const std::array<int32_t, kMemoryCount>& comMemories() const { return comMemories_; }
    const std::array<int32_t, kMemoryCount>& navMemories() const { return navMemories_; }
    int32_t adfStandby() const { return adfStandby_; }
    int32_t comMemoryIndex() const { return comMemoryIndex_; }
    int32_t navMemoryIndex() const { return navMemoryIndex_; }
    int32_t comStandby() const { return comStandby_; }
    int32_t navStandby() const { return navStandby_; }
    bool comStandbyFromMemory() const { return comStandbyFromMemory_; }
    bool navStandbyFromMemory() const { return navStandbyFromMemory_; }
    bool timedSelect() const { return timedSelect_; }
    int32_t backupCourse() const { return backupCourse_; }
    int32_t tcasRange() const { return tcasRange_; }
    bool extendedTcasRange() const { return extendedTcasRange_; }
    int32_t tcasAltitudeBand() const { return tcasAltitudeBand_; }
    int32_t navBackupKnobMode() const { return navBackupKnobMode_; }
    bool sqActive() const { return sqActive_; }
    bool comWideBandwidth() const { return comWideBandwidth_; }
    bool taDisplayManual() const { return taDisplayManual_; }
    bool flightIdEnabled() const { return flightIdEnabled_; }
    bool autoBrightEnabled() const { return autoBrightEnabled_; }
    bool mlsDisplayEnabled() const { return mlsDisplayEnabled_; }
    bool tcasDisplayEnabled() const { return tcasDisplayEnabled_; }
    bool navAutoTuning() const { return navAutoTuning_; }
    int32_t comCursor() const { return comCursor_; }
    int32_t navCursor() const { return navCursor_; }
    int32_t adfCursor() const { return adfCursor_; }
    int32_t adfMode() const { return adfMode_; }
    int32_t transponderCursor() const { return transponderCursor_; }
    int32_t otherCursor() const { return otherCursor_; }
    int32_t adfSignal() const { return adfSignal_; }
    float adfBearing() const { return adfBearing_; }
    int32_t identToken() const { return identToken_; }
    const std::string& identText() const { return identText_; }
    const std::array<bool, 4>& unpowered() const { return unpowered_; }
    float dmeSpeed() const { return dmeSpeed_; }
    float dmeDistance() const { return dmeDistance_; }
    float backupDeviation() const { return backupDeviation_; }
    float radial() const { return radial_; }
    float stationBearing() const { return stationBearing_; }
    int32_t toFrom() const { return toFrom_; }
    int32_t backupToFrom() const { return backupToFrom_; }
    bool hasGlideSlope() const { return hasGlideSlope_; }
    bool hasDme() const { return hasDme_; }
    bool hasNav() const { return hasNav_; }
    bool navSoundOn() const { return navSoundOn_; }
    bool adfSoundOn() const { return adfSoundOn_; }
    bool dmeSoundOn() const { return dmeSoundOn_; }

    // What the NAV receiver reads back of the simulator each frame.
    int32_t navActive() const { return navActive_; }
    // Degrees 1..360 as read back; the last readable course while the radio reads none.
    int32_t course() const { return course_; }
    // False while the simulator's course is not a number.
    bool courseKnown() const { return courseKnown_; }
    float gsi() const { return gsi_; }
    // NAV CDI, +-127 with positive to fly right; inverted on a localizer's back course.
    float cdiDeviation() const { return cdiDeviation_; }
    // Degrees.
    float glideSlope() const { return glideSlope_; }
    bool glideSlopeFlag() const { return glideSlopeFlag_; }
    bool hasLocalizer() const { return hasLocalizer_; }
    float localizer() const { return localizer_; }
    float magneticVariation() const { return magneticVariation_; }
    int32_t backCourseFlags() const { return backCourseFlags_; }
    int32_t navSignal() const { return navSignal_; }

private:
    // The memories, standby and selection of the COM or the NAV radio.
    struct MemoryBank {
        std::array<int32_t, kMemoryCount>& memories;
        int32_t& index;
        int32_t& standby;
        bool& standbyFromMemory;
    };

    MemoryBank comBank() {
        return {comMemories_, comMemoryIndex_, comStandby_, comStandbyFromMemory_};
    }
    MemoryBank navBank() {
        return {navMemories_, navMemoryIndex_, navStandby_, navStandbyFromMemory_};
    }
    static void selectMemory(MemoryBank bank, int step);
    static void insertMemory(MemoryBank bank, int index);
    static void deleteMemory(MemoryBank bank, int index);
    static void refreshStandbyFromMemory(MemoryBank bank);
    static bool isMemoryPageFull(const std::array<int32_t, kMemoryCount>& memories);
    void clearCursors();
    void refreshTexts();
    void refreshActiveTexts();
    void sendCom() const;
    void sendNav() const;
    void sendAdf() const;
    void sendTransponderCode() const;

    void readTuning();
    void readAdf(const Aircraft& aircraft);
    void keepAdfAudio();
    void readNav();
    void dropReadingsThatAreNone();
    void updateStationBearing(const Aircraft& aircraft);
    void readIdent(const Aircraft& aircraft);
    void updateBackupCdi();
    void keepNavAndDmeAudio();
    void updateTimedSelect(uint32_t now);
    bool isVorReceived() const { return navSignal_ != 0 && hasNav_ && !hasLocalizer_; }

    // Tuning.
    int32_t comActive_ = 0;
    int32_t adfActive_ = 0;
    int32_t side_;
    std::string comActiveText_;
    std::string navActiveText_;
    std::string adfActiveText_;
    std::string transponderText_;
    // The active frequencies and the transponder code as their texts show them: the simulator
    // hands them back every frame, nearly always unchanged.
    struct ActiveTuning {
        int32_t com = 0;
        int32_t nav = 0;
        int32_t adf = 0;
        int32_t transponderCode = 0;

        bool operator==(const ActiveTuning&) const = default;
    };
    ActiveTuning shownTuning_;
    std::array<std::string, kMemoryCount> comMemoryTexts_;
    std::array<std::string, kMemoryCount> navMemoryTexts_;
    std::string comStandbyText_;
    std::string navStandbyText_;
    std::array<int32_t, kMemoryCount> comMemories_{};
    std::array<int32_t, kMemoryCount> navMemories_{};
    int32_t adfStandby_ = 0;
    int32_t comMemoryIndex_ = 0;
    int32_t navMemoryIndex_ = 0;
    int32_t comStandby_ = 0;
    int32_t navStandby_ = 0;
    // The standby shows the selected memory.
    bool comStandbyFromMemory_ = true;
    bool navStandbyFromMemory_ = true;
    // The radio management unit's timed selection; off 20 s after it went on.
    bool timedSelect_ = false;
    // Degrees 1..360.
    int32_t backupCourse_ = 360;
    // Nautical miles.
    int32_t tcasRange_ = 6;
    bool extendedTcasRange_ = false;
    uint32_t timedSelectTime_ = 0;
    int32_t tcasAltitudeBand_ = kBandNormal;
    int32_t navBackupKnobMode_ = kBackupKnobCourse;
    // Switches of the radio management unit's pages.
    bool sqActive_ = false;
    bool comWideBandwidth_ = true;
    bool taDisplayManual_ = false;
    bool flightIdEnabled_ = true;
    bool autoBrightEnabled_ = true;
    bool mlsDisplayEnabled_ = false;
    bool tcasDisplayEnabled_ = true;
    // The FMS may tune the NAV receiver; a NAV tuning on the CDU's RADIO TUNING page ends it.
    bool navAutoTuning_ = true;
    int32_t comCursor_ = kCursorStandby;
    int32_t navCursor_ = kCursorNone;
    int32_t adfCursor_ = kFieldCursorNone;
    // 0..3.
    int32_t adfMode_ = 1;
    int32_t transponderCursor_ = kFieldCursorNone;
    // A further cursor of the screen, cleared by every cursor operation.
    int32_t otherCursor_ = kCursorNone;

    // Reception.
    int32_t navActive_ = 0;
    int32_t course_ = 0;
    bool courseKnown_ = true;
    float gsi_ = 0.0f;
    float cdiDeviation_ = 0.0f;
    float glideSlope_ = 0.0f;
    bool glideSlopeFlag_ = false;
    bool hasLocalizer_ = false;
    float localizer_ = 0.0f;
    float magneticVariation_ = 0.0f;
    int32_t backCourseFlags_ = 0;
    int32_t navSignal_ = 0;
    int32_t adfSignal_ = 0;
    // Degrees 0..360: the magnetic heading plus the ADF's relative bearing.
    float adfBearing_ = 0.0f;
    // The panel token whose text is the tuned station's ident.
    int32_t identToken_;
    std::string identText_;
    std::array<bool, 4> unpowered_{};
    // Knots and nautical miles.
    float dmeSpeed_ = 0.0f;
    float dmeDistance_ = 0.0f;
    float backupDeviation_ = 0.0f;
    float glideSlopeError_ = 0.0f;
    float radialError_ = 0.0f;
    float radial_ = 0.0f;
    // Degrees 0..360: the bearing to a VOR, or a localizer's bearing relative to the true
    // heading; 90 without a station.
    float stationBearing_ = 0.0f;
    int32_t toFrom_ = 0;
    int32_t backupToFrom_ = kNoToFrom;
    int32_t navCodes_ = 0;
    bool hasGlideSlope_ = false;
    bool hasDme_ = false;
    bool hasNav_ = false;
    // The simulator's ident audio and the cockpit's selections.
    bool navSoundOn_ = false;
    bool navIdentSelected_ = false;
    bool adfSoundOn_ = false;
    bool adfIdentSelected_ = false;
    bool dmeSoundOn_ = false;
    bool dmeIdentSelected_ = false;

    SimVar comActiveVar;
    SimVar navActiveVar;
    SimVar adfActiveVar;
    SimVar transponderCodeVar;
    SimVar adfRadialVar;
    SimVar adfSignalVar;
    SimVar navObsVar;
    SimVar dmeSpeedVar;
    SimVar dmeVar;
    SimVar gsFlagVar;
    SimVar toFromVar;
    SimVar gsiVar;
    SimVar cdiVar;
    SimVar glideSlopeErrorVar;
    SimVar glideSlopeVar;
    SimVar localizerVar;
    SimVar radialErrorVar;
    SimVar radialVar;
    SimVar magVarVar;
    SimVar backCourseFlagsVar;
    SimVar hasGlideSlopeVar;
    SimVar hasDmeVar;
    SimVar hasLocalizerVar;
    SimVar hasNavVar;
    SimVar navCodesVar;
    SimVar navSignalVar;
    SimVar navSoundVar;
    SimVar adfSoundVar;
    SimVar dmeSoundVar;
};

} // namespace tavi
