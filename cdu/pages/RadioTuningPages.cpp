/*
 * Serves the RADIO TUNING page and the NAV tuning list. Typed ADF and COM frequencies are parsed
 * into the FMS's RadTunePage record and sent to the side's RadioUnit. NAV entries also accept a
 * station ident or DELETE, and they track manual versus automatic tuning along with the ident
 * shown. The list page draws up to six entries from the FMS's VHF navaid list, sorted on entry. A
 * line key there tunes one navaid on the record's list side and returns to the page saved by
 * openTuningList. Without an owner or a radio, typed frequencies are still stored but nothing is
 * sent.
 */
#include "cdu/pages/RadioTuningPages.h"

#include "avionics/Radio.h"
#include "avionics/RadioUnit.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/records/RadTunePage.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Side.h"
#include "fms/Fms.h"

#include <algorithm>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

namespace {

// Placeholder shown for a NAV field with no ident.
const char* const kNoIdent = "\u2013\u2013\u2013";

// The word last entered for one of the page's frequency fields, and how it reaches the radio.
struct FrequencyField {
    // word refers into the RadTunePage record, so storing a parsed value updates the page's record
    // directly; a FrequencyField must not outlive the call that builds it.
    int32_t& word;
    bool (*parse)(std::string_view, int32_t&);
    void (RadioUnit::*send)(int32_t);
};

} // namespace

void RadioTuningPages::registerPages() {
    Fms::CduPageEntry& tuning = fms.pages()[kRadioTuning];
    tuning.draw = [this] {
        drawRadioTuningPage();
    };
    tuning.onKey = [this](int32_t key) {
        onRadioTuningKey(key);
    };
    Fms::CduPageEntry& list = fms.pages()[kNavTuneList];
    list.draw = [this] {
        drawNavTuneListPage();
    };
    list.onKey = [this](int32_t key) {
        onNavTuneListKey(key);
    };
    list.enter = [this] {
        // The navaids are sorted each time the list opens, so its rows follow the current order.
        fms.sortVhfNavaidsByDistance();
    };
}

RadioUnit* RadioTuningPages::radioUnit(int32_t side) const {
    // Returns null when the FMS has no owner or the owner has no radio; every caller here checks
    // for null before using it.
    Radio* radio = fms.owner() ? fms.owner()->radio() : nullptr;
    if (!radio) {
        return nullptr;
    }
    return &radio->unit(side);
}

Navaid RadioTuningPages::vhfNavaidAt(size_t index) const {
    // Past the list's end this returns a default Navaid, which the list page skips when its id is
    // 0.
    return index < fms.vhfNavaids.size() ? fms.vhfNavaids[index] : Navaid{};
}

int32_t RadioTuningPages::navFrequency(const Waypoint& navaid) {
    // A station with no frequency but with a channel gets the frequency that FmsParser pairs with
    // that channel. A result of 0 means no frequency, and tuneNavaid then tunes nothing.
    if (navaid.frequency == 0 && !navaid.channel.empty()) {
        return FmsParser::tacanChannelToFrequency(navaid.channel);
    }
    return navaid.frequency;
}

void RadioTuningPages::tuneNavaid(const Waypoint& navaid, int32_t side) {
    const int32_t frequency = navFrequency(navaid);
    RadioUnit* unit = radioUnit(side);
    if (frequency != 0 && unit) {
        unit->setNavActive(frequency);
    }
}

// An ident that names no station tunes nothing: the entry stays in the pad with the message and
// the receiver keeps its tuning, automatic tuning included, rather than lose both silently.
bool RadioTuningPages::tuneNavaidByIdent(const std::string& ident, int32_t side) {
    const Waypoint navaid = fms.navDatabase().getClosestNavByIdent(ident);
    // The lookup counts as failed when its result has no frequency, even after the channel
    // fallback.
    if (navFrequency(navaid) == 0) {
        fms.showMessage(kWaypointNotFound, 0);
        return false;
    }
    fms.takeScratchpad();
    tuneNavaid(navaid, side);
    return true;
}

std::string RadioTuningPages::stationOnFrequency(const RadioUnit& unit) const {
    return fms.navDatabase().getClosestNav(unit.navActive()).ident;
}

void RadioTuningPages::onRadioTuningKey(int32_t key) {
    switch (key) {
    case kL1:
    case kR1:
        // Left keys act on side 1 and right keys on side 2.
        enterAdf(key == kL1 ? 1 : 2);
        break;
    case kL2:
    case kR2:
        enterCom(key == kL2 ? 1 : 2);
        break;
    case kL3:
    case kR3:
        enterNav(key == kL3 ? 1 : 2);
        break;
    case kL4:
    case kR4:
        // L4 and R4 open the list for side 1 or side 2, and a choice there returns to this page.
        openTuningList(key == kL4 ? 1 : 2, kRadioTuning);
        break;
    default:
        break;
    }
}

void RadioTuningPages::openTuningList(int32_t side, int32_t returnPage) {
    fms.radTunePage().navListReturnPage = returnPage;
    // The side is passed as the list page's sub-page.
    fms.setPage(kNavTuneList, side);
}

namespace {

// An entry is parsed and sent; an empty pad sends the stored word again.
void enterFrequency(Fms& fms, RadioUnit* unit, const FrequencyField& field) {
    // An empty pad resends the stored word to the radio; a stored 0 means the field was never set,
    // so nothing is sent.
    if (fms.scratchPad().text().empty()) {
        if (field.word != 0 && unit) {
            (unit->*field.send)(field.word);
        }
        return;
    }
    int32_t word = 0;
    // A failed parse leaves the entry in the pad and changes neither the record nor the radio.
    if (!field.parse(fms.scratchPad().text(), word)) {
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    fms.takeScratchpad();
    // The word is stored before sending, so the record keeps it even when there is no radio.
    field.word = word;
    if (unit) {
        (unit->*field.send)(word);
    }
}

} // namespace

void RadioTuningPages::enterAdf(int32_t side) {
    RadTunePage& page = fms.radTunePage();
    enterFrequency(fms, radioUnit(side),
                   {ofSide(side, page.adf1, page.adf2), &FmsParser::parseAdfFrequency,
                    &RadioUnit::setAdfFrequency});
}

void RadioTuningPages::enterCom(int32_t side) {
    RadTunePage& page = fms.radTunePage();
    enterFrequency(fms, radioUnit(side),
                   {ofSide(side, page.com1, page.com2), &FmsParser::parseComFrequency,
                    &RadioUnit::setComActive});
}

void RadioTuningPages::enterNav(int32_t side) {
    RadTunePage& page = fms.radTunePage();
    int32_t& frequency = ofSide(side, page.nav1, page.nav2);
    std::string& ident = ofSide(side, page.nav1Ident, page.nav2Ident);
    bool& manual = ofSide(side, page.nav1Manual, page.nav2Manual);
    RadioUnit* unit = radioUnit(side);
    const std::string typed = fms.scratchPad().text();
    // An empty pad copies the field's ident into the pad and changes nothing else.
    if (typed.empty()) {
        if (!ident.empty()) {
            fms.setScratchpad(ident);
        }
        return;
    }
    if (fms.isScratchpadDelete()) {
        fms.takeScratchpad();
        manual = false;
        if (unit) {
            // After DELETE the field shows what the radio currently has tuned. Without a unit,
            // only the manual mark is cleared.
            frequency = unit->navActive();
            ident = unit->identText();
            // DEL hands the receiver back to automatic tuning: the field's "A" and the radio's
            // tuning mode agree until the pilot tunes by hand again.
            unit->resumeNavAutoTuning();
        }
        return;
    }
    int32_t word = 0;
    // A frequency is tried first, so an entry that parses as a frequency is never looked up as an
    // ident.
    if (FmsParser::parseNavFrequency(typed, word)) {
        fms.takeScratchpad();
        frequency = word;
        if (unit) {
            unit->setNavActive(word);
        }
    } else if (FmsParser::isValidIdent(typed)) {
        // On failure, tuneNavaidByIdent has already shown the message and left the pad, so the
        // field keeps its tuning and its mode.
        if (!tuneNavaidByIdent(typed, side)) {
            return;
        }
        if (unit) {
            // The ident path does not yield the frequency, so it is read back from the radio.
            frequency = unit->navActive();
        }
    } else {
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    manual = true;
    if (unit) {
        unit->endNavAutoTuning();
    }
    // The ident comes from the station nearest on the tuned frequency, so a typed frequency also
    // gets an ident. Without a unit it is empty and drawn as dashes.
    ident = unit ? stationOnFrequency(*unit) : std::string();
}

void RadioTuningPages::drawRadioTuningPage() const {
    CduScreen& screen = fms.screen();
    const RadTunePage& page = fms.radTunePage();
    screen.drawTitle("RADIO TUNING");
    screen.drawPageNumber(1, 1);
    const auto label = [&screen](int32_t row, bool left, const char* text) {
        if (left) {
            screen.putText(row, 1, text, CduColour::White, false, false);
        } else {
            screen.putTextRight(row, 23, text, CduColour::White, false, false);
        }
    };
    const auto value = [&screen](int32_t row, bool left, int32_t word, const std::string& text) {
        // A field whose word is 0 draws neither a prompt nor a value, leaving only its label.
        if (word == 0) {
            return;
        }
        if (left) {
            screen.drawLeftPrompt("", false, row);
            screen.putText(row, 1, text, CduColour::Green, true, false);
        } else {
            screen.drawRightPrompt("", false, row);
            screen.putTextRight(row, 23, text, CduColour::Green, true, false);
        }
    };
    label(1, true, "ADF 1");
    label(1, false, "ADF 2");
    value(2, true, page.adf1, FmsParser::formatAdfFrequency(page.adf1));
    value(2, false, page.adf2, FmsParser::formatAdfFrequency(page.adf2));
    label(3, true, "COM 1");
    label(3, false, "COM 2");
    value(4, true, page.com1, FmsParser::formatComFrequency(page.com1));
    value(4, false, page.com2, FmsParser::formatComFrequency(page.com2));
    label(5, true, "NAV 1");
    label(5, false, "NAV 2");
    drawNavReceivers();
}

void RadioTuningPages::drawNavReceivers() const {
    CduScreen& screen = fms.screen();
    const RadTunePage& page = fms.radTunePage();
    const auto navText = [](const std::string& ident, int32_t word) {
        return std::string(ident.empty() ? kNoIdent : ident.c_str()) + " " +
               FmsParser::formatNavFrequency(word);
    };
    const std::string nav1 = navText(page.nav1Ident, page.nav1);
    const std::string nav2 = navText(page.nav2Ident, page.nav2);
    screen.putText(6, 0, page.nav1Manual ? "M" : "A", CduColour::Cyan, false, false);
    screen.putText(6, 1, nav1, CduColour::Green, true, false);
    screen.putTextRight(6, 24, nav2, CduColour::Green, true, false);
    // The NAV 2 mode letter ends where the right-aligned text begins. For example, a 10-character
    // text starts at column 14, so the letter's right edge is placed at column 14.
    const int32_t nav2Width = CduScreen::characterCount(nav2);
    screen.putTextRight(6, 24 - nav2Width, page.nav2Manual ? "M" : "A", CduColour::Cyan, false,
                        false);
    screen.drawLeftPrompt("NAV 1", false, 7);
    screen.drawRightPrompt("NAV 2", false, 7);
    screen.putText(7, 6, "<\u2013\u2013SELECT\u2013\u2013>", CduColour::White, false, false);
}

void RadioTuningPages::drawNavTuneListPage() const {
    CduScreen& screen = fms.screen();
    screen.drawTitle(format("NAV %d", fms.radTunePage().navListSide));
    screen.drawPageNumber(1, 1);
    for (size_t index = 0; index < kListSize; ++index) {
        const Navaid navaid = vhfNavaidAt(index);
        // Entries with id 0 are skipped, leaving their slots blank.
        if (navaid.id == 0) {
            continue;
        }
        const std::string text =
            navaid.ident + " " + FmsParser::formatNavFrequency(navFrequency(navaid));
        // Two entries share a row: indices 0 and 1 go on row 1, 2 and 3 on row 3, and 4 and 5 on
        // row 5, with even indices on the left and odd on the right.
        const auto row = static_cast<int32_t>(1 + 2 * (index / 2));
        if (index % 2 == 0) {
            screen.drawLeftPrompt("", false, row);
            screen.putText(row, 1, text, CduColour::Green, false, false);
        } else {
            screen.putTextRight(row, 23, text, CduColour::Green, false, false);
            screen.drawRightPrompt("", false, row);
        }
    }
    screen.drawLeftPrompt("PROGRESS", false, 7);
    screen.drawRightPrompt("TUNE", false, 7);
}

void RadioTuningPages::onNavTuneListKey(int32_t key) {
    // Line keys by list entry: L1 R1, L2 R2, L3 R3.
    static constexpr int32_t kEntryKeys[kListSize] = {kL1, kR1, kL2, kR2, kL3, kR3};
    // The key's position in kEntryKeys is the list index it tunes.
    const auto* found = std::find(std::begin(kEntryKeys), std::end(kEntryKeys), key);
    if (found != std::end(kEntryKeys)) {
        const auto index = static_cast<size_t>(found - std::begin(kEntryKeys));
        tuneNavaid(vhfNavaidAt(index), fms.radTunePage().navListSide);
        // After a choice the page returns to the saved return page at sub-page 1, whether or not
        // the entry had a frequency to tune.
        fms.setPage(fms.radTunePage().navListReturnPage, 1);
    } else if (key == kL4) {
        fms.setPage(kProgress, 1);
    } else if (key == kR4) {
        // The TUNE prompt always goes to RADIO TUNING, whatever return page was saved.
        fms.setPage(kRadioTuning, 1);
    }
}

} // namespace tavi
