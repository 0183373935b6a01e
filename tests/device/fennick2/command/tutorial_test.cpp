/*
 * Checks that the tutorial marker lives in the config store and that setting or clearing it marks
 * the store as changed.
 */
#include "device/fennick2/command/tutorial.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick2::command {
namespace {

TEST(TutorialCommands, TheMarkerIsWrittenReadAndClearedInTheStore) {
  app::config::AppConfigStore store{app::config::AppConfig{}};
  EXPECT_EQ(get_tutorial_phase(store), TutorialPhase::Basic);  // a new configuration asks for the basic one
  EXPECT_FALSE(store.is_dirty());
  for (const auto phase : {std::optional(TutorialPhase::VR), std::optional<TutorialPhase>{}}) {
    // Clears the mark left by the previous pass, so the check below proves that this request set
    // it.
    store.take_if_dirty();
    request_tutorial_on_next_launch(store, phase);
    EXPECT_TRUE(store.is_dirty());
    EXPECT_EQ(get_tutorial_phase(store), phase);
  }
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
