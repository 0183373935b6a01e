/*
 * Issues keys for two windows from one ring, then checks that only a complete, unrevoked key leads
 * back to its label.
 */
#include "bridge/key_ring.hpp"

#include <gtest/gtest.h>

namespace tessaron::bridge {
namespace {

TEST(KeyRing, KeysAreFreshHexAndNameTheirWindow) {
  KeyRing ring;
  std::string main_key = ring.issue("main");
  std::string debug_key = ring.issue("debug");
  ASSERT_EQ(main_key.size(), 64u);
  EXPECT_EQ(main_key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(main_key, debug_key);
  EXPECT_EQ(ring.label_of(main_key), "main");
  EXPECT_EQ(ring.label_of(debug_key), "debug");

  std::string wrong = main_key;
  // Swapping the last digit for a different hex digit keeps the length and alphabet valid, so the
  // lookup can fail only on the value.
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  EXPECT_FALSE(ring.label_of(wrong));
  EXPECT_FALSE(ring.label_of(main_key.substr(0, 63)));
  EXPECT_FALSE(ring.label_of(""));

  // Revoking one key must leave the other window's key working.
  ring.revoke(main_key);
  EXPECT_FALSE(ring.label_of(main_key));
  EXPECT_EQ(ring.label_of(debug_key), "debug");
}

}  // namespace
}  // namespace tessaron::bridge
