// The source that each tree's shared precompiled headers are made with (see
// TessaronBuildCost.cmake); it holds nothing of its own.
