#include "sim/window/CockpitWindows.h"

#include "platform/host/VirtualKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace tavi::sim {

namespace {

// Room a window manager's frame and title bar take around a window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

QSize freeScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QSize free = screen->availableGeometry().size();
    return {free.width() - kFrameWidth, free.height() - kFrameHeight};
}
// The timer looks at the wall clock several times a tick, so that each step runs within a few
// milliseconds of its time.
constexpr int kPaceCheckMs = 10;
// The crash banner across the top of each panel window, in widget pixels.
constexpr int kCrashBannerHeight = 36;

// Set by an interrupt or termination signal: the run ends at the timer's next look.
volatile std::sig_atomic_t endRequested = 0;

void requestEnd(int signal) {
    if (endRequested) {
        // Asked twice: the run did not end, so the signal takes its default course.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    endRequested = 1;
}

QString crashText(const Simulator& simulator) {
    return QString::fromStdString("CRASH: " + simulator.flight.crash());
}

// The numeric keypad's keys, with Num Lock on or off, as the keyboard hook numbers them; 0 for
// another key.
uint32_t keypadKey(int key) {
    static constexpr std::pair<int, int> kDigitsAndMoves[] = {
        {Qt::Key_Insert, 0}, {Qt::Key_End, 1},   {Qt::Key_Down, 2},  {Qt::Key_PageDown, 3},
        {Qt::Key_Left, 4},   {Qt::Key_Clear, 5}, {Qt::Key_Right, 6}, {Qt::Key_Home, 7},
        {Qt::Key_Up, 8},     {Qt::Key_PageUp, 9}};
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return vkPad(key - Qt::Key_0);
    }
    for (const auto& [move, digit] : kDigitsAndMoves) {
        if (key == move) {
            return vkPad(digit);
        }
    }
    if (key == Qt::Key_Period || key == Qt::Key_Delete || key == Qt::Key_Comma) {
        return kVkPadDecimal;
    }
    return 0;
}

// The keys of the keyboard as the simulator's keyboard hook numbers them.
uint32_t virtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if ((event.modifiers() & Qt::KeypadModifier) != 0) {
        if (const uint32_t keypad = keypadKey(key)) {
            return keypad;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<uint32_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return kVkF1 + static_cast<uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return kVkBackspace;
    case Qt::Key_Tab:
        return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kVkEnter;
    case Qt::Key_Shift:
        return kVkShift;
    case Qt::Key_Control:
        return kVkControl;
    case Qt::Key_Alt:
        return kVkAlt;
    case Qt::Key_Escape:
        return kVkEscape;
    case Qt::Key_Space:
        return kVkSpace;
    case Qt::Key_PageUp:
        return kVkPageUp;
    case Qt::Key_PageDown:
        return kVkPageDown;
    case Qt::Key_End:
        return kVkEnd;
    case Qt::Key_Home:
        return kVkHome;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Down:
        return kVkDown;
    case Qt::Key_Delete:
        return kVkDelete;
    case Qt::Key_Plus:
        return kVkEquals;
    case Qt::Key_Minus:
        return kVkMinus;
    case Qt::Key_Period:
        return kVkPeriod;
    case Qt::Key_Slash:
        return kVkSlash;
    case Qt::Key_Pause:
        return kVkPause;
    default:
        return 0;
    }
}

MouseButton buttonOf(const QMouseEvent& event) {
    return event.button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left;
}

Qt::CursorShape cursorShape(platform::Cursor cursor) {
    switch (cursor) {
    case platform::Cursor::Hand:
        return Qt::PointingHandCursor;
    case platform::Cursor::UpArrow:
        return Qt::UpArrowCursor;
    case platform::Cursor::DownArrow:
        return Qt::SizeVerCursor;
    case platform::Cursor::None:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

double fittingScale(int width, int height, QSize screen) {
    if (screen.width() <= 0 || screen.height() <= 0) {
        return 1.0;
    }
    return std::min({1.0, double(screen.width()) / width, double(screen.height()) / height});
}

PanelView::PanelView(PanelHost& host, Simulator& simulator, const PanelWindow& window, QSize screen)
    : host_(host), simulator_(simulator), ident_(window.ident),
      scale_(fittingScale(window.width, window.height, screen)) {
    setWindowTitle(QString::fromStdString("TAVI - " + window.title));
    setFixedSize(static_cast<int>(std::floor(window.width * scale_)),
                 static_cast<int>(std::floor(window.height * scale_)));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The run ends with the window list, not with the last panel window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void PanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const platform::gfx::Surface* picture = host_.picture(ident_);
    if (!picture || !picture->data()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QImage image(picture->data(), picture->pixelWidth(), picture->pixelHeight(),
                       picture->stride(), QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale_, scale_);
    painter.drawImage(0, 0, image);
    painter.restore();
    if (simulator_.flight.crashed()) {
        const QRect banner(0, 0, width(), kCrashBannerHeight);
        painter.fillRect(banner, QColor(200, 0, 0));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(banner, Qt::AlignCenter, crashText(simulator_));
    }
}

void PanelView::mousePressEvent(QMouseEvent* event) {
    host_.press(ident_, event->position().x() / scale_, event->position().y() / scale_,
                buttonOf(*event));
}

void PanelView::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x() / scale_;
    const double y = event->position().y() / scale_;
    host_.move(ident_, x, y);
    setCursor(cursorShape(host_.cursorAt(ident_, x, y)));
}

void PanelView::mouseReleaseEvent(QMouseEvent* event) {
    host_.release(ident_, event->position().x() / scale_, event->position().y() / scale_,
                  buttonOf(*event));
}

void PanelView::sendKey(QKeyEvent* event, bool down) {
    const uint32_t key = virtualKey(*event);
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    simulator_.host.key(key, down, (event->modifiers() & Qt::AltModifier) != 0,
                        event->isAutoRepeat());
}

void PanelView::keyPressEvent(QKeyEvent* event) {
    sendKey(event, true);
}

void PanelView::keyReleaseEvent(QKeyEvent* event) {
    sendKey(event, false);
}

bool PanelView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::string text =
            host_.tooltipAt(ident_, help->pos().x() / scale_, help->pos().y() / scale_);
        if (text.empty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
        }
        return true;
    }
    return QWidget::event(event);
}

// Closing a panel window closes it in the simulator, as its own close button would.
void PanelView::closeEvent(QCloseEvent* event) {
    if (ident_ == PanelLayout::kVirtualCockpit) {
        simulator_.panel.openPanelWindow(kMainPanelWindow);
    } else {
        simulator_.panel.closePanelWindow(ident_);
    }
    event->accept();
}

CockpitWindows::CockpitWindows(PanelHost& host, Simulator& simulator, std::function<void()> tick,
                               QSize screen, WallClock wallClock, double timeScale)
    : host_(host), simulator_(simulator), step_(std::move(tick)), wallClock_(std::move(wallClock)),
      timeScale_(timeScale), startSeconds_(wallClock_()), lastLookSeconds_(startSeconds_) {
    if (screen.isEmpty()) {
        screen = freeScreenArea();
    }
    setWindowTitle("TAVI panels");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Panel windows:"));
    for (const PanelWindow& window : host_.layout().windows) {
        views_[window.ident] = std::make_unique<PanelView>(host_, simulator_, window, screen);
        views_[window.ident]->installEventFilter(this);
        auto* shown = new QCheckBox(QString::fromStdString(window.title));
        const int32_t ident = window.ident;
        connect(shown, &QCheckBox::clicked, this, [this, ident](bool open) {
            const int32_t simulatorWindow =
                ident == PanelLayout::kVirtualCockpit ? kMainPanelWindow : ident;
            const bool openInSimulator = ident == PanelLayout::kVirtualCockpit ? !open : open;
            simulator_.panel.setPanelWindowOpen(simulatorWindow, openInSimulator);
            showOpenWindows();
        });
        layout->addWidget(shown);
        switches_[ident] = shown;
    }
    crash_ = new QLabel;
    crash_->setStyleSheet(
        "QLabel { color: white; background: rgb(200, 0, 0); font-weight: bold; }");
    crash_->hide();
    layout->addWidget(crash_);
    connect(&clock_, &QTimer::timeout, this, &CockpitWindows::keepPace);
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.start(kPaceCheckMs);
    host_.frame();
    showOpenWindows();
}

CockpitWindows::~CockpitWindows() = default;

double CockpitWindows::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CockpitWindows::tick() {
    runSteps(1);
}

void CockpitWindows::keepPace() {
    if (endRequested) {
        close();
        return;
    }
    holdOnToNow();
    if (simulator_.pilot.paused()) {
        simulator_.pilot.update();
    }
    if (simulator_.pilot.paused()) {
        // The time paused does not count: the run goes on from where it stopped.
        startSeconds_ = lastLookSeconds_ -
                        static_cast<double>(stepsRun_) * Simulator::kTickSeconds / timeScale_;
        showPaused();
        return;
    }
    const auto due = static_cast<int64_t>(
        std::floor((lastLookSeconds_ - startSeconds_) * timeScale_ / Simulator::kTickSeconds));
    if (due - stepsRun_ > kMostStepsAFrame) {
        stepsRun_ = due - kMostStepsAFrame;
    }
    if (due > stepsRun_) {
        runSteps(due - stepsRun_);
    }
}

// A press starts its hold on the wall clock when it comes in.
bool CockpitWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        holdOnToNow();
        inputSinceFrame_ = true;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        inputSinceFrame_ = true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// While paused the panel draws only what the pilot's hands changed: a knob turned, a window
// opened.
void CockpitWindows::showPaused() {
    if (inputSinceFrame_) {
        drawFrame();
    }
    showTitle();
}

void CockpitWindows::drawFrame() {
    inputSinceFrame_ = false;
    host_.frame();
    showOpenWindows();
}

// A held button's repeat runs on the time it was down, not on the steps a late timer catches up
// on; a late look lets it pass by a tenth of a second at the most, so that a release waiting
// behind the late timer ends a click before it counts as held for the time the desktop stalled.
void CockpitWindows::holdOnToNow() {
    const double now = wallClock_();
    host_.elapse(std::min(now - lastLookSeconds_, kLongestHoldALook));
    lastLookSeconds_ = now;
}

// A step that pauses is the last: the pilot finds the aircraft where the pause came.
void CockpitWindows::runSteps(int64_t count) {
    for (int64_t i = 0; i < count && !simulator_.pilot.paused(); ++i) {
        step_();
        ++stepsRun_;
    }
    drawFrame();
    showCrash();
    showTitle();
}

void CockpitWindows::showCrash() {
    if (!simulator_.flight.crashed() || crash_->isVisible()) {
        return;
    }
    crash_->setText(crashText(simulator_));
    crash_->show();
}

void CockpitWindows::showTitle() {
    QString title = "TAVI panels";
    if (simulator_.flight.crashed()) {
        title += " - CRASH";
    }
    if (simulator_.pilot.paused()) {
        title += " - PAUSED";
    }
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

void CockpitWindows::showOpenWindows() {
    for (const auto& [ident, view] : views_) {
        const bool shown = host_.isShown(ident);
        if (view->isVisible() != shown) {
            view->setVisible(shown);
        }
        if (shown) {
            view->update();
        }
        switches_[ident]->setChecked(shown);
    }
}

PanelView* CockpitWindows::view(int32_t ident) const {
    const auto found = views_.find(ident);
    return found == views_.end() ? nullptr : found->second.get();
}

namespace {

QtMessageHandler toolkitMessages = nullptr;

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Where the desktop was looked for, for the user.
std::string displaySought() {
    if (isSet("DISPLAY")) {
        return std::string("cannot open the display ") + std::getenv("DISPLAY");
    }
    return "DISPLAY is not set";
}

// The toolkit ends the process when it finds no display to show windows on, with advice that
// does not apply ("Reinstalling the application may fix this problem"): say what is missing and
// how to fly without a desktop instead.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (toolkitMessages) {
            toolkitMessages(type, context, message);
        }
        return;
    }
    sayNoDisplay(displaySought());
    std::fflush(nullptr);
    std::_Exit(kNoDisplayExit);
}

} // namespace

std::optional<std::string> missingDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool desktopPlatform = !platform || !*platform ||
                                 std::string_view(platform).starts_with("xcb") ||
                                 std::string_view(platform).starts_with("wayland");
    if (!desktopPlatform || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    return displaySought();
}

void sayNoDisplay(const std::string& reason) {
    std::fprintf(stderr,
                 "tavi-sim: no display found for --window (%s).\n"
                 "tavi-sim: run without --window to fly headless (--scenario, --trace, and "
                 "--screens DIR or --panel DIR for pictures),\n"
                 "tavi-sim: or on a virtual display: xvfb-run -s '-screen 0 1920x1080x24' "
                 "tavi-sim --window\n",
                 reason.c_str());
}

int runCockpitWindows(int argc, char** argv, PanelHost& host, Simulator& simulator,
                      std::function<void()> tick, double timeScale) {
    toolkitMessages = qInstallMessageHandler(endWithoutDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(toolkitMessages);
    CockpitWindows cockpit(host, simulator, std::move(tick), QSize(), CockpitWindows::steadySeconds,
                           timeScale);
    cockpit.show();
    endRequested = 0;
    std::signal(SIGINT, requestEnd);
    std::signal(SIGTERM, requestEnd);
    const int exitCode = application.exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

} // namespace tavi::sim
