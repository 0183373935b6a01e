#pragma once
// The list of the device families, in kind order: each one's descriptor, in its own
// folder, says all the program needs of it. Everything that is written once per family
// (the device variant, the device-state records, the set-up rows, the output feeds) is
// made from this list by the family table.
#include <boost/mp11/list.hpp>

#include "device/fennick/family.hpp"
#include "device/fennick2/family.hpp"
#include "device/orbisk/family.hpp"
#include "device/verlane/family.hpp"

namespace tessaron::device {

using FamilyList =
    boost::mp11::mp_list<fennick::FennickFamily, verlane::VerlaneFamily, fennick2::Fennick2Family, orbisk::OrbiskFamily>;

// What the program's composition hands to the families' set-up: one field per family
// whose set-up takes something (the gloves' pose estimators; empty leaves the hands at
// rest), and for each of those families the field it takes.
struct FamilyEstimators {
  fennick::FennickFingerModelFactory fennick;
  fennick2::HandPoseEstimatorFactory fennick2;
};

inline const auto& set_up_input(const FamilyEstimators& estimators, fennick::FennickFamily) { return estimators.fennick; }
inline const auto& set_up_input(const FamilyEstimators& estimators, fennick2::Fennick2Family) {
  return estimators.fennick2;
}

}  // namespace tessaron::device
