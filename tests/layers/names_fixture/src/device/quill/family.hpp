/*
 * Pairs an empty device type with a family type holding its name and log target.
 */
#pragma once
struct QuillDevice {};
namespace quill {
struct QuillFamily {
  static constexpr auto name = "Quill";
  static constexpr auto log_target = "tessaron::device::quill";
};
}  // namespace quill
