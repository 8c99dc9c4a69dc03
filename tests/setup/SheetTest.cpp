/*
 * Tests the settings sheet as a whole: its tabs and buttons, what OK and Cancel write to tavi.ini,
 * that sections, keys and comments the sheet does not know survive a save, and how a failed save
 * is reported. kPreferencesDefaults and kAllDefaults list the expected entries in file order, the
 * first for OK with only the Preferences page shown, the second after every page has been opened.
 * The failure tests lock the folder, cap the file size or remove the folder, then expect the old
 * file unchanged, no extra file beside it, a message naming the path, and the sheet still open.
 */
#include "SheetFixture.h"
#include "support/FileSizeLimit.h"

#include <QMessageBox>
#include <sys/fsuid.h>
#include <unistd.h>

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

// Pages never opened write nothing, so OK right after start writes only these keys, spread over
// three sections.
const std::vector<IniEntry> kPreferencesDefaults{
    {"FSUIPC", "disableAxes", "1"},
    {"Preferences", "pauseAtTod", "0"},
    {"Electric", "infiniteBattery", "0"},
};

// Every key, grouped by section in the order the pages first write them.
const std::vector<IniEntry> kAllDefaults{
    {"FSUIPC", "disableAxes", "1"},
    {"Preferences", "pauseAtTod", "0"},
    {"Preferences", "vBarOn", "0"},
    {"Preferences", "pressUseHpa", "0"},
    {"Preferences", "fuelUseKg", "0"},
    {"Electric", "infiniteBattery", "0"},
    {"GDI+", "lineSmoothing", "1"},
    {"GDI+", "textRenderingHint", "4"},
    {"GDI+", "gammaCorrection", "1"},
    {"GDI+", "colorBlending", "1"},
    {"FPS", "pfd", "100"},
    {"FPS", "mfd", "100"},
    {"FPS", "eicas", "100"},
    {"FPS", "rmu", "100"},
    {"FPS", "isi", "100"},
    {"FPS", "fms", "100"},
    {"Startup", "startupMode", "0"},
    {"Sound", "volume", "0"},
    {"Joystick", "tcsJoyButton", "0:0"},
    {"Joystick", "qdJoyButton", "0:-1"},
};

TEST_F(SheetTest, TheSheetShowsTheNinePagesWithOkAndCancelOnly) {
    openSheet();
    EXPECT_EQ(sheet->windowTitle(), "TAVI Configuration");
    QStringList captions;
    for (int tab = 0; tab < sheet->tabs().count(); ++tab) {
        captions << sheet->tabs().tabText(tab);
    }
    EXPECT_EQ(captions, QStringList({"Preferences", "Flight Director", "Pressure", "Weight",
                                     "Graphics", "Displays", "Startup", "Sound", "Joystick"}));
    QStringList buttons;
    for (QAbstractButton* button : sheet->findChild<QDialogButtonBox*>()->buttons()) {
        // Ampersands are removed so that mnemonic markers do not spoil the comparison; the list is
        // sorted because the box orders its buttons by platform layout.
        buttons << button->text().remove('&');
    }
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "OK"}));
}

TEST_F(SheetTest, OkRightAfterStartWritesOnlyThePreferencesPage) {
    openSheet();
    pressOk();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(entries(), kPreferencesDefaults);
}

TEST_F(SheetTest, OkAfterEveryPageWasOpenedWritesEveryKeyWithItsDefault) {
    openSheet();
    openEveryPage();
    pressOk();
    EXPECT_EQ(entries(), kAllDefaults);
}

TEST_F(SheetTest, CancelWritesNothing) {
    // The test runs once without a file and once with one: Cancel must neither create a file nor
    // change an existing one, even after changes on two pages.
    for (const std::optional<std::string>& before :
         {std::optional<std::string>(), std::optional<std::string>("[Sound]\nvolume=-300\n")}) {
        if (before) {
            writeIni(*before);
        }
        openSheet();
        openEveryPage();
        click(buttonNamed(openPage("Preferences"), "Infinite battery"));
        QTest::keyClick(slidersOf(openPage("Sound"))[0], Qt::Key_PageDown);
        pressCancel();
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_EQ(fs::exists(iniPath), before.has_value());
        if (before) {
            EXPECT_EQ(iniText(), *before);
        }
    }
}

TEST_F(SheetTest, AChangeOnEveryPageReachesTheFile) {
    openSheet();
    click(buttonNamed(openPage("Preferences"), "Disable joystick axes when AP is on"));
    click(buttonNamed(openPage("Flight Director"), "V Shape"));
    click(buttonNamed(openPage("Pressure"), "HPA"));
    click(buttonNamed(openPage("Weight"), "Kilogram"));
    setup::SettingsPage& graphics = openPage("Graphics");
    click(buttonNamed(graphics, "Line Antialiasing"));
    click(buttonNamed(graphics, "ClearType (Win XP and later)"));
    click(buttonNamed(graphics, "Blend Colors"));
    // The third slider is eicas, hence eicas=40 below.
    slidersOf(openPage("Displays"))[2]->setValue(40);
    click(buttonNamed(openPage("Startup"), "Ready to Engine Start"));
    // A single PageDown from the default 0 is expected as volume -500.
    QTest::keyClick(slidersOf(openPage("Sound"))[0], Qt::Key_PageDown);
    openPage("Joystick");
    choose("TCS Button", [this](setup::CJoyDlg& dialog) {
        // Bit 7 set on joystick 3 is expected to be saved as "3:7".
        joysticks->states[3] = 0b1000'0000;
        dialog.poll();
    });
    // This dialog polls the same states as before, so it also picks 3:7.
    choose("Autopilot Quick Disconnect Button", [](setup::CJoyDlg& dialog) { dialog.poll(); });
    pressOk();

    // Only keys whose widgets were changed differ from kAllDefaults, and the order of the entries
    // stays the same.
    EXPECT_EQ(entries(), std::vector<IniEntry>({
                             {"FSUIPC", "disableAxes", "0"},
                             {"Preferences", "pauseAtTod", "0"},
                             {"Preferences", "vBarOn", "1"},
                             {"Preferences", "pressUseHpa", "1"},
                             {"Preferences", "fuelUseKg", "1"},
                             {"Electric", "infiniteBattery", "0"},
                             {"GDI+", "lineSmoothing", "0"},
                             {"GDI+", "textRenderingHint", "5"},
                             {"GDI+", "gammaCorrection", "1"},
                             {"GDI+", "colorBlending", "0"},
                             {"FPS", "pfd", "100"},
                             {"FPS", "mfd", "100"},
                             {"FPS", "eicas", "40"},
                             {"FPS", "rmu", "100"},
                             {"FPS", "isi", "100"},
                             {"FPS", "fms", "100"},
                             {"Startup", "startupMode", "1"},
                             {"Sound", "volume", "-500"},
                             {"Joystick", "tcsJoyButton", "3:7"},
                             {"Joystick", "qdJoyButton", "3:7"},
                         }));
}

TEST_F(SheetTest, ForeignSectionsKeysAndCommentsAreKept) {
    writeIni("; written by hand\n"
             "[Autopilot]\nmaxPitch=20\n"
             "[Preferences]\nuseDefaultAp=0\nvBarOn=1\n"
             "[GDI+]\npixelOffsetMode=0\n"
             "[TAVI.Pfd]\ndata.0=0A0B\n");
    openSheet();
    openEveryPage();
    pressOk();
    const std::string text = iniText();
    // The hand-written head of the file, up to the Preferences keys already there, must come
    // through unchanged: existing lines keep their place and order.
    EXPECT_TRUE(text.starts_with("; written by hand\n[Autopilot]\nmaxPitch=20\n[Preferences]\n"
                                 "useDefaultAp=0\nvBarOn=1\n"))
        << text;
    const std::vector<IniEntry> written = entries();
    for (const IniEntry& kept :
         {IniEntry{"Autopilot", "maxPitch", "20"}, IniEntry{"Preferences", "useDefaultAp", "0"},
          IniEntry{"GDI+", "pixelOffsetMode", "0"}, IniEntry{"TAVI.Pfd", "data.0", "0A0B"}}) {
        EXPECT_NE(std::find(written.begin(), written.end(), kept), written.end()) << kept;
    }
    // Four foreign keys plus every default; vBarOn was already stored, so it is counted once.
    EXPECT_EQ(written.size(), kAllDefaults.size() + 4);
}

// The folder of the settings file can be read but not written, for root as well: root's
// file-system accesses run as an ordinary user while the folder is locked.
class LockedFolder {
public:
    // Clearing the write bits alone does not stop root, so for root the file-system uid is also
    // switched to kNobody.
    explicit LockedFolder(fs::path folder) : path(std::move(folder)) {
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() == 0) {
            ::setfsuid(kNobody);
        }
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    // Undone in reverse order: root needs its own file-system uid back before it can change the
    // folder's permissions again.
    ~LockedFolder() {
        if (::geteuid() == 0) {
            ::setfsuid(0);
        }
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    // Actually creating a file is the only proof that the lock holds where the test runs; a probe
    // that does get created is removed so it is not counted as a stray file.
    bool locked() const {
        const fs::path probe = path / "probe";
        FILE* file = std::fopen(probe.c_str(), "w");
        if (!file) {
            return true;
        }
        std::fclose(file);
        std::remove(probe.c_str());
        return false;
    }

private:
    static constexpr uid_t kNobody = 65534;
    fs::path path;
};

TEST_F(SheetTest, AnUnwritableFolderIsReportedAndTheOldFileStaysWhole) {
    const std::string before = "[Preferences]\npauseAtTod=1\n[Autopilot]\nmaxPitch=20\n";
    writeIni(before);
    {
        const LockedFolder lock(iniPath.parent_path());
        // Skipped rather than failed, since neither the permissions nor setfsuid stop writing
        // here.
        if (!lock.locked()) {
            GTEST_SKIP() << "the folder cannot be locked here";
        }
        openSheet();
        openEveryPage();
        click(buttonNamed(openPage("Preferences"), "Infinite battery"));
        pressOk();
    }
    EXPECT_EQ(iniText(), before);
    // Exactly one entry in the folder: the failed save must leave no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(iniPath.parent_path()), {}), 1)
        << "no file beside tavi.ini";
    auto* message = sheet->findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QString::fromStdString(iniPath.string())))
        << message->text().toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open for another try";
}

TEST_F(SheetTest, AFullDiskLeavesTheOldFileWholeNotHalfWritten) {
    const std::string before = "[Preferences]\npauseAtTod=1\n";
    writeIni(before);
    openSheet();
    openEveryPage();
    {
        // Room for the first few keys, not for all of them.
        const FileSizeLimit diskFull(before.size() + 64);
        pressOk();
    }
    // The limit has been lifted by the end of the block, so reading the file back is not affected.
    EXPECT_EQ(iniText(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(iniPath.parent_path()), {}), 1);
    ASSERT_NE(sheet->findChild<QMessageBox*>(), nullptr);
    EXPECT_TRUE(sheet->isVisible());
}

// A save killed before its rename leaves its temporary file beside tavi.ini; the next start
// of the sheet removes it, and only it.
TEST_F(SheetTest, ASavesLeftoverTemporaryFileIsRemovedAtTheNextStart) {
    writeIni("[Preferences]\npauseAtTod=1\n");
    const fs::path panel = iniPath.parent_path();
    // A half-written temporary file next to an unrelated .bak file: only the first may go at the
    // next start.
    folder.write("panel/.tavi.ini.tmp99994242-0", "[Preferences]\npause");
    folder.write("panel/tavi.ini.bak", "kept");
    openSheet();
    EXPECT_EQ(TempFolder::namesIn(panel), (std::vector<std::string>{"tavi.ini", "tavi.ini.bak"}));
}

TEST_F(SheetTest, AMissingPanelFolderIsReported) {
    // Removing the folder works because no ini has been written into it yet.
    fs::remove(iniPath.parent_path());
    openSheet();
    pressOk();
    auto* message = sheet->findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QString::fromStdString(iniPath.string())));
    EXPECT_FALSE(fs::exists(iniPath.parent_path()));

    message->close();
    fs::create_directories(iniPath.parent_path());
    // After the message is closed and the folder is made again, the same sheet saves on a second
    // OK, writing only the Preferences defaults because no other page was opened.
    pressOk();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(entries(), kPreferencesDefaults);
}

} // namespace
} // namespace tavi::test
