/*
 * Drives both radio sides each frame and keeps the simulator in step with the panel. update runs
 * the two RadioUnits, then derives the marker value, clears token 881 while it is on, matches the
 * simulator's COM receive and transmit selection to the audio panel's, ends the transponder ident
 * and, until sim time leaves zero, reads the ATC identification texts. updatePower runs the units'
 * power first and then stamps the time at which a NAV or glide-slope receiver lost power,
 * comparing with the flags kept from its last call.
 */
#include "avionics/Radio.h"

#include "airframe/Electric.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/ValueRanges.h"
#include "platform/panel/KeyEvents.h"

namespace tavi {

namespace {

// The marker beacon token's codes: none, outer, middle, inner.
constexpr double kInnerMarker = 3.0;

// How long the transponder replies with ident after the button.
constexpr uint32_t kIdentMs = 18000;

void sendRadioEvent(uint32_t eventId, uint32_t value) {
    panelServices().sendKeyEvent(eventId, value);
}

// Calculator code that evaluates to a text, cut to the length kept; empty when it fails.
std::string evaluateText(const char* code, std::size_t length) {
    // The text is cut at its first NUL or at length, whichever comes first; with no NUL, find
    // gives npos so length wins, and substr takes a shorter text whole.
    std::string text;
    if (!panelServices().executeCalculatorCode(code, nullptr, nullptr, &text)) {
        return {};
    }
    return text.substr(0, std::min(length, text.find('\0')));
}

} // namespace

void Radio::update(Aircraft& aircraft) {
    unit1.update(aircraft);
    unit2.update(aircraft);
    updateToken354(aircraft);
    // While the token stays on, the clear event goes out again on each frame.
    if (aircraft.tokens.isOn(kToken881)) {
        sendRadioEvent(kClearToken881Event, 0);
    }
    keepComAudio(aircraft);
    endIdent(aircraft.simTimeMs);
    // While sim time is still zero, started_ stays false, so the ATC texts are read again on the
    // next frame.
    if (!started_) {
        readAtcIdentification();
        started_ = aircraft.simTimeMs != 0;
    }
}

void Radio::updateToken354(const Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    const bool powered =
        electric && electric->avionicsMaster1() && electric->isPowered(Electric::kEssentialBus1);
    // A token past the three markers is no reading: the last marker heard stays.
    const int32_t value = powered ? readingOrLast(aircraft.tokens.value(kMarkerBeaconToken),
                                                  token354Value_, 0.0, kInnerMarker)
                                  : 0;
    // Stamps only the step from no marker to a marker; moving straight from outer to middle keeps
    // the first time, and losing power resets the value to 0.
    if (value != 0 && token354Value_ == 0) {
        token354Time_ = aircraft.simTimeMs;
    }
    token354Value_ = value;
}

// Keeps the simulator's COM receive and transmit selection in step with the audio panel.
void Radio::keepComAudio(const Aircraft& aircraft) const {
    const bool receivingBoth = aircraft.tokens.isOn(kComReceiveBothToken);
    const bool com1Transmits = aircraft.tokens.isOn(kCom1TransmitToken);
    const bool com2Transmits = aircraft.tokens.isOn(kCom2TransmitToken);
    const bool wantBoth = com1Audio_ && com2Audio_;
    // An event goes out only when the simulator differs from the selection, not on every frame.
    if (wantBoth != receivingBoth) {
        sendRadioEvent(kComReceiveBothEvent, wantBoth ? 1 : 0);
    }
    // The toggles never turn off the last selection, so with COM1 off COM2 is on; with both
    // selected, COM1 transmits.
    if (com1Audio_ && !com1Transmits) {
        sendRadioEvent(kCom1TransmitEvent, 1);
    } else if (!com1Audio_ && !com2Transmits) {
        sendRadioEvent(kCom2TransmitEvent, 1);
    }
}

void Radio::readAtcIdentification() {
    atcId_ = evaluateText("(A:atc id, string)", kAtcTextLength);
    flightNumber_ = evaluateText("(A:ATC FLIGHT NUMBER, string)", kAtcTextLength);
}

void Radio::endIdent(uint32_t now) {
    // Unsigned difference: an ident pressed at 5000 ms ends on the first update at or after 23000
    // ms.
    if (identActive_ && now - identTime_ >= kIdentMs) {
        identActive_ = false;
    }
}

void Radio::loadSettings(Aircraft& aircraft) {
    enableSb3Integration_ = aircraft.readIniBool("FSUIPC", "enableSb3Integration", false);
}

void Radio::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    unit1.addElectricLoad(aircraft, loads);
    unit2.addElectricLoad(aircraft, loads);
}

void Radio::updatePower(Aircraft& aircraft) {
    unit1.updatePower(aircraft);
    unit2.updatePower(aircraft);
    const bool navFail =
        unit1.unpowered()[RadioUnit::kNavUnpowered] || unit2.unpowered()[RadioUnit::kNavUnpowered];
    const bool flag4 = unit1.unpowered()[RadioUnit::kGlideSlopeUnpowered] ||
                       unit2.unpowered()[RadioUnit::kGlideSlopeUnpowered];
    // A rising edge of either flag restamps the time; the flags stored below are what the next
    // call compares with.
    if ((navFail && !navFailSeen_) || (flag4 && !flag4Seen_)) {
        radioFailTime_ = aircraft.simTimeMs;
    }
    navFailSeen_ = navFail;
    flag4Seen_ = flag4;
}

void Radio::toggleCom1Audio() {
    // Turns COM1 off only while COM2 is on, so at least one selection always stays on.
    if (!com1Audio_ || com2Audio_) {
        com1Audio_ = !com1Audio_;
    }
}

void Radio::toggleCom2Audio() {
    if (!com2Audio_ || com1Audio_) {
        com2Audio_ = !com2Audio_;
    }
}

bool Radio::isCom1AudioLit(const Aircraft& aircraft) const {
    const Electric* electric = aircraft.electric();
    // Unlit with no electric system or no network power, even while selected.
    return com1Audio_ && electric && electric->networkPowered();
}

bool Radio::isCom2AudioLit(const Aircraft& aircraft) const {
    const Electric* electric = aircraft.electric();
    return com2Audio_ && electric && electric->networkPowered();
}

void Radio::transponderIdent(uint32_t now) {
    // A new press restarts the 18 s.
    identActive_ = true;
    identTime_ = now;
}

} // namespace tavi
