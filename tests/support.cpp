/*
 * Puts process-wide state (the installed console, the layers' state, environment variables, the
 * current folder) into a known condition in a constructor and restores it in the matching
 * destructor. The guards note the old value before changing it, so two that touch the same thing
 * must end in the reverse order of their creation. The free functions beside them copy the
 * console's screen and whole files into plain values that a test can compare.
 */
#include "tests/support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/layer.h"
#include "input/layer.h"
#include "screen/layer.h"
#include "terminal/layer.h"
#include "widgets/layer.h"

namespace {

// The innermost guard alive, whose console is the one installed.
TestConsole* innermost = nullptr;

void resetEveryLayer() {
    resetAppLayer();
    resetWidgetsLayer();
    resetInputLayer();
    resetScreenLayer();
    resetTerminalLayer();
}

}  // namespace

TestConsole::TestConsole(int cols, int rows, int colourBits)
    : ScriptedConsole(cols, rows, colourBits), outer_(innermost) {
    // The reset comes before the install here, and before the outer console's install in the
    // destructor, so that it cannot undo what was just installed.
    resetEveryLayer();
    installConsole(this);
    innermost = this;
}

TestConsole::~TestConsole() {
    resetEveryLayer();
    // Guards form a stack linked through outer_. Ending an outer guard before an inner one would
    // leave innermost pointing at a destroyed console.
    innermost = outer_;
    if (outer_ != nullptr) installConsole(outer_);
}

Screen takeScreen(ScriptedConsole& c) {
    Screen s;
    s.cols = c.cols();
    // Two bytes per cell, so the cell at row 1, column 2 of an 80-column screen has its character
    // at 2 * (80 + 2) = 164 and its attribute at 165. Screen::charAt and Screen::attr rely on this
    // order.
    s.cells.reserve(static_cast<size_t>(c.rows()) * c.cols() * 2);
    for (int r = 0; r < c.rows(); ++r) {
        s.rows.push_back(c.rowText(r));
        for (int col = 0; col < c.cols(); ++col) {
            s.cells.push_back(c.charAt(r, col));
            s.cells.push_back(c.attrAt(r, col));
        }
    }
    s.cursorRow = c.cursorRow();
    s.cursorCol = c.cursorCol();
    s.cursorVisible = c.cursorShape().visible;
    return s;
}

SchermSetting::SchermSetting(const char* value) {
    // The text is copied at once, because a later setenv may invalidate the pointer getenv gave.
    // An empty value still fills old_, which keeps it distinct from an absent variable.
    if (const char* old = std::getenv("SCHERM")) old_ = old;
    if (value != nullptr)
        setenv("SCHERM", value, 1);
    else
        unsetenv("SCHERM");
}

SchermSetting::~SchermSetting() {
    if (old_)
        setenv("SCHERM", old_->c_str(), 1);
    else
        unsetenv("SCHERM");
}

TempFolder::TempFolder() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) oldCwd_ = cwd;
    // mkdtemp overwrites the six X's inside pattern itself, so path_ can be taken from it only
    // after the call. The member rescue_ is already constructed by then, with XDG_DATA_HOME
    // pointing at its own folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "domrek-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
}

TempFolder::~TempFolder() {
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
    // The walk yields a folder before descending into it, so the added permissions are in place
    // when its contents are read. Links are skipped because changing permissions through one would
    // alter its target, which may lie outside this folder.
    std::error_code ignored;
    // Folders a test made unwritable must be writable again to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> result;
    for (auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
}

EnvSetting::EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

EnvSetting::~EnvSetting() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

RescueFolder::RescueFolder() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        hadValue_ = true;
        oldValue_ = old;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "domrek-rescue-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    // Private, as a person's data folder must be; a child that becomes
    // another user is given it (becomeUser).
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
}

RescueFolder::~RescueFolder() {
    if (hadValue_) {
        setenv("XDG_DATA_HOME", oldValue_.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> RescueFolder::files() const {
    std::vector<std::string> result;
    std::error_code ignored;
    // The subfolder does not exist until something is rescued. The error overload then gives an
    // end iterator and thus an empty list, where TempFolder::names would throw.
    for (auto& entry : std::filesystem::directory_iterator(path_ + "/domrek", ignored))
        result.push_back(entry.path().string());
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
