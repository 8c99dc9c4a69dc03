/*
 * Tests the RADIO TUNING page, its NAV tuning list and the PROGRESS NAV fields by driving a
 * CduSession with key presses and scratch pad entries. Each test then checks three things: the
 * page record's fields, the aircraft's radio units and the key events the panel sent. The fixture
 * opens RADIO TUNING with an empty event log, so each test sees only the events its own presses
 * cause. A derived fixture trims the navaid table with SQL to test a list shorter than the page.
 */
#include "cdu/pages/RadioTuningPages.h"

#include "avionics/Radio.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/records/RadTunePage.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduSession.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

// Opens RADIO TUNING on a session whose navaid table is first changed by the optional SQL text; an
// empty string leaves the table as it is.
class RadioTuning : public testing::Test {
protected:
    explicit RadioTuning(const std::string& navSql = "") : cdu(navSql) {
        cdu.show(kRadioTuning);
        // The show() call may send events of its own; clearing them here lets tests treat an empty
        // log as "nothing was sent".
        cdu.panel().clearKeyEventsSent();
    }

    // Side 1 or 2 selects the receiver unit of the aircraft's radio, the same numbering the page
    // uses for its left and right fields.
    RadioUnit& unit(int side) {
        Radio& radio = *cdu.module.aircraft().radio();
        return radio.unit(side);
    }
    RadTunePage& page() { return cdu.fms().radTunePage(); }
    // The small "A" or "M" before the side's NAV text on row 6.
    std::string tuningMode(int side) {
        // Side 1 checks column 0 alone, while side 2 scans the whole right half of row 6; only a
        // small character counts, so the large A or M of a NAV ident is not taken for the mode
        // letter.
        const int32_t first = side == 1 ? 0 : CduScreen::kColumns / 2;
        const int32_t last = side == 1 ? 0 : CduScreen::kColumns - 1;
        for (int32_t column = first; column <= last; ++column) {
            const CduCell& cell = cdu.cell(6, column);
            if (!cell.large && (cell.character == U'A' || cell.character == U'M')) {
                return std::string(1, static_cast<char>(cell.character));
            }
        }
        // An empty string means no mode letter was drawn for that side.
        return {};
    }
    // True if any event sent since the log was last cleared has this id; order and count are not
    // checked.
    bool sent(uint32_t event) {
        for (const sim::KeyEvent& e : cdu.panel().keyEventsSent()) {
            if (e.eventId == event) {
                return true;
            }
        }
        return false;
    }

    CduSession cdu;
};

// The en dashes stand for an ident not yet known, and the cyan colour of columns 0 and 15 marks
// the automatic-mode text on each side.
TEST_F(RadioTuning, EmptyFieldsShowNoFrequenciesAndTheTuningMode) {
    EXPECT_EQ(cdu.row(0), "      RADIO TUNING   1/1");
    EXPECT_EQ(cdu.row(1), " ADF 1            ADF 2");
    EXPECT_EQ(cdu.row(2), "");
    EXPECT_EQ(cdu.row(3), " COM 1            COM 2");
    EXPECT_EQ(cdu.row(5), " NAV 1            NAV 2");
    EXPECT_EQ(cdu.row(6), "A\u2013\u2013\u2013 0.00      A\u2013\u2013\u2013 0.00")
        << "nothing tuned by hand: both receivers are on automatic tuning";
    EXPECT_EQ(cdu.row(7), "\u25C4NAV 1<\u2013\u2013SELECT\u2013\u2013>NAV 2\u25BA");
    EXPECT_EQ(cdu.cell(6, 0).colour, CduColour::Cyan);
    EXPECT_EQ(cdu.cell(6, 15).colour, CduColour::Cyan);
    cdu.press(kL1);
    // L1 with an empty pad re-sends the stored ADF entry, so with none stored it must send
    // nothing.
    EXPECT_TRUE(cdu.panel().keyEventsSent().empty()) << "no ADF entry to send again";
}

TEST_F(RadioTuning, FrequenciesReachTheRadios) {
    cdu.enter("415.5", kL1);
    EXPECT_EQ(page().adf1, 0x04155000);
    EXPECT_EQ(unit(1).adfActive(), 0x04155000);
    EXPECT_TRUE(sent(kAdf1SetEvent));
    cdu.enter("121.5", kR2);
    EXPECT_EQ(page().com2, 0x01215000);
    EXPECT_EQ(unit(2).comActive(), 0x01215000);
    // Both NAV receivers stay on automatic tuning here, because only a NAV entry turns that off.
    EXPECT_TRUE(unit(1).navAutoTuning() && unit(2).navAutoTuning()) << "ADF and COM leave it";
    cdu.enter("112.3", kL3);
    EXPECT_FALSE(unit(1).navAutoTuning()) << "a NAV tuned by hand ends the FMS's tuning";
    EXPECT_TRUE(unit(2).navAutoTuning());
    EXPECT_EQ(page().nav1, 0x01123000);
    EXPECT_EQ(unit(1).navActive(), 0x01123000);
    EXPECT_TRUE(sent(kNav1SetEvent));
    EXPECT_TRUE(page().nav1Manual);
    EXPECT_EQ(page().nav1Ident, "VTX") << "the station on that frequency";
    EXPECT_EQ(cdu.row(2), "\u25C4415.5");
    EXPECT_EQ(cdu.row(4), "                121.500\u25BA");
    EXPECT_EQ(cdu.row(6), "MVTX 112.30    A\u2013\u2013\u2013 0.00");

    // Retunes the ADF behind the page's back, so the L1 press below must restore the stored entry
    // for the check to pass.
    unit(1).setAdfFrequency(0x03000000);
    cdu.panel().clearKeyEventsSent();
    cdu.press(kL1);
    EXPECT_EQ(unit(1).adfActive(), 0x04155000) << "an empty pad sends the entry again";
    EXPECT_TRUE(sent(kAdf1SetEvent));
    // With an empty pad, L3 copies the NAV field's ident into the pad instead of sending anything.
    cdu.press(kL3);
    EXPECT_EQ(cdu.scratchpad(), "VTX") << "the NAV ident for a copy";
}

TEST_F(RadioTuning, ANavaidTunedByItsIdent) {
    cdu.enter("ABC", kR3);
    // An ident shared by several navaids resolves to the nearer one.
    EXPECT_EQ(unit(2).navActive(), 0x01163000) << "the nearer ABC, the VOR on 116.30";
    EXPECT_TRUE(sent(kNav2SetEvent));
    EXPECT_TRUE(page().nav2Manual);
    EXPECT_EQ(page().nav2, 0x01163000);
    EXPECT_FALSE(page().nav2Ident.empty());
    cdu.enter("DMA", kL3);
    // A DME has no VHF frequency of its own, so its TACAN channel is converted to the paired
    // frequency the receiver gets.
    EXPECT_EQ(unit(1).navActive(), FmsParser::tacanChannelToFrequency("087X"))
        << "a DME by its paired frequency";
    // Side 2 was tuned by hand by ident earlier in this test and stays manual.
    EXPECT_FALSE(unit(2).navAutoTuning());
}

// An ident that names no station (none at all, an airport) tunes nothing and says so: the entry
// stays in the pad and the receiver keeps its frequency and its automatic tuning, on RADIO
// TUNING and on PROGRESS alike.
TEST_F(RadioTuning, AnIdentOfNoStationIsRefusedAndTheReceiverKept) {
    const struct {
        int32_t page;
        int32_t key;
    } fields[] = {{kRadioTuning, kL3}, {kRadioTuning, kR3}, {kProgress, kL3}, {kProgress, kR3}};
    // Every entry is tried on both sides of both pages, and the message and pad are reset at the
    // end of each pass so the next one starts clean.
    for (const char* entry : {"NOSTN", "ZZAA"}) {
        for (const auto& [shownPage, key] : fields) {
            const int side = key == kL3 ? 1 : 2;
            cdu.show(shownPage);
            const int32_t before = unit(side).navActive();
            // The check only means something if the receiver starts on automatic tuning; a failed
            // pass would leave it manual and spoil the rest.
            ASSERT_TRUE(unit(side).navAutoTuning());
            cdu.panel().clearKeyEventsSent();
            cdu.enter(entry, key);
            EXPECT_EQ(cdu.message(), "WAYPOINT NOT FOUND") << entry << " " << shownPage;
            EXPECT_EQ(cdu.scratchpad(), entry) << entry << " " << shownPage;
            EXPECT_EQ(unit(side).navActive(), before) << entry << " " << shownPage;
            EXPECT_TRUE(unit(side).navAutoTuning()) << entry << " " << shownPage;
            EXPECT_TRUE(cdu.panel().keyEventsSent().empty()) << entry << " " << shownPage;
            EXPECT_FALSE(side == 1 ? page().nav1Manual : page().nav2Manual) << entry;
            cdu.fms().messages().clear();
            cdu.fms().takeScratchpad();
        }
    }
}

// Each case pairs a field with an entry that field refuses; the pad keeps the entry so the pilot
// can correct it.
TEST_F(RadioTuning, RefusedEntriesChangeNothing) {
    const struct {
        int32_t key;
        const char* entry;
    } cases[] = {{kL1, "99"},      {kL1, "1800"},   {kL1, "415.3"},  {kL2, "121.52"},
                 {kR2, "137.000"}, {kL3, "118.00"}, {kR3, "108.07"}, {kR3, "A/B"}};
    for (const auto& c : cases) {
        cdu.enter(c.entry, c.key);
        EXPECT_EQ(cdu.message(), "INVALID ENTRY") << c.entry;
        EXPECT_EQ(cdu.scratchpad(), c.entry) << c.entry;
        cdu.fms().messages().clear();
        cdu.fms().takeScratchpad();
    }
    EXPECT_TRUE(cdu.panel().keyEventsSent().empty());
    // OR-ing the fields is zero only if every one of them is still zero.
    EXPECT_EQ(page().adf1 | page().com1 | page().com2 | page().nav1 | page().nav2, 0);
    EXPECT_TRUE(page().nav1Ident.empty() && page().nav2Ident.empty());
    EXPECT_TRUE(unit(1).navAutoTuning() && unit(2).navAutoTuning());
}

TEST_F(RadioTuning, DeleteTakesTheRadiosOwnStation) {
    cdu.enter("112.3", kL3);
    // The simulator names the station the receiver hears; it says it again only when it changes.
    cdu.frame();
    cdu.panel().setTokenText(unit(1).identToken(), "RCV");
    cdu.frame();
    ASSERT_EQ(unit(1).identText(), "RCV");
    cdu.panel().clearKeyEventsSent();
    // DEL then L3 with an empty pad deletes the hand tuning. The frequency stays as it is and the
    // ident becomes the one the receiver reports.
    cdu.press(cdu_key::kDel);
    cdu.press(kL3);
    EXPECT_FALSE(page().nav1Manual);
    EXPECT_EQ(page().nav1, 0x01123000);
    EXPECT_EQ(page().nav1Ident, "RCV");
    EXPECT_EQ(cdu.scratchpad(), "");
    EXPECT_TRUE(unit(1).navAutoTuning()) << "DEL gives the receiver back to automatic tuning";
    EXPECT_TRUE(cdu.panel().keyEventsSent().empty()) << "the radio is not retuned";
}

// The NAV fields of RADIO TUNING and PROGRESS: DEL selects automatic tuning, and it stays
// selected over the frames that follow until the pilot tunes by hand again.
TEST_F(RadioTuning, DeleteSelectsAutomaticTuningUntilThePilotTunesByHand) {
    const struct {
        int32_t page;
        int32_t key;
        int side;
    } fields[] = {
        {kRadioTuning, kL3, 1}, {kRadioTuning, kR3, 2}, {kProgress, kL3, 1}, {kProgress, kR3, 2}};
    for (const auto& f : fields) {
        SCOPED_TRACE(testing::Message() << "page " << f.page << " side " << f.side);
        cdu.show(f.page);
        cdu.enter("112.3", f.key);
        EXPECT_EQ(tuningMode(f.side), "M");
        EXPECT_FALSE(unit(f.side).navAutoTuning());
        cdu.press(cdu_key::kDel);
        cdu.press(f.key);
        // Fifty frames give the automatic tuning time to run, so a mode that slipped back to
        // manual would show up here.
        for (int frame = 0; frame < 50; ++frame) {
            cdu.frame();
        }
        // Redraws the page so that row 6 reflects the state after the frames before tuningMode
        // reads it.
        cdu.fms().drawPage();
        EXPECT_EQ(tuningMode(f.side), "A") << "still automatic 50 frames later";
        EXPECT_TRUE(unit(f.side).navAutoTuning());
        cdu.enter("ABC", f.key);
        cdu.frame();
        cdu.fms().drawPage();
        EXPECT_EQ(tuningMode(f.side), "M") << "tuned by hand by its ident";
        EXPECT_FALSE(unit(f.side).navAutoTuning());
    }
}

TEST_F(RadioTuning, TheTuningListTunesTheNearestStations) {
    // R4 opens the tuning list for NAV 2, with its entries sorted nearest first.
    cdu.press(kR4);
    ASSERT_EQ(cdu.fms().currentPage, kNavTuneList);
    EXPECT_EQ(cdu.row(0), "         NAV 2       1/1");
    EXPECT_EQ(cdu.row(7), "\u25C4PROGRESS          TUNE\u25BA");
    const Navaid first = cdu.fms().cduPages().radioTuningPages().vhfNavaidAt(0);
    const Navaid second = cdu.fms().cduPages().radioTuningPages().vhfNavaidAt(1);
    EXPECT_LE(first.distance, second.distance);
    EXPECT_TRUE(cdu.row(1).starts_with("\u25C4" + first.ident + " "));
    EXPECT_TRUE(cdu.row(1).ends_with(" \u25BA") || cdu.row(1).ends_with("\u25BA"));
    // R1 is the right-hand entry of the first row, which is list index 1, the second-nearest
    // navaid.
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, kRadioTuning);
    // A navaid with no VHF frequency is expected to be tuned through its TACAN channel.
    EXPECT_EQ(unit(2).navActive(), second.frequency != 0
                                       ? second.frequency
                                       : FmsParser::tacanChannelToFrequency(second.channel));
    EXPECT_EQ(page().nav2, 0) << "the list leaves the page's fields";
    EXPECT_TRUE(unit(2).navAutoTuning()) << "and the FMS's tuning";
    // The first L4 on RADIO TUNING leads back to PROGRESS, which is where the list was titled as
    // returning.
    cdu.press(kL4);
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, kProgress);
}

class ShortTuningList : public RadioTuning {
protected:
    // Keeps three navaids, so only the first three list keys have an entry to tune.
    ShortTuningList() : RadioTuning("DELETE FROM Navaids WHERE ID NOT IN (1, 5, 7);") {}
};

TEST_F(ShortTuningList, KeysPastTheListOnlyReturn) {
    // Each pair is a list key and whether it tunes NAV 1. Every key, with or without an entry,
    // returns to RADIO TUNING.
    for (const auto& [key, tunes] : {std::pair{kL1, true},
                                     {kR1, true},
                                     {kL2, true},
                                     {kR2, false},
                                     {kL3, false},
                                     {kR3, false}}) {
        cdu.show(kRadioTuning);
        cdu.press(kL4);
        ASSERT_EQ(cdu.fms().currentPage, kNavTuneList);
        cdu.panel().clearKeyEventsSent();
        cdu.press(key);
        EXPECT_EQ(cdu.fms().currentPage, kRadioTuning) << key;
        EXPECT_EQ(sent(kNav1SetEvent), tunes) << key;
    }
    // Sub-page 1 of the list has entries on row 3 only. Row 5, where L3 and R3 would sit, stays
    // blank.
    cdu.show(kNavTuneList, 1);
    EXPECT_EQ(cdu.row(5), "");
    EXPECT_NE(cdu.row(3), "");
}

} // namespace
} // namespace tavi::test
