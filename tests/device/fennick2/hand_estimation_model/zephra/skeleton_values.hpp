#pragma once
// A hand skeleton as the flat list the numpy reference writes: thumb splay, cmc, mcp,
// ip (w, x, y, z), flex; then per finger splay, cmc, mcp, pip, dip, flex.
#include <vector>

#include "device/shared/components/pose/hand_skeleton.hpp"
#include "golden_vectors.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra::golden {

inline std::vector<float> skeleton_values(const shared::components::pose::HandSkeleton& s) {
  using shared::components::pose::Quaternion;
  std::vector<float> v;
  auto quaternion = [&v](const Quaternion& q) { v.insert(v.end(), {q.w, q.x, q.y, q.z}); };
  v.push_back(s.thumb.splay);
  for (const auto* q : {&s.thumb.cmc, &s.thumb.mcp, &s.thumb.ip}) quaternion(*q);
  v.insert(v.end(), {s.thumb.flex.cmc, s.thumb.flex.mcp, s.thumb.flex.ip});
  for (const auto* f : {&s.index, &s.middle, &s.ring, &s.little}) {
    v.push_back(f->splay);
    for (const auto* q : {&f->cmc, &f->mcp, &f->pip, &f->dip}) quaternion(*q);
    v.insert(v.end(), {f->flex.mcp, f->flex.pip, f->flex.dip});
  }
  return v;
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra::golden
