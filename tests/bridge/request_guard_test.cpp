/*
 * Feeds is_allowed_request pairs of Host and Origin values against port 4100; a request passes
 * only if its host, port and, when present, origin all match.
 */
#include "bridge/request_guard.hpp"

#include <gtest/gtest.h>

namespace tessaron::bridge {
namespace {

TEST(RequestGuard, HostAndOriginMustBeOurLoopbackAddress) {
  // has_origin tells a missing Origin from an empty one: with a good host, "" passes when the
  // header is absent and is refused when it is present.
  struct Case { const char* host; const char* origin; bool has_origin; bool allowed; };
  const Case cases[] = {
      {"127.0.0.1:4100", "", false, true},
      {"localhost:4100", "", false, true},
      {"127.0.0.1:4100", "http://127.0.0.1:4100", true, true},
      {"127.0.0.1:4100", "http://localhost:4100", true, true},
      {"127.0.0.1:4101", "", false, false},
      {"127.0.0.1", "", false, false},
      {"evil.example:4100", "", false, false},
      {"", "", false, false},
      {"127.0.0.1:4100", "http://evil.example", true, false},
      {"127.0.0.1:4100", "https://127.0.0.1:4100", true, false},
      {"127.0.0.1:4100", "null", true, false},
      {"127.0.0.1:4100", "", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_allowed_request(c.host, c.origin, c.has_origin, 4100), c.allowed) << c.host << " / " << c.origin;
  }
}

}  // namespace
}  // namespace tessaron::bridge
