/*
 * Defines the gauges that show the aircraft's display screens: pop-up copies whose click closes
 * their window, virtual-cockpit copies whose click opens it, standby copies without clicks, and
 * the WX panel. Each screen gauge gets screenGaugeCallback, which finds the gauge's row in
 * kScreenGauges by address. The row names the one service to act on, the display slot, the blank
 * rule, the pop-up window and where the screen element sits. On that service the element's surface
 * takes the slot's logical size, the slot's screen draws into it (blank or not, by isBlank), and
 * the element's on-screen flag is cleared.
 */
#include "gauges/ScreenGauges.h"

#include "core/Aircraft.h"
#include "core/Imports.h"
#include "displays/PanelElement.h"
#include "gauges/ControlArtwork.h"
#include "gauges/GaugeRules.h"
#include "gauges/Gauges.h"
#include "platform/gfx/Surface.h"

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::GaugeHeader;
using platform::MouseControl;
using platform::MouseHandler;

// The screens' bitmaps: the simulator makes a surface of this size for each, and the screen
// paints it whole.
constexpr Artwork kLargeScreen{"large screen", 400, 476, 1, nullptr, ""};
constexpr Artwork kRmuScreen{"RMU screen", 180, 225, 1, nullptr, ""};
constexpr Artwork kIsiScreen{"ISI screen", 210, 210, 1, nullptr, ""};
constexpr Artwork kWxPanel{"WX panel", 196, 100, 2, paintPanelBackground, ""};
constexpr Artwork kWxBackground{"WX background", 196, 100, 2, paintPanelBackground, "WX"};

// CreateBitmap asks the simulator for the surface that drawScreenElement paints into. Without a
// surface, that function returns at once.
GaugeElement screenRoot(const Artwork& artwork) {
    GaugeElement root;
    root.kind = platform::ElementKind::StaticImage;
    root.artwork = &artwork;
    root.flags = platform::kImageBright | platform::kImageCreateBitmap;
    return root;
}

// One click rectangle over the screen.
std::vector<MouseControl> screenClick(int x, int y, int width, int height, MouseHandler handler) {
    return {screenClickControl(x, y, width, height, handler)};
}

// Every gauge built here gets screenGaugeCallback, but that callback only acts for a gauge that
// also has a row in kScreenGauges, so a new screen gauge needs a row too.
GaugeHeader screenGauge(const char* name, int widthMm, const Artwork& artwork,
                        std::vector<MouseControl> controls) {
    GaugeHeader gauge;
    gauge.name = name;
    gauge.widthMm = widthMm;
    gauge.callback = screenGaugeCallback;
    gauge.root = screenRoot(artwork);
    gauge.controls = std::move(controls);
    return gauge;
}

// Where a screen gauge keeps its screen element.
enum class ScreenElementAt { Root, FirstChildOfBackground };

// service is the only service code the callback draws on: kPreUpdate for the CDU pair and kPreDraw
// for every other row.
struct ScreenGaugeRow {
    const GaugeHeader* gauge;
    int32_t service;
    ScreenView view;
    ScreenElementAt at;
};

constexpr int32_t kPreDraw = platform::kServicePreDraw;
constexpr int32_t kPreUpdate = platform::kServicePreUpdate;
constexpr ScreenElementAt kRoot = ScreenElementAt::Root;

// Looked up by gauge address, and the first match wins. The pop-up and virtual-cockpit rows of one
// screen share a slot and a window and differ only in blank rule. With the PFD1 window open, for
// example, the PFD pop-up draws content while PFD1VC draws blank.
const ScreenGaugeRow kScreenGauges[] = {
    {&pfdGauge, kPreDraw, {kPfdLeft, BlankWhen::PopUpHidden, kPfd1Window}, kRoot},
    {&pfd2Gauge, kPreDraw, {kPfdRight, BlankWhen::PopUpHidden, kPfd2Window}, kRoot},
    {&mfdGauge, kPreDraw, {kMfdLeft, BlankWhen::PopUpHidden, kMfd1Window}, kRoot},
    {&mfd2Gauge, kPreDraw, {kMfdRight, BlankWhen::PopUpHidden, kMfd2Window}, kRoot},
    {&eicasGauge, kPreDraw, {kEicasDisplay, BlankWhen::PopUpHidden, kEicasWindow}, kRoot},
    {&rmu1Gauge, kPreDraw, {kRmuLeft, BlankWhen::PopUpHidden, kRmu1Window}, kRoot},
    {&rmu2Gauge, kPreDraw, {kRmuRight, BlankWhen::PopUpHidden, kRmu2Window}, kRoot},
    {&isiGauge, kPreDraw, {kStandbyInstrument, BlankWhen::Never, kNoPopUpWindow}, kRoot},
    {&cduGauge,
     kPreUpdate,
     {kCduDisplay, BlankWhen::PopUpHidden, kCduWindow},
     ScreenElementAt::FirstChildOfBackground},
    {&clock1Gauge, kPreDraw, {kClockLeft, BlankWhen::Never, kNoPopUpWindow}, kRoot},
    {&clock2Gauge, kPreDraw, {kClockRight, BlankWhen::Never, kNoPopUpWindow}, kRoot},
    {&pfd1VcGauge, kPreDraw, {kPfdLeft, BlankWhen::MainPanelShownOrPopUpShown, kPfd1Window}, kRoot},
    {&pfd2VcGauge,
     kPreDraw,
     {kPfdRight, BlankWhen::MainPanelShownOrPopUpShown, kPfd2Window},
     kRoot},
    {&mfd1VcGauge, kPreDraw, {kMfdLeft, BlankWhen::MainPanelShownOrPopUpShown, kMfd1Window}, kRoot},
    {&mfd2VcGauge,
     kPreDraw,
     {kMfdRight, BlankWhen::MainPanelShownOrPopUpShown, kMfd2Window},
     kRoot},
    {&eicasVcGauge,
     kPreDraw,
     {kEicasDisplay, BlankWhen::MainPanelShownOrPopUpShown, kEicasWindow},
     kRoot},
    {&rmu1VcGauge, kPreDraw, {kRmuLeft, BlankWhen::MainPanelShownOrPopUpShown, kRmu1Window}, kRoot},
    {&rmu2VcGauge,
     kPreDraw,
     {kRmuRight, BlankWhen::MainPanelShownOrPopUpShown, kRmu2Window},
     kRoot},
    {&isiVcGauge,
     kPreDraw,
     {kStandbyInstrument, BlankWhen::MainPanelShownOrPopUpShown, kNoPopUpWindow},
     kRoot},
    {&cduVcGauge,
     kPreUpdate,
     {kCduDisplay, BlankWhen::MainPanelShownOrPopUpShown, kCduWindow},
     ScreenElementAt::FirstChildOfBackground},
};

// Linear search over the 20 rows. A gauge with no row gives null, and the callback then does
// nothing.
const ScreenGaugeRow* rowOf(const GaugeHeader& gauge) {
    for (const ScreenGaugeRow& row : kScreenGauges) {
        if (row.gauge == &gauge) {
            return &row;
        }
    }
    return nullptr;
}

// The other placement is the first child of the root's first child. If either list is empty the
// result is null, which the callback treats as nothing to draw.
GaugeElement* screenElementOf(GaugeHeader& gauge, ScreenElementAt at) {
    if (at == ScreenElementAt::Root) {
        return &gauge.root;
    }
    if (gauge.root.children.empty() || gauge.root.children.front().children.empty()) {
        return nullptr;
    }
    return &gauge.root.children.front().children.front();
}

// kNoPopUpWindow reads as hidden without asking the simulator.
bool windowShown(int32_t window) {
    return window != kNoPopUpWindow && panelServices().isPanelWindowOpen(window);
}

// The main panel is asked first; the pop-up only when the answer does not already decide.
bool isBlank(const ScreenView& view) {
    switch (view.blank) {
    case BlankWhen::PopUpHidden:
        return !windowShown(view.popUpWindow);
    case BlankWhen::MainPanelHiddenOrPopUpShown:
        // A main-panel copy has content only while the main panel is shown and its pop-up is
        // hidden.
        return !windowShown(kMainPanelWindow) || windowShown(view.popUpWindow);
    case BlankWhen::MainPanelShownOrPopUpShown:
        // A virtual-cockpit copy has content only while both the main panel and its pop-up are
        // hidden.
        return windowShown(kMainPanelWindow) || windowShown(view.popUpWindow);
    case BlankWhen::Never:
        break;
    }
    return false;
}

} // namespace

// A 300 by 376 rectangle at 50, 50 leaves a 50-pixel margin around the 400 by 476 screen. The MFD
// and EICAS rectangles at 100, 100 instead reach the right and bottom edges.
GaugeHeader pfdGauge = screenGauge("PFD", 400, kLargeScreen,
                                   screenClick(50, 50, 300, 376, closePopUpWindow<kPfd1Window>));
GaugeHeader pfd2Gauge = screenGauge("PFD2", 400, kLargeScreen,
                                    screenClick(50, 50, 300, 376, closePopUpWindow<kPfd2Window>));
GaugeHeader mfdGauge = screenGauge("MFD", 400, kLargeScreen,
                                   screenClick(100, 100, 300, 376, closePopUpWindow<kMfd1Window>));
GaugeHeader mfd2Gauge = screenGauge("MFD2", 400, kLargeScreen,
                                    screenClick(100, 100, 300, 376, closePopUpWindow<kMfd2Window>));
GaugeHeader eicasGauge = screenGauge(
    "EICAS", 400, kLargeScreen, screenClick(100, 100, 300, 376, closePopUpWindow<kEicasWindow>));
// 80 by 125 at 50, 50 leaves the same 50-pixel margin on the 180 by 225 RMU screen.
GaugeHeader rmu1Gauge = screenGauge("RMU1", 180, kRmuScreen,
                                    screenClick(50, 50, 80, 125, closePopUpWindow<kRmu1Window>));
GaugeHeader rmu2Gauge = screenGauge("RMU2", 180, kRmuScreen,
                                    screenClick(50, 50, 80, 125, closePopUpWindow<kRmu2Window>));
GaugeHeader isiGauge = screenGauge("ISI", 210, kIsiScreen, {});
// Virtual-cockpit copies leave a 20-pixel margin: 20 + 360 + 20 = 400 and 20 + 436 + 20 = 476. The
// RMU copies at 140 by 185 fit their 180 by 225 screen the same way.
GaugeHeader pfd1VcGauge = screenGauge("PFD1VC", 400, kLargeScreen,
                                      screenClick(20, 20, 360, 436, openPopUpWindow<kPfd1Window>));
GaugeHeader pfd2VcGauge = screenGauge("PFD2VC", 400, kLargeScreen,
                                      screenClick(20, 20, 360, 436, openPopUpWindow<kPfd2Window>));
GaugeHeader mfd1VcGauge = screenGauge("MFD1VC", 400, kLargeScreen,
                                      screenClick(20, 20, 360, 436, openPopUpWindow<kMfd1Window>));
GaugeHeader mfd2VcGauge = screenGauge("MFD2VC", 400, kLargeScreen,
                                      screenClick(20, 20, 360, 436, openPopUpWindow<kMfd2Window>));
GaugeHeader eicasVcGauge = screenGauge(
    "EICASVC", 400, kLargeScreen, screenClick(20, 20, 360, 436, openPopUpWindow<kEicasWindow>));
GaugeHeader rmu1VcGauge = screenGauge("RMU1VC", 180, kRmuScreen,
                                      screenClick(20, 20, 140, 185, openPopUpWindow<kRmu1Window>));
GaugeHeader rmu2VcGauge = screenGauge("RMU2VC", 180, kRmuScreen,
                                      screenClick(20, 20, 140, 185, openPopUpWindow<kRmu2Window>));
GaugeHeader isiVcGauge = screenGauge("ISIVC", 210, kIsiScreen, {});

namespace {

// Built without screenGauge, so no callback is assigned here, and it has no row in kScreenGauges.
// Its root holds one background icon whose frame comes from backgroundIcon.
GaugeHeader makeWxGauge() {
    GaugeHeader gauge;
    gauge.name = "WX";
    gauge.widthMm = 196;
    gauge.root.kind = platform::ElementKind::StaticImage;
    gauge.root.artwork = &kWxPanel;
    GaugeElement background;
    background.kind = platform::ElementKind::Icon;
    background.artwork = &kWxBackground;
    background.value = backgroundIcon;
    gauge.root.children.push_back(std::move(background));
    return gauge;
}

} // namespace

GaugeHeader wxGauge = makeWxGauge();

// One area the size of the whole control, so a left click anywhere inside reaches the handler.
MouseControl screenClickControl(int x, int y, int width, int height, MouseHandler handler) {
    MouseControl control;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    platform::MouseArea area;
    area.width = width;
    area.height = height;
    area.cursor = platform::Cursor::Hand;
    area.events = platform::kMouseLeftSingle;
    area.handler = handler;
    control.areas.push_back(area);
    return control;
}

void openPanelWindow(int32_t window) {
    panelServices().openPanelWindow(window);
}

void closePanelWindow(int32_t window) {
    panelServices().closePanelWindow(window);
}

void drawScreenElement(GaugeElement& element, const ScreenView& view) {
    Aircraft* aircraft = readyAircraft();
    if (!aircraft || !element.surface) {
        return;
    }
    platform::gfx::Surface& surface = *element.surface;
    // The surface takes the slot's logical size, so the screen draws in its own coordinates
    // whatever pixel size the simulator made. The pixel size is still passed to draw.
    const LogicalSize size = PanelElement::logicalSize(view.displayId);
    surface.setLogicalSize(size.width, size.height);
    // A slot without its screen (one not built, or one whose creation failed) draws nothing.
    if (PanelElement* screen = aircraft->display(view.displayId)) {
        screen->draw(surface, surface.pixelWidth(), surface.pixelHeight(), isBlank(view));
    }
    // Cleared even when the slot has no screen, so the element is flagged on every pass that
    // reaches here.
    element.flags &= ~platform::kImageOnScreen;
}

void screenGaugeCallback(GaugeHeader& gauge, int32_t service, void*) {
    const ScreenGaugeRow* row = rowOf(gauge);
    // A gauge acts only on its own row's service and returns at once on every other one. Readiness
    // is checked here as well as in drawScreenElement.
    if (!row || service != row->service || !readyAircraft()) {
        return;
    }
    if (GaugeElement* element = screenElementOf(gauge, row->at)) {
        drawScreenElement(*element, row->view);
    }
}

} // namespace tavi
