// Shared test set-up: a fresh scripted console and every module's
// process-wide state back at its start values; a temporary working folder.
#pragma once

#include <cstdint>
#include <memory>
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

// A new empty folder that is the current folder for the object's lifetime;
// the old current folder comes back and the folder is removed afterwards.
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
};

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
