#include "command/fennick2_model_selection_commands.hpp"

#include <string>

#include "command/core/binding.hpp"
#include "device/device_manager.hpp"
#include "device/fennick2/command/zephra_model_selection.hpp"

namespace tessaron::command {
namespace {

namespace body = device::fennick2::command;

// Runs the body on the second-generation device with that id. An id of no such device
// is no error: nothing changes and the command answers null. A body's own failure (a
// call out of order, a model that does not exist) rejects the call with its text.
template <auto Body, class... A>
asio::awaitable<NullOrErrorText> on_fennick2_device(std::string id, A... args) {
  auto found = device::find_family_device<device::Fennick2Device>(id);
  if (!found) co_return prelude::Result<void>{};
  co_return Body(*found, args...);
}

}  // namespace

std::vector<Binding> fennick2_model_selection_command_bindings() {
  return {
      bind_async("fennick2_start_zephra_model_selection",
                 &on_fennick2_device<&body::start_zephra_model_selection, bool>),
      bind_async("fennick2_record_zephra_imitated_pose",
                 &on_fennick2_device<&body::record_zephra_imitated_pose, bool, std::uint32_t>),
      bind_async("fennick2_end_zephra_model_selection", &on_fennick2_device<&body::end_zephra_model_selection, bool>),
      bind_async("fennick2_select_zephra_model", &on_fennick2_device<&body::select_zephra_model, bool, std::uint32_t>),
      bind_async("fennick2_cancel_selecting_zephra_model",
                 &on_fennick2_device<&body::cancel_selecting_zephra_model, bool>),
  };
}

}  // namespace tessaron::command
