/*
 * Repeats the quill family's shape under names that begin with "Quill" too, so a plain text search
 * for the shorter name finds both.
 */
#pragma once
struct Quill2Device {};
namespace quill2 {
struct Quill2Family {
  static constexpr auto name = "Quill2";
  static constexpr auto log_target = "tessaron::device::quill2";
};
}  // namespace quill2
