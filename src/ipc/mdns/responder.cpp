/*
 * Registers a list of services with the Avahi daemon under one name, driven by Avahi's callbacks.
 * start() creates the poll, the client and then the thread; a running client leads to publish(),
 * and the entry group's state later reports success or a collision, which picks a new name and
 * publishes again. The callbacks hold a raw pointer to the object, so it must keep its address and
 * outlive the thread.
 */
#include "ipc/mdns/responder.hpp"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include "app_log/filter.hpp"
#include "app_log/log.hpp"

namespace tessaron::ipc::mdns {
namespace {

constexpr std::string_view kTarget = app_log::kMdnsResponderTarget;

// Every member is used on Avahi's thread once the poll runs, or under its lock.
class AvahiResponder final : public MdnsResponder {
 public:
  AvahiResponder(std::string name, std::vector<MdnsService> services)
      : name_(std::move(name)), services_(std::move(services)) {}

  ~AvahiResponder() override {
    // Stopping comes first because it waits for the thread to end, after which no callback can
    // touch this object. The client uses the poll, so it is freed before it. The null checks cover
    // an object whose start() gave up halfway.
    if (poll_) avahi_threaded_poll_stop(poll_);
    if (client_) avahi_client_free(client_);  // frees its entry groups too
    if (poll_) avahi_threaded_poll_free(poll_);
  }

  prelude::Result<void> start() {
    poll_ = avahi_threaded_poll_new();
    if (!poll_) return prelude::Error{"cannot create the Avahi poll"};
    int error = 0;
    // Avahi may call on_client from inside this call, on the caller's thread and before client_ is
    // assigned. The callbacks therefore work with the client they are passed, not with client_.
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), &AvahiResponder::on_client, this,
                               &error);
    if (!client_) return prelude::Error{avahi_strerror(error)};
    if (avahi_threaded_poll_start(poll_) < 0) return prelude::Error{"cannot start the Avahi thread"};
    return {};
  }

 private:
  // Avahi's C interface takes a plain function and a void pointer; the two static functions turn
  // that pointer back into the object.
  static void on_client(AvahiClient* client, AvahiClientState state, void* self) {
    static_cast<AvahiResponder*>(self)->client_changed(client, state);
  }
  static void on_group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
    static_cast<AvahiResponder*>(self)->group_changed(group, state);
  }

  void client_changed(AvahiClient* client, AvahiClientState state) {
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING: publish(client); break;
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // The daemon's host name is not settled in these states, so the entries are withdrawn; the
        // next running state publishes them again. The group is null when nothing was published
        // before.
        if (group_) avahi_entry_group_reset(group_);
        break;
      case AVAHI_CLIENT_FAILURE:
        app_log::warn(kTarget, "mDNS client failed: {}", avahi_strerror(avahi_client_errno(client)));
        break;
      case AVAHI_CLIENT_CONNECTING: break;
    }
  }

  void group_changed(AvahiEntryGroup* group, AvahiEntryGroupState state) {
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
      app_log::info(kTarget, "Published mDNS services of {}", name_);
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
      // Avahi allocates the new name, so it is copied into name_ and then released with
      // avahi_free. A second collision continues from the stored name: "Name" becomes "Name #2",
      // then "Name #3".
      char* other = avahi_alternative_service_name(name_.c_str());
      app_log::warn(kTarget, "mDNS name {} is taken, publishing as {}", name_, other);
      name_ = other;
      avahi_free(other);
      publish(avahi_entry_group_get_client(group));
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
      app_log::warn(kTarget, "Failed to publish mDNS services: {}",
                    avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
    }
  }

  void publish(AvahiClient* client) {
    if (!group_) group_ = avahi_entry_group_new(client, &AvahiResponder::on_group, this);
    if (!group_) {
      app_log::warn(kTarget, "Failed to publish mDNS services: {}", avahi_strerror(avahi_client_errno(client)));
      return;
    }
    // The group is created once and reused. Emptying it first keeps a repeated publish from adding
    // the same services on top of its earlier entries.
    avahi_entry_group_reset(group_);
    for (const auto& service : services_) {
      const int result = avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                       name_.c_str(), service.type.c_str(), nullptr, nullptr,
                                                       service.port, nullptr);
      if (result < 0) {
        app_log::warn(kTarget, "Failed to add mDNS service {}: {}", service.type, avahi_strerror(result));
        // Returning before the commit means that one service that cannot be added keeps the whole
        // list unpublished.
        return;
      }
    }
    // A successful commit only starts the registration; whether the name was free arrives later in
    // group_changed.
    if (const int result = avahi_entry_group_commit(group_); result < 0) {
      app_log::warn(kTarget, "Failed to publish mDNS services: {}", avahi_strerror(result));
    }
  }

  std::string name_;
  std::vector<MdnsService> services_;
  AvahiThreadedPoll* poll_ = nullptr;
  AvahiClient* client_ = nullptr;
  AvahiEntryGroup* group_ = nullptr;
};

}  // namespace

prelude::Result<std::unique_ptr<MdnsResponder>> publish_mdns_services(std::string name,
                                                                     std::vector<MdnsService> services) {
  // Lives on the heap before start() hands its address to Avahi, so moving the pointer out leaves
  // that address valid. If start() fails, the destructor frees what was already created.
  auto responder = std::make_unique<AvahiResponder>(std::move(name), std::move(services));
  if (auto started = responder->start(); !started) return started.error();
  return std::unique_ptr<MdnsResponder>(std::move(responder));
}

}  // namespace tessaron::ipc::mdns
