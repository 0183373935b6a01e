#pragma once
// This run's log file: the previous run's is kept as "log/app.prev.log", a new
// "log/app.log" takes the logger's records from the start and becomes the process's
// error stream once the application is set up.
namespace tessaron::main {

// Replaces "log/app.prev.log" with a whole copy of "log/app.log" at once; silently keeps it
// when it cannot.
void rotate_log_file();

// Creates an empty "log/app.log" and answers its descriptor, open for the process's
// life. Ends the process when that is impossible: with "Failed to get log path" when
// there is no path, with status 1 when the file cannot be created.
int open_log_file();

// Makes the log file descriptor 2 for good, so that what libraries print goes there too;
// status 1 when it cannot.
void make_log_the_error_stream(int log_fd);

}  // namespace tessaron::main
