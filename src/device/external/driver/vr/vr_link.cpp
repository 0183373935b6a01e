/*
 * Creates the channels of the VR driver link and spawns the tasks that share them. Driver messages
 * go from the pipe reader through the reader channel to the receiver, and the link status goes to
 * the watcher; outgoing messages go from the VR sender through the writer channel to the pipe
 * writer.
 */
#include "device/external/driver/vr/vr_link.hpp"

#include "device/external/driver/vr/vr_receiver.hpp"
#include "device/external/driver/vr/vr_sender.hpp"
#include "ipc/named_pipe/pipe_tasks.hpp"
#include "ipc/named_pipe/server_end.hpp"
#include "prelude/runtime.hpp"
#include "vr_msg/protobuf_log.hpp"

namespace tessaron::device::external::vr {

void spawn_vr_link(const SharedDeviceList& devices, SharedVrTickSink ticks) {
  namespace pipe = ipc::named_pipe;
  // Comes first, so the log route is in place before a task decodes a message.
  vr_msg::route_protobuf_log_to_app_log();
  const auto ipc = pipe::new_ipc_manager(prelude::device_runtime().get_executor());
  prelude::spawn_device(pipe::run_pipe_reader(pipe::kDriverToAppPipe, ipc.link_status_channel, ipc.reader_channel));
  prelude::spawn_device(pipe::run_pipe_writer(pipe::kAppToDriverPipe, ipc.writer_channel));
  prelude::spawn_device(run_vr_sender(devices, ipc.writer_channel, std::move(ticks)));
  prelude::spawn_device(watch_vr_driver_connection(ipc.link_status_channel));
  prelude::spawn_device(run_vr_receiver(devices, ipc.reader_channel));
}

}  // namespace tessaron::device::external::vr
