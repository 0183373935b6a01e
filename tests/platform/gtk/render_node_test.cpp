/*
 * Builds small device folders and checks that a GPU is reported only when a render node is among
 * the entries, and not for a missing folder.
 */
#include "platform/gtk/render_node.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace tessaron::platform::gtk {
namespace {

TEST(GpuRenderNode, OnlyARenderNodeCounts) {
  struct Case {
    std::vector<std::string> nodes;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{"card0"}, false},  // a display node alone (a virtual screen without 3D)
      {{"card0", "renderD128"}, true},
      {{"renderD129"}, true},
  };
  for (const auto& c : cases) {
    test_support::TempDir dri;
    // Plain empty files give the expected results, so the entry's name decides and no device is
    // opened.
    for (const auto& node : c.nodes) std::ofstream(dri / node) << "";
    EXPECT_EQ(has_gpu_render_node(dri.path()), c.expected) << testing::PrintToString(c.nodes);
  }
  test_support::TempDir none;
  EXPECT_FALSE(has_gpu_render_node(none / "dri"));  // no such folder
}

}  // namespace
}  // namespace tessaron::platform::gtk
