/*
 * Keeps windows as a set of labels in memory; tests read the public fields to see the calls, and
 * set failing and maximized to choose the answers.
 */
#pragma once
// A window service that records what it is asked to do.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_service.hpp"

namespace tessaron::testing {

class FakeWindowService : public platform::WindowService {
 public:
  prelude::Result<void> create(const app::context::WindowConfig& settings) override {
    // A duplicate label is refused before anything is stored, so created lists successful
    // creations only.
    if (labels.contains(settings.label)) return prelude::make_error("a window labelled {} exists already", settings.label);
    labels.insert(settings.label);
    created.push_back(settings);
    return {};
  }
  bool exists(std::string_view label) override { return labels.contains(std::string(label)); }
  prelude::Result<void> apply(std::string_view label, platform::WindowOp op) override {
    // Recorded before the refusal, so ops also holds failed operations. The label is not checked
    // against the existing windows.
    ops.emplace_back(std::string(label), op);
    if (failing.contains(op)) return prelude::make_error("operation refused");
    return {};
  }
  // One answer serves whatever label is asked for.
  prelude::Result<bool> is_maximized(std::string_view) override { return maximized; }

  std::set<std::string> labels;
  std::vector<app::context::WindowConfig> created;
  std::vector<std::pair<std::string, platform::WindowOp>> ops;
  std::set<platform::WindowOp> failing;
  bool maximized = false;
};

}  // namespace tessaron::testing
