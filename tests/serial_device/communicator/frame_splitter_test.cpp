/*
 * Checks how a stream of reads is cut into frames at each 0x00. Every feed returns the frames it
 * completed, with their delimiter, and keeps the unfinished tail in the splitter for the next
 * feed.
 */
#include "serial_device/communicator/frame_splitter.hpp"

#include <gtest/gtest.h>

namespace tessaron::serial_device::communicator {
namespace {

TEST(FrameSplitter, JoinsAFrameSplitAcrossReads) {
  FrameSplitter splitter;
  EXPECT_TRUE(splitter.feed(Bytes{0x03, 0x01}).frames.empty());
  EXPECT_EQ(splitter.feed(Bytes{0x07, 0x00}).frames, (std::vector<Bytes>{{0x03, 0x01, 0x07, 0x00}}));
  EXPECT_TRUE(splitter.pending().empty());
}

TEST(FrameSplitter, SeveralFramesInOneReadKeepTheTail) {
  FrameSplitter splitter;
  auto split = splitter.feed(Bytes{0x01, 0x00, 0x02, 0x00, 0x05, 0x06});
  EXPECT_EQ(split.frames, (std::vector<Bytes>{{0x01, 0x00}, {0x02, 0x00}}));
  EXPECT_EQ(splitter.pending(), (Bytes{0x05, 0x06}));
  EXPECT_EQ(splitter.feed(Bytes{0x00}).frames, (std::vector<Bytes>{{0x05, 0x06, 0x00}}));
}

TEST(FrameSplitter, OversizedReadIsThrownAwayWhole) {
  FrameSplitter splitter;
  splitter.feed(Bytes{0x09});
  // Each of these zeros would end a frame if the read were processed; 513 bytes is one over the
  // limit for a read.
  Bytes big(513, 0x00);
  auto split = splitter.feed(big);
  EXPECT_TRUE(split.oversized);
  EXPECT_TRUE(split.frames.empty());
  EXPECT_EQ(splitter.pending(), (Bytes{0x09}));
  EXPECT_FALSE(splitter.feed(Bytes(512, 0x01)).oversized);
}

TEST(FrameSplitter, PendingBytesBeyondTheLimitAreClearedBeforeTheNextRead) {
  FrameSplitter splitter;
  // Pending bytes are measured before a read is added: the third feed finds 1000 and grows them to
  // 1500, the fourth finds 1500 and drops them. Exactly 1024, as below, is still kept.
  for (int i = 0; i < 3; ++i) splitter.feed(Bytes(500, 0x01));
  EXPECT_EQ(splitter.pending().size(), 1500u);
  EXPECT_EQ(splitter.feed(Bytes{0x02, 0x00}).frames, (std::vector<Bytes>{{0x02, 0x00}}));

  FrameSplitter at_limit;
  at_limit.feed(Bytes(512, 0x01));
  at_limit.feed(Bytes(512, 0x01));
  EXPECT_EQ(at_limit.feed(Bytes{0x00}).frames.front().size(), 1025u);
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
