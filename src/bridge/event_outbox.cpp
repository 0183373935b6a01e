/*
 * Queues messages in order under one lock while tracking their total bytes, and tells the caller
 * when a sleeping writer needs waking. A take that yields nothing sets the waiting flag; the put
 * or release that returns true clears it, so one wait gets at most one wake-up.
 */
#include "bridge/event_outbox.hpp"

#include <algorithm>
#include <utility>

namespace tessaron::bridge {

bool EventOutbox::put(std::string_view event, EventMessage message) {
  std::lock_guard guard(lock_);
  // Budget 100, with A at 50 and B at 30 queued: a new A of 40 drops the old A, leaving 70 bytes.
  if (held_ || bytes_ + message->size() > budget_) {
    std::erase_if(entries_, [&](const Entry& entry) {
      if (entry.event != event) return false;
      bytes_ -= entry.message->size();
      return true;
    });
  }
  bytes_ += message->size();
  entries_.push_back({std::string(event), std::move(message)});
  return !held_ && std::exchange(writer_waits_, false);
}

std::optional<EventMessage> EventOutbox::take() {
  std::lock_guard guard(lock_);
  if (held_ || entries_.empty()) {
    writer_waits_ = true;
    return std::nullopt;
  }
  EventMessage next = std::move(entries_.front().message);
  entries_.pop_front();
  bytes_ -= next->size();
  return next;
}

void EventOutbox::hold() {
  std::lock_guard guard(lock_);
  held_ = true;
}

bool EventOutbox::release() {
  std::lock_guard guard(lock_);
  held_ = false;
  return !entries_.empty() && std::exchange(writer_waits_, false);
}

std::size_t EventOutbox::queued_bytes() const {
  std::lock_guard guard(lock_);
  return bytes_;
}

std::size_t EventOutbox::queued_messages() const {
  std::lock_guard guard(lock_);
  return entries_.size();
}

}  // namespace tessaron::bridge
