#pragma once

#include "sim/PanelHost.h"
#include "sim/Simulator.h"

#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;

namespace tavi::sim {

// How much a window of the size is shrunk to fit the screen area: 1 when it fits as it is.
double fittingScale(int width, int height, QSize screen);

// One panel window of the layout on the desktop: it shows the window's last composited picture,
// shrunk to fit the screen where it is larger, with a red banner saying how once the aircraft
// has crashed, hands the mouse (in the panel window's pixels) to the panel and the keyboard to
// the simulator's keyboard hook.
class PanelView : public QWidget {
    Q_OBJECT

public:
    PanelView(PanelHost& host, Simulator& simulator, const PanelWindow& window, QSize screen);

    int32_t ident() const { return ident_; }
    // Widget pixels per panel window pixel.
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sendKey(QKeyEvent* event, bool down);

    PanelHost& host_;
    Simulator& simulator_;
    int32_t ident_;
    double scale_;
};

// The cockpit on the desktop: a view per panel window, shown while the simulator has the window
// open, and a list of the windows that opens and closes them; closing the list ends the run.
// Each view fits the screen area, the primary screen's free area less a window frame unless
// one is given. Simulated time follows the wall clock: the timer runs as many simulator steps as
// the time gone by since the start calls for, then the panel draws a frame. A held mouse button
// repeats on the time it was really down, whatever the steps a late timer has to catch up on.
// The Pause key stops the steps after the one it came in, and the wall clock's time until the
// key resumes does not count. A crash shows on every view and in the list, a pause in the list's
// title; an interrupt or termination signal ends the run as closing the list does.
class CockpitWindows : public QWidget {
    Q_OBJECT

public:
    // Seconds of the wall clock, from any fixed origin.
    using WallClock = std::function<double()>;
    // A desktop that falls further behind than this drops the time it cannot catch up on.
    static constexpr int kMostStepsAFrame = 18;
    // The most time a held button is let hold at one look of the timer, in seconds.
    static constexpr double kLongestHoldALook = 0.1;

    // timeScale simulated seconds run a second of the wall clock.
    CockpitWindows(PanelHost& host, Simulator& simulator, std::function<void()> tick,
                   QSize screen = QSize(), WallClock wallClock = steadySeconds,
                   double timeScale = 1.0);
    ~CockpitWindows() override;

    // One step of the run, then a frame.
    void tick();
    // The input that came in meanwhile, the wall clock's time for a held button, then the steps
    // the wall clock calls for since the start, less the time paused, and a frame; no frame while
    // no step is due.
    void keepPace();
    int64_t stepsRun() const { return stepsRun_; }
    PanelView* view(int32_t ident) const;

    static double steadySeconds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the time since the last look pass for a held button.
    void holdOnToNow();
    void runSteps(int64_t count);
    void drawFrame();
    void showPaused();
    void showOpenWindows();
    void showCrash();
    // The window list's title says CRASH after a crash and PAUSED while paused.
    void showTitle();

    PanelHost& host_;
    Simulator& simulator_;
    std::function<void()> step_;
    WallClock wallClock_;
    double timeScale_;
    double startSeconds_;
    double lastLookSeconds_;
    int64_t stepsRun_ = 0;
    // A click or a key came in since the panel last drew.
    bool inputSinceFrame_ = false;
    std::map<int32_t, std::unique_ptr<PanelView>> views_;
    std::map<int32_t, QCheckBox*> switches_;
    QLabel* crash_ = nullptr;
    QTimer clock_;
};

// tavi-sim's exit code when --window finds no display.
inline constexpr int kNoDisplayExit = 3;

// Why the windows would find no desktop (the toolkit looks for one and none is named), or
// nothing when one is named or the toolkit draws elsewhere (offscreen).
std::optional<std::string> missingDisplay();
// Says that no display was found, and how to fly without one.
void sayNoDisplay(const std::string& reason);

// Runs the cockpit on the desktop until its window list is closed, timeScale simulated seconds a
// second of the wall clock; answers the exit code. Without
// a display it says so, and how to run headless, and ends the process with kNoDisplayExit.
int runCockpitWindows(int argc, char** argv, PanelHost& host, Simulator& simulator,
                      std::function<void()> tick, double timeScale = 1.0);

} // namespace tavi::sim
