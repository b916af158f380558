// Shared test set-up: a fresh scripted console and every module's
// process-wide state back at its start values; a temporary working folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/scripted_console.h"

// Installs a new scripted console of the given size and resets the screen,
// colour, output, idle-task, clock, insert-mode and ladder state. Returns the
// console (owned by the support code until the next call).
ScriptedConsole& freshConsole(int cols = 80, int rows = 25, int colourBits = 4);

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

