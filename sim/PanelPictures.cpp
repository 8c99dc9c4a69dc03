/*
 * Writes PNG pictures of the panel: one per screen gauge and one per layout window. For each
 * picture, a ShownWindow opens the window needed for as long as it is in scope, and host frames
 * run so that callbacks and throttled screens draw. The result, from gaugePicture or picture, is
 * written to the folder. Windows are handled one at a time, each put back as it was before the
 * next. The functions return only the paths that were actually written.
 */
#include "sim/PanelPictures.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tavi::sim {

namespace {

// A frame the screens' frame throttle holds back is drawn at one of the next ones.
constexpr int kFramesPerPicture = 3;
// A screen thinned to a few draws in a hundred frames draws within these (one in a hundred
// misses them 0.7 % of the time); one that never draws shows what it showed last.
constexpr int kMostFramesForADraw = 500;

// Shows the window (the virtual cockpit by hiding the main panel) for the duration, and puts
// every window back as it was.
class ShownWindow {
public:
    // Records whether each real window was open before changing anything. The virtual cockpit is
    // shown by closing the main panel, as PanelHost::isShown expects.
    ShownWindow(Panel& panel, const PanelLayout& layout, int32_t window) : panel(panel) {
        for (const PanelWindow& each : layout.windows) {
            if (each.ident != PanelLayout::kVirtualCockpit) {
                before[each.ident] = panel.isPanelWindowOpen(each.ident);
            }
        }
        if (window == PanelLayout::kVirtualCockpit) {
            panel.closePanelWindow(kMainPanelWindow);
        } else {
            panel.openPanelWindow(window);
        }
    }
    // Restores every recorded window, including ones the shown window's gauges may have opened or
    // closed.
    ~ShownWindow() {
        for (const auto& [ident, open] : before) {
            panel.setPanelWindowOpen(ident, open);
        }
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

private:
    Panel& panel;
    std::map<int32_t, bool> before;
};

// Returns the first window that places the gauge, or null for a gauge no window places.
const PanelWindow* windowOf(const PanelLayout& layout, std::string_view gauge) {
    for (const PanelWindow& window : layout.windows) {
        for (const GaugePlacement& placement : window.gauges) {
            if (placement.gauge == gauge) {
                return &window;
            }
        }
    }
    return nullptr;
}

void drawFrames(PanelHost& host) {
    for (int i = 0; i < kFramesPerPicture; ++i) {
        host.frame();
    }
}

} // namespace

// Spaces become hyphens and everything else is lowercased: "Radio Stack" gives "radio-stack". An
// empty title gives "window".
std::string pictureName(const std::string& title) {
    std::string name;
    for (const char c : title) {
        name += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name.empty() ? "window" : name;
}

bool isScreenGauge(std::string_view gauge) {
    return std::ranges::any_of(kScreenGaugeNames,
                               [&](std::string_view screen) { return screen == gauge; });
}

std::vector<std::filesystem::path> writeScreenPictures(Panel& panel, PanelHost& host,
                                                       const std::filesystem::path& folder,
                                                       std::span<const std::string> named) {
    std::vector<std::filesystem::path> written;
    for (const char* gauge : kScreenGaugeNames) {
        const PanelWindow* window = windowOf(host.layout(), gauge);
        // An empty list of names asks for every screen gauge.
        const bool wanted =
            named.empty() ||
            std::ranges::any_of(named, [&](const std::string& name) { return name == gauge; });
        if (!window || !wanted) {
            continue;
        }
        ShownWindow shown(panel, host.layout(), window->ident);
        // Clears earlier draw flags, so that only draws during these frames count.
        host.takeDrawn(gauge);
        bool drawn = false;
        // Runs at least kFramesPerPicture frames, then keeps going until the screen has drawn or
        // the limit is reached. A screen first drawing at frame 40 stops the loop after 41 frames.
        for (int frame = 0; frame < kFramesPerPicture || (!drawn && frame < kMostFramesForADraw);
             ++frame) {
            host.frame();
            drawn = host.takeDrawn(gauge) || drawn;
        }
        const auto picture = host.gaugePicture(gauge);
        const auto path = folder / (std::string(gauge) + ".png");
        // A gauge with no image, or a failed write, is left out of the list.
        if (picture && picture->writePng(path.string())) {
            written.push_back(path);
        }
    }
    return written;
}

std::vector<std::filesystem::path> writePanelPictures(Panel& panel, PanelHost& host,
                                                      const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    for (const PanelWindow& window : host.layout().windows) {
        // Every layout window, the virtual cockpit included, is shown and drawn for
        // kFramesPerPicture frames.
        ShownWindow shown(panel, host.layout(), window.ident);
        drawFrames(host);
        const platform::gfx::Surface* picture = host.picture(window.ident);
        const auto path = folder / (pictureName(window.title) + ".png");
        if (picture && picture->writePng(path.string())) {
            written.push_back(path);
        }
    }
    return written;
}

} // namespace tavi::sim
