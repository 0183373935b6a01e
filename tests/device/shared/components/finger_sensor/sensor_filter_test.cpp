/*
 * Raw readings pass through one Kalman channel per sensor, and each filtered frame goes to the
 * front of a bounded queue, so these checks cover the gain arithmetic first and then the queue
 * order.
 */
#include "device/shared/components/finger_sensor/sensor_filter.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::components::finger_sensor {
namespace {

// The first reading leaves the estimate at 0 and only raises the uncertainty to 15. The next gain
// is then 15 / (15 + 15) = 0.5, and the third step adds 0.6 of the remaining 150.
TEST(KalmanStep, StartsAtZeroThenTakesHalfAndThenThreeFifthsOfTheGap) {
  KalmanChannel channel;
  EXPECT_EQ(kalman_step(channel, 300.0f), 0.0f);
  EXPECT_EQ(channel, (KalmanChannel{0.0f, 15.0f}));
  EXPECT_EQ(kalman_step(channel, 300.0f), 150.0f);
  EXPECT_EQ(channel, (KalmanChannel{150.0f, 22.5f}));  // gain 0.5, then (1 - 0.5) * 15 + 15
  EXPECT_FLOAT_EQ(kalman_step(channel, 300.0f), 240.0f);  // gain 22.5 / 37.5
}

TEST(SensorFilter, FiltersEveryChannelOnItsOwnAndKeepsTheNewestFramesFirst) {
  SensorFilter<2> filter;
  EXPECT_EQ(newest_filtered_frame(filter), nullptr);
  // Twelve pushes fill the queue to its capacity. The input keeps rising, so the newest frame must
  // be larger than the oldest one kept.
  for (int i = 1; i <= 12; ++i)
    push_filtered_frame(filter, {static_cast<float>(100 * i), 0.0f});
  ASSERT_EQ(filter.frames.size(), kFrameQueueCapacity);
  EXPECT_EQ(newest_filtered_frame(filter), &filter.frames.front());
  EXPECT_EQ(filter.frames.front()[0], filter.kalman[0].estimate);
  EXPECT_GT(filter.frames.front()[0], filter.frames.back()[0]);
  EXPECT_EQ(filter.frames.front()[1], 0.0f);
}

}  // namespace
}  // namespace tessaron::device::shared::components::finger_sensor
