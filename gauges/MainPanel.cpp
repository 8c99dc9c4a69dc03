/*
 * Builds the main panel gauge: a root image holding a single background icon, plus the list of
 * mouse controls. The background's children are the six embedded screen copies followed by the
 * panel's control elements. On the pre-update service the callback runs the aircraft's pre-update;
 * before drawing, it hands each screen element and its view to drawScreenElement. It finds the
 * screens by position, so they must stay the first children of the background, in kEmbeddedScreens
 * order.
 */
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "gauges/ControlArtwork.h"
#include "gauges/GaugeRules.h"
#include "gauges/Gauges.h"
#include "gauges/MainPanelControls.h"
#include "gauges/ScreenGauges.h"

#include <array>

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::GaugeHeader;
using platform::MouseControl;

// The background icon covers the whole panel, so the root image paints nothing of its own.
constexpr Artwork kMainPanel{"MainPanel", 1152, 860, 1, nullptr, ""};
// mainPanelBackgroundIcon picks one of these three images from the panel lighting.
constexpr Artwork kMainPanelBackground{"MainPanel background", 1152, 860, 3,
                                       paintPanelBackground,   ""};
// The screen copies have no painter; their pictures come from drawScreenElement on each pre-draw.
constexpr Artwork kPfd1Copy{"MainPanel PFD 1", 252, 300, 1, nullptr, ""};
constexpr Artwork kMfd1Copy{"MainPanel MFD 1", 252, 300, 1, nullptr, ""};
constexpr Artwork kEicasCopy{"MainPanel EICAS", 252, 300, 1, nullptr, ""};
constexpr Artwork kRmu1Copy{"MainPanel RMU 1", 116, 145, 1, nullptr, ""};
constexpr Artwork kIsiCopy{"MainPanel ISI", 100, 100, 1, nullptr, ""};
constexpr Artwork kClock1Copy{"MainPanel clock 1", 129, 134, 1, nullptr, ""};

struct EmbeddedScreen {
    const Artwork* artwork;
    int x;
    int y;
    uint32_t extraFlags;
    ScreenView view;
};

// Every copy except the clock blanks while the main panel is hidden or a pop-up is shown.
constexpr BlankWhen kCopyRule = BlankWhen::MainPanelHiddenOrPopUpShown;

// The six screens of the main panel, in the order they are drawn.
constexpr std::array<EmbeddedScreen, 6> kEmbeddedScreens{{
    {&kPfd1Copy, 166, 470, 0, {kPfdLeft, kCopyRule, kPfd1Window}},
    {&kMfd1Copy, 440, 470, 0, {kMfdLeft, kCopyRule, kMfd1Window}},
    {&kEicasCopy, 887, 470, platform::kImageFlag80, {kEicasDisplay, kCopyRule, kEicasWindow}},
    {&kRmu1Copy, 731, 637, platform::kImageFlag80, {kRmuLeft, kCopyRule, kRmu1Window}},
    {&kIsiCopy, 738, 468, 0, {kStandbyInstrument, kCopyRule, kNoPopUpWindow}},
    {&kClock1Copy, 24, 488, 0, {kClockLeft, BlankWhen::Never, kNoPopUpWindow}},
}};

GaugeElement screenElement(const EmbeddedScreen& screen) {
    GaugeElement element;
    element.kind = platform::ElementKind::StaticImage;
    element.artwork = screen.artwork;
    element.x = screen.x;
    element.y = screen.y;
    // Every screen is bright and gets its own bitmap; EICAS and RMU 1 also add kImageFlag80.
    element.flags = platform::kImageBright | platform::kImageCreateBitmap | screen.extraFlags;
    return element;
}

GaugeElement mainPanelTree() {
    GaugeElement background;
    background.kind = platform::ElementKind::Icon;
    background.artwork = &kMainPanelBackground;
    background.value = mainPanelBackgroundIcon;
    for (const EmbeddedScreen& screen : kEmbeddedScreens) {
        background.children.push_back(screenElement(screen));
    }
    for (GaugeElement& element : mainPanelControlElements()) {
        background.children.push_back(std::move(element));
    }
    GaugeElement root;
    root.kind = platform::ElementKind::StaticImage;
    root.artwork = &kMainPanel;
    root.children.push_back(std::move(background));
    return root;
}

// The four screen click rectangles come before every other control of the panel.
std::vector<MouseControl> mainPanelControlList() {
    std::vector<MouseControl> controls{
        screenClickControl(186, 490, 212, 260, openPopUpWindow<kPfd1Window>),
        screenClickControl(460, 490, 212, 260, openPopUpWindow<kMfd1Window>),
        screenClickControl(906, 490, 212, 260, openPopUpWindow<kEicasWindow>),
        screenClickControl(751, 657, 76, 105, openPopUpWindow<kRmu1Window>),
    };
    for (MouseControl& control : mainPanelControls()) {
        controls.push_back(std::move(control));
    }
    return controls;
}

// Nothing happens, not even the pre-update, until the aircraft is ready.
void mainPanelCallback(GaugeHeader& gauge, int32_t service, void*) {
    Aircraft* aircraft = readyAircraft();
    if (!aircraft) {
        return;
    }
    if (service == platform::kServicePreUpdate) {
        aircraft->preUpdate();
        return;
    }
    // A root with no children has no background to search, so drawing is skipped.
    if (service != platform::kServicePreDraw || gauge.root.children.empty()) {
        return;
    }
    std::vector<GaugeElement>& screens = gauge.root.children.front().children;
    // The loop stops at whichever is shorter, the table or the background's children; the children
    // after the six screens are controls and never reach drawScreenElement.
    for (std::size_t i = 0; i < kEmbeddedScreens.size() && i < screens.size(); ++i) {
        drawScreenElement(screens[i], kEmbeddedScreens[i].view);
    }
}

GaugeHeader makeMainPanel() {
    GaugeHeader gauge;
    gauge.name = "MainPanel";
    gauge.widthMm = 1152;
    gauge.callback = mainPanelCallback;
    gauge.root = mainPanelTree();
    gauge.controls = mainPanelControlList();
    return gauge;
}

} // namespace

GaugeHeader mainPanelGauge = makeMainPanel();

} // namespace tavi
