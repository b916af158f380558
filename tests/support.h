// Shared test set-up: a fresh scripted console and every module's
// process-wide state back at its start values; a temporary working folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/scripted_console.h"

// A scripted console installed, and every module of every layer at its start
// values, for the guard's lifetime. On exit every module is reset again and
// the console of an enclosing guard (or none) is back in use, so nothing a
// test did reaches the next one.
class TestConsole : public ScriptedConsole {
  public:
    explicit TestConsole(int cols = 80, int rows = 25, int colourBits = 4);
    ~TestConsole() override;
    TestConsole(const TestConsole&) = delete;
    TestConsole& operator=(const TestConsole&) = delete;

  private:
    TestConsole* outer_;
};

// The screen at one moment: each row as UTF-8 text, every cell's bytes
// (character, then attribute, row after row) and the cursor.
struct Screen {
    std::vector<std::string> rows;
    std::vector<uint8_t> cells;
    int cols = 0;
    int cursorRow = 0;
    int cursorCol = 0;
    bool cursorVisible = false;

    const std::string& row(int r) const { return rows.at(static_cast<size_t>(r)); }
    int charAt(int r, int c) const { return cells.at(2 * (static_cast<size_t>(r) * cols + c)); }
    int attr(int r, int c) const { return cells.at(2 * (static_cast<size_t>(r) * cols + c) + 1); }
    bool operator==(const Screen&) const = default;
};

Screen takeScreen(ScriptedConsole& c);

// "SCHERM" set to value (or cleared, for a null value) for the object's
// lifetime; what it held before, or its absence, comes back afterwards.
class SchermSetting {
  public:
    explicit SchermSetting(const char* value);
    ~SchermSetting();
    SchermSetting(const SchermSetting&) = delete;
    SchermSetting& operator=(const SchermSetting&) = delete;

  private:
    std::optional<std::string> old_;
};

// An environment variable set (or, for a null value, unset) for the
// object's lifetime; what it held before, or its absence, comes back
// afterwards.
class EnvSetting {
  public:
    EnvSetting(const char* name, const char* value);
    ~EnvSetting();
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Points XDG_DATA_HOME at a new empty folder for the object's lifetime, so a
// rescued ladder lands there; the old value comes back afterwards.
class RescueFolder {
  public:
    RescueFolder();
    ~RescueFolder();
    RescueFolder(const RescueFolder&) = delete;
    RescueFolder& operator=(const RescueFolder&) = delete;
    const std::string& path() const { return path_; }
    // Full paths of the rescue files made so far, sorted.
    std::vector<std::string> files() const;

  private:
    std::string path_;
    std::string oldValue_;
    bool hadValue_ = false;
};

// A new empty folder that is the current folder for the object's lifetime;
// the old current folder comes back and the folder is removed afterwards.
// A ladder rescued meanwhile lands in a folder of its own, never in the
// user's data folder.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // Names in the folder, sorted, "." and ".." left out.
    std::vector<std::string> names() const;

  private:
    std::string path_;
    std::string oldCwd_;
    RescueFolder rescue_;
};

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
