#pragma once
// Opens the display for GTK, the way the program's windows draw on it.
//
// Without a GPU the web views composite nothing (see GtkWindows), so neither the toolkit
// nor WebKit's DMA-BUF renderer has a use for GL. Both would still set it up before the
// first window: GDK probes GLX for its visuals and WebKit initialises EGL before it starts
// its web processes, and on Mesa's software renderer each first loads LLVM, which costs
// more than all the rest of the toolkit's start-up.
namespace tessaron::platform::gtk {

// gtk_init_check with GL left out when `gpu` is false: GDK_GL=disable for the
// toolkit's start only (programs started later get the environment as it was) and
// WEBKIT_DISABLE_DMABUF_RENDERER=1 for the web views and their processes. A value the
// user set for either is kept. Call on the main thread before any other thread runs.
bool open_display(int* argc, char*** argv, bool gpu);

}  // namespace tessaron::platform::gtk
