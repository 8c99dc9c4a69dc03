/*
 * Builds the configuration dialog: nine pages added as tabs in a fixed order, an OK and Cancel
 * box, and a fixed-size layout. Every read goes straight to the settings file through
 * platform::profile, while writes only queue entries in pendingWrites. accept clears the queue,
 * lets each page add its entries, and hands the whole queue to one platform::profile::write. The
 * dialog closes only when that write succeeds or nothing was queued.
 */
#include "setup/CTaviSheet.h"

#include "core/SettingRanges.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "setup/CPage1.h"
#include "setup/CPage2.h"
#include "setup/CPage3.h"
#include "setup/CPage4.h"
#include "setup/CPage5.h"
#include "setup/CPage6.h"
#include "setup/CPage7.h"
#include "setup/CPage8.h"
#include "setup/CPage9.h"
#include "setup/OptionPictures.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavi::setup {

namespace {

// Every value is read into a buffer of this size, so values keep at most 63 characters.
constexpr std::size_t kSettingBuffer = 64;

} // namespace

// The sound player must not be null, because the last step of the constructor sets its volume from
// the Sound section.
CTaviSheet::CTaviSheet(std::filesystem::path settingsPath, std::unique_ptr<SoundPlayer> sound,
                       std::unique_ptr<JoystickSource> joysticks, QWidget* parent)
    : QDialog(parent), path(std::move(settingsPath)), soundPlayer(std::move(sound)),
      joystickSource(std::move(joysticks)), tabWidget(new QTabWidget(this)) {
    setWindowTitle(kCaption);
    setWindowIcon(programIcon());
    // A save killed before its rename leaves its temporary file beside the settings file.
    platform::files::removeLeftoverTemporaries(path.parent_path());
    // Every tab in view: the sheet grows to the tabs' width.
    tabWidget->tabBar()->setUsesScrollButtons(false);

    // The order of these calls is the tab order and the order pages() returns; the Displays page
    // comes sixth.
    addPage(new CPage9(*this));
    addPage(new CPage1(*this));
    addPage(new CPage2(*this));
    addPage(new CPage3(*this));
    addPage(new CPage4(*this));
    addPage(new CPage8(*this));
    addPage(new CPage5(*this));
    addPage(new CPage6(*this));
    addPage(new CPage7(*this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTaviSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTaviSheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget);
    layout->addWidget(buttons);
    // SetFixedSize sizes the dialog to its contents and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    soundPlayer->setVolume(readInt("Sound", "volume", 0));
}

CTaviSheet::~CTaviSheet() = default;

void CTaviSheet::addPage(SettingsPage* page) {
    pageList.push_back(page);
    tabWidget->addTab(page, page->caption());
}

// The default goes through the same text-and-parseInt path as a stored value, so a missing key and
// a key holding the default read alike.
int32_t CTaviSheet::readInt(const char* section, const char* key, int32_t defaultValue) const {
    return platform::profile::parseInt(
        readString(section, key, std::to_string(defaultValue).c_str()));
}

int32_t CTaviSheet::readCheckedInt(const char* section, const char* key,
                                   int32_t defaultValue) const {
    // A key with no entry in settingRange passes unchecked and reads as readInt would read it.
    const std::string text = readString(section, key, std::to_string(defaultValue).c_str());
    const SettingRange* range = settingRange(section, key);
    if (range && !isValidSetting(*range, text)) {
        return defaultValue;
    }
    return platform::profile::parseInt(text);
}

// An unreadable switch shows the default the module takes for it, so OK never writes the
// opposite of what the module did.
bool CTaviSheet::readBool(const char* section, const char* key, bool defaultValue) const {
    // Any nonzero stored number reads as true.
    return readCheckedInt(section, key, defaultValue ? 1 : 0) != 0;
}

std::string CTaviSheet::readString(const char* section, const char* key,
                                   const char* defaultValue) const {
    return platform::profile::read(path, section, key, defaultValue, kSettingBuffer);
}

void CTaviSheet::writeString(const char* section, const char* key, const std::string& value) {
    // Nothing reaches the file here. A key written twice is queued twice, in the order the writes
    // come.
    pendingWrites.push_back({section, key, value});
}

void CTaviSheet::writeInt(const char* section, const char* key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void CTaviSheet::writeBool(const char* section, const char* key, bool value) {
    writeInt(section, key, value ? 1 : 0);
}

void CTaviSheet::accept() {
    // The queue is cleared first, so a second OK after a failed save does not send the earlier
    // entries again.
    pendingWrites.clear();
    for (SettingsPage* page : pageList) {
        page->writeIfShown();
    }
    // With nothing queued the file is left untouched and the dialog closes.
    if (!pendingWrites.empty() && !platform::profile::write(path, pendingWrites)) {
        reportWriteFailure();
        return;
    }
    QDialog::accept();
}

// The sheet stays open, so the user can make the folder writable and press OK again.
void CTaviSheet::reportWriteFailure() {
    auto* message = new QMessageBox(
        QMessageBox::Warning, kCaption,
        QStringLiteral("The settings could not be saved to\n%1\n\nCheck that this folder exists "
                       "and that you may write to it.")
            .arg(QString::fromStdString(path.string())),
        QMessageBox::Ok, this);
    // open shows the box window-modal and returns at once. WA_DeleteOnClose frees the box when it
    // is dismissed, since no member holds it.
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
}

} // namespace tavi::setup
