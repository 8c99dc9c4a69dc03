#include "sim/Panel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::sim {
namespace {

// Gauges that note each event they receive, and may change the panel's handlers while they
// receive one, as a gauge that closes on a key does.
struct Gauge {
    Panel* panel = nullptr;
    char name = '?';
    std::vector<std::string>* received = nullptr;
    // What the gauge does on its first event.
    Gauge* unregisters = nullptr;
    Gauge* registers = nullptr;
    uint32_t sendsEvent = 0;
    bool acted = false;
};

void receive(uint32_t eventId, uint32_t value, void* userData) {
    auto& gauge = *static_cast<Gauge*>(userData);
    gauge.received->push_back(std::string(1, gauge.name) + std::to_string(eventId) + ":" +
                              std::to_string(value));
    if (gauge.acted) {
        return;
    }
    gauge.acted = true;
    if (gauge.unregisters) {
        gauge.panel->unregisterKeyEventHandler(receive, gauge.unregisters);
    }
    if (gauge.registers) {
        gauge.panel->registerKeyEventHandler(receive, gauge.registers);
    }
    if (gauge.sendsEvent) {
        gauge.panel->sendKeyEvent(gauge.sendsEvent, 0);
    }
}

class PanelKeyEvents : public testing::Test {
protected:
    Gauge gauge(char name) { return Gauge{&panel, name, &received}; }

    Panel panel;
    std::vector<std::string> received;
};

// A gauge that unregisters itself and the gauge after it: the one after hears nothing more, the
// ones before and beyond still hear the event, and the next event reaches only the rest.
TEST_F(PanelKeyEvents, AGaugeUnregisteredDuringAnEventHearsNoMoreOfIt) {
    Gauge a = gauge('a'), b = gauge('b'), c = gauge('c'), d = gauge('d');
    b.unregisters = &c;
    for (Gauge* each : {&a, &b, &c, &d}) {
        panel.registerKeyEventHandler(receive, each);
    }
    panel.sendKeyEvent(7, 1);
    EXPECT_EQ(received, (std::vector<std::string>{"a7:1", "b7:1", "d7:1"}));
    EXPECT_EQ(panel.keyEventHandlerCount(), 3u);

    received.clear();
    panel.simulatorKeyEvent(8, 2);
    EXPECT_EQ(received, (std::vector<std::string>{"a8:2", "b8:2", "d8:2"}));
}

TEST_F(PanelKeyEvents, AGaugeMayUnregisterItselfWhileItHearsAnEvent) {
    Gauge a = gauge('a'), b = gauge('b');
    a.unregisters = &a;
    panel.registerKeyEventHandler(receive, &a);
    panel.registerKeyEventHandler(receive, &b);
    panel.sendKeyEvent(7, 0);
    panel.sendKeyEvent(9, 0);
    EXPECT_EQ(received, (std::vector<std::string>{"a7:0", "b7:0", "b9:0"}));
    EXPECT_EQ(panel.keyEventHandlerCount(), 1u);
}

// A module sending an event every frame of a long run fills no more than a bounded record: the
// latest events stay, in order, and the oldest go.
TEST_F(PanelKeyEvents, TheRecordOfSentEventsKeepsTheLatestOnly) {
    const std::size_t sent = 2 * Panel::kKeptKeyEvents + 3;
    for (std::size_t i = 0; i < sent; ++i) {
        panel.sendKeyEvent(static_cast<uint32_t>(i), 0);
    }
    const std::vector<KeyEvent>& kept = panel.keyEventsSent();
    EXPECT_GE(kept.size(), Panel::kKeptKeyEvents);
    EXPECT_LE(kept.size(), 2 * Panel::kKeptKeyEvents);
    EXPECT_EQ(kept.back().eventId, sent - 1);
    EXPECT_EQ(kept.front().eventId, sent - kept.size()) << "the latest, without a gap";
}

// A gauge registered during an event hears the events sent after it, including those its
// neighbours send while the first one is delivered.
TEST_F(PanelKeyEvents, AGaugeRegisteredDuringAnEventHearsTheEventsAfterIt) {
    Gauge a = gauge('a'), b = gauge('b'), late = gauge('n');
    a.registers = &late;
    b.sendsEvent = 5;
    panel.registerKeyEventHandler(receive, &a);
    panel.registerKeyEventHandler(receive, &b);
    panel.sendKeyEvent(7, 0);
    EXPECT_EQ(received, (std::vector<std::string>{"a7:0", "b7:0", "a5:0", "b5:0", "n5:0"}));
    EXPECT_EQ(panel.keyEventsSent(), (std::vector<KeyEvent>{{7, 0}, {5, 0}}));
    EXPECT_EQ(panel.keyEventHandlerCount(), 3u);
}

// An event sent while another is delivered: a gauge unregistered in the inner delivery hears
// neither the rest of it nor the rest of the outer one.
TEST_F(PanelKeyEvents, AGaugeUnregisteredInAnEventSentDuringAnotherHearsNeither) {
    Gauge a = gauge('a'), b = gauge('b'), c = gauge('c');
    a.sendsEvent = 5;
    b.unregisters = &c;
    for (Gauge* each : {&a, &b, &c}) {
        panel.registerKeyEventHandler(receive, each);
    }
    panel.sendKeyEvent(7, 0);
    EXPECT_EQ(received, (std::vector<std::string>{"a7:0", "a5:0", "b5:0", "b7:0"}));
    EXPECT_EQ(panel.keyEventHandlerCount(), 2u);
}

} // namespace
} // namespace tavi::sim
