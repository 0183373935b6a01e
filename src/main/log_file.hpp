#pragma once
// This run's log file: the previous run's is kept as "log/app.prev.log", a new
// "log/app.log" becomes the process's error stream.
namespace tessaron::main {

// Copies "log/app.log" over "log/app.prev.log"; silently does nothing when it cannot.
void rotate_log_file();

// Creates an empty "log/app.log" and makes it file descriptor 2 for good. Ends the
// process when that is impossible: with "Failed to get log path" when there is no
// path, with status 1 when the file cannot be created or installed.
void open_log_file();

}  // namespace tessaron::main
