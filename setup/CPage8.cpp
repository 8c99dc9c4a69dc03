/*
 * Lays out one row per display screen, each a label, a 0 to 100 slider and a "percentage" caption,
 * and keeps the sliders in the same order as the screen table, so one index names one row in every
 * loop. readKeys fills each slider from its key in the FPS section, and writeKeys queues each
 * slider's value back under the same key.
 */
#include "setup/CPage8.h"

#include "setup/CTaviSheet.h"

#include <QLabel>
#include <QSlider>
#include <QToolTip>

namespace tavi::setup {

namespace {

struct ScreenRate {
    const char* label;
    const char* key;
    int y;
};

// Each row's y places its slider, and its label and caption sit 3 lower. The key names the row's
// entry in the FPS section.
constexpr std::array<ScreenRate, CPage8::kScreens> kScreenRates{{
    {"PFD", "pfd", 7},
    {"MFD", "mfd", 25},
    {"EICAS", "eicas", 44},
    {"RMU", "rmu", 63},
    {"ISI", "isi", 82},
    {"FMS", "fms", 101},
}};

constexpr int kFullRate = 100;

} // namespace

CPage8::CPage8(CTaviSheet& sheet) : SettingsPage(sheet, "Displays", 247, 157) {
    for (std::size_t screen = 0; screen < kScreenRates.size(); ++screen) {
        const ScreenRate& rate = kScreenRates[screen];
        place(new QLabel(rate.label), 7, rate.y + 3, 25, 8);
        QSlider* slider = place(new QSlider(Qt::Horizontal), 34, rate.y, 160, 15);
        slider->setRange(0, kFullRate);
        slider->setTickPosition(QSlider::NoTicks);
        connect(slider, &QSlider::sliderMoved, slider, [slider](int value) {
            QToolTip::showText(QCursor::pos(), QString::number(value), slider);
        });
        place(new QLabel("percentage"), 196, rate.y + 3, 45, 8);
        sliders[screen] = slider;
    }
}

void CPage8::readKeys() {
    for (std::size_t screen = 0; screen < kScreenRates.size(); ++screen) {
        // A missing key, or a value the key's range refuses, shows as kFullRate.
        sliders[screen]->setValue(
            sheet().readCheckedInt("FPS", kScreenRates[screen].key, kFullRate));
    }
}

void CPage8::writeKeys() {
    for (std::size_t screen = 0; screen < kScreenRates.size(); ++screen) {
        sheet().writeInt("FPS", kScreenRates[screen].key, sliders[screen]->value());
    }
}

} // namespace tavi::setup
