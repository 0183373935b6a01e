#pragma once
// The flashing tool as a child process (posix_spawn with argv, never a shell) whose
// standard output is read line by line.
#include <functional>
#include <string>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::serial_device::firmware_installer {

// Runs the program with the arguments, calls on_line for every complete output line
// (carriage return before the line feed removed, lines that are not UTF-8 skipped) and
// waits for its exit. The exit code is not looked at.
prelude::Result<void> run_and_read_lines(const std::string& program, const std::vector<std::string>& args,
                                         const std::function<void(const std::string&)>& on_line);

}  // namespace tessaron::serial_device::firmware_installer
