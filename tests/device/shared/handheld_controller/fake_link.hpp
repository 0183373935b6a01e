/*
 * The record is held through a shared pointer, so a test keeps its own handle to queue packets and
 * read requests after the link has been handed over.
 */
#pragma once
// A link that hands out queued packets and records every request and flush.
#include <memory>
#include <vector>

#include "device/shared/handheld_controller/handler.hpp"

namespace tessaron::device::testing {

namespace hc = shared::handheld_controller;

struct FakeLinkRecord {
  std::vector<hc::HandheldControllerPacket> incoming;
  std::vector<std::vector<hc::HandheldControllerRequest>> batches;  // one per flush
  std::vector<hc::HandheldControllerRequest> pending;
};

class FakeLink final : public hc::HandheldControllerHandler {
 public:
  explicit FakeLink(std::shared_ptr<FakeLinkRecord> record) : record_(std::move(record)) {}
  bool is_alive() override { return true; }
  // The exchange empties the queue, so each packet is delivered once.
  std::vector<hc::HandheldControllerPacket> receive_packets() override { return std::exchange(record_->incoming, {}); }
  void push_request(hc::HandheldControllerRequest request) override { record_->pending.push_back(std::move(request)); }
  // A flush with nothing pending still adds an empty batch, so the number of batches equals the
  // number of flushes.
  void flush_requests() override { record_->batches.push_back(std::exchange(record_->pending, {})); }

 private:
  std::shared_ptr<FakeLinkRecord> record_;
};

}  // namespace tessaron::device::testing
