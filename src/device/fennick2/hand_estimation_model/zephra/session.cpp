/*
 * Runs the embedded models through the ONNX Runtime C API. create_zephra_session takes the model's
 * shared runtime session, making it if none is alive, and wraps a private set of input, hidden and
 * output buffers in tensors. ZephraSession::run copies the caller's values into those buffers,
 * runs the model in place and copies the results out. The weights are thus shared between sessions
 * of one model, while the buffers belong to a single ZephraSession, which must not be run from two
 * threads at once.
 */
#include "device/fennick2/hand_estimation_model/zephra/session.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "device/fennick2/hand_estimation_model/zephra/models/embedded_models.hpp"
#include "device/shared/onnx/environment.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

using shared::onnx::OnnxEnvironment;
using shared::onnx::take_status;

constexpr std::array<std::int64_t, 3> kInputShape{1, 1, kInputSize};
// 2 · 1 · 64 = 128 floats, which a ZephraHidden must be able to hold; ONNX Runtime refuses a
// tensor whose buffer is smaller than its shape.
constexpr std::array<std::int64_t, 3> kHiddenShape{2, 1, 64};
constexpr std::array<std::int64_t, 3> kOutputShape{1, 1, kOutputSize};

// Owns one ONNX Runtime object and releases it with the API's matching call.
template <class T, void (*OrtApi::*Release)(T*)>
class Owned {
 public:
  Owned() = default;
  Owned(const OrtApi* api, T* object) : api_(api), object_(object) {}
  // The source is left with null, so its destructor releases nothing and the object is released
  // once.
  Owned(Owned&& other) noexcept : api_(other.api_), object_(std::exchange(other.object_, nullptr)) {}
  Owned& operator=(Owned&&) = delete;
  ~Owned() {
    if (object_ != nullptr) (api_->*Release)(object_);
  }
  T* get() const { return object_; }
  // For API calls that create an object through a pointer. The API is stored first so the
  // destructor can release the result; if the call creates nothing, the pointer stays null. Use it
  // only on an empty Owned, as a held object would be overwritten without being released.
  T** out(const OrtApi* api) {
    api_ = api;
    return &object_;
  }

 private:
  const OrtApi* api_ = nullptr;
  T* object_ = nullptr;
};

using OwnedSession = Owned<OrtSession, &OrtApi::ReleaseSession>;
using OwnedOptions = Owned<OrtSessionOptions, &OrtApi::ReleaseSessionOptions>;
using OwnedValue = Owned<OrtValue, &OrtApi::ReleaseValue>;
using OwnedMemoryInfo = Owned<OrtMemoryInfo, &OrtApi::ReleaseMemoryInfo>;

// Session options: basic graph optimisation, one thread, no spinning.
prelude::Result<void> configure(const OnnxEnvironment& environment, OrtSessionOptions* options) {
  const OrtApi& api = environment.api();
  // With one intra-op thread a run does its work on the calling thread, so parallel scoring is
  // bounded by the scoring pool and not multiplied by threads of ONNX Runtime. Spinning would keep
  // idle threads busy between runs.
  for (OrtStatus* status : {api.SetSessionGraphOptimizationLevel(options, ORT_ENABLE_BASIC),
                            api.SetIntraOpNumThreads(options, 1), api.SetInterOpNumThreads(options, 1),
                            api.AddSessionConfigEntry(options, "session.intra_op.allow_spinning", "0"),
                            api.AddSessionConfigEntry(options, "session.inter_op.allow_spinning", "0")}) {
    if (auto done = take_status(api, status); !done.ok()) return done;
  }
  return environment.apply_execution_providers(options);
}

prelude::Result<std::vector<std::string>> input_names(const OrtApi& api, const OrtSession* session) {
  std::size_t count = 0;
  if (auto done = take_status(api, api.SessionGetInputCount(session, &count)); !done.ok()) return done.error();
  OrtAllocator* allocator = nullptr;
  if (auto done = take_status(api, api.GetAllocatorWithDefaultOptions(&allocator)); !done.ok()) return done.error();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    char* name = nullptr;
    if (auto done = take_status(api, api.SessionGetInputName(session, i, allocator, &name)); !done.ok()) {
      return done.error();
    }
    names.emplace_back(name);
    // The runtime allocated the name, so it goes back to the same allocator once the string has
    // its copy.
    allocator->Free(allocator, name);
  }
  return names;
}

prelude::Result<std::shared_ptr<const OwnedSession>> make_model_session(std::uint32_t model_idx) {
  auto model = zephra_model_bytes(model_idx);
  if (model.empty()) return prelude::make_error("Model {} is not found", model_idx);
  const auto& environment = shared::onnx::onnx_environment();
  if (!environment.ok()) return environment.error();
  const OrtApi& api = environment.value().api();

  // The options are needed only until the session is created; every return from here on releases
  // them.
  OwnedOptions options;
  if (auto done = take_status(api, api.CreateSessionOptions(options.out(&api))); !done.ok()) return done.error();
  if (auto done = configure(environment.value(), options.get()); !done.ok()) return done.error();
  auto session = std::make_shared<OwnedSession>();
  if (auto done = take_status(api, api.CreateSessionFromArray(environment.value().env(), model.data(), model.size(),
                                                              options.get(), session->out(&api)));
      !done.ok()) {
    return done.error();
  }
  return std::shared_ptr<const OwnedSession>(std::move(session));
}

// One ONNX Runtime session per model, shared by all of that model's ZephraSessions while
// any lives: a run only reads it (each ZephraSession binds tensors of its own, and ONNX
// Runtime runs one session from several threads), and the hands then keep one copy of
// the weights in the caches instead of one each. Made outside the lock, since scoring
// jobs make many at once; a copy made twice keeps the first.
prelude::Result<std::shared_ptr<const OwnedSession>> shared_model_session(std::uint32_t model_idx) {
  static std::mutex mutex;
  // Weak pointers let the table find a session without keeping it alive: when the last
  // ZephraSession of a model goes, its weights are freed, and the next request loads them again.
  static std::array<std::weak_ptr<const OwnedSession>, kZephraModelCount> sessions;
  // An index outside the table must not reach sessions[model_idx]; make_model_session answers the
  // "not found" error for it.
  if (model_idx >= sessions.size()) return make_model_session(model_idx);
  const auto alive = [&] {
    std::lock_guard lock(mutex);
    return sessions[model_idx].lock();
  };
  if (auto session = alive()) return session;
  auto made = make_model_session(model_idx);
  if (!made.ok()) return made;
  std::lock_guard lock(mutex);
  // Looked up again because another thread may have stored a session during the load. If two
  // threads both load model 3, the second to get here returns the first one's session and its own
  // copy is dropped.
  if (auto session = sessions[model_idx].lock()) return session;
  sessions[model_idx] = made.value();
  return made;
}

}  // namespace

// The session with tensors over its own buffers, made once and reused by every run.
struct ZephraSession::State {
  const OrtApi* api = nullptr;
  std::uint32_t model_idx = 0;
  std::shared_ptr<const OwnedSession> session;
  // The tensors below point into these four arrays, so a State must stay at one address. The
  // unique_ptr in ZephraSession sees to that: moving a ZephraSession moves the pointer, not the
  // buffers. Declared before the tensors, the arrays are also destroyed after them.
  std::array<float, kInputSize> input{};
  ZephraHidden h0{};
  std::array<float, kOutputSize> output{};
  ZephraHidden hn{};
  OwnedValue input_value, h0_value, output_value, hn_value;
  std::vector<const char*> input_order;  // the model's input order, pointing at kNames
  // Entry i belongs to the name at input_order[i]; the two lists must be filled together.
  std::vector<const OrtValue*> input_values;
};

namespace {

prelude::Result<void> make_tensor(const OrtApi& api, const OrtMemoryInfo* memory, std::span<float> data,
                                  std::span<const std::int64_t> shape, OwnedValue& value) {
  // This call wraps the memory without copying it, so data must outlive the tensor, and later
  // writes to the buffer are what the model reads.
  return take_status(api, api.CreateTensorWithDataAsOrtValue(memory, data.data(), data.size_bytes(), shape.data(),
                                                             shape.size(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT,
                                                             value.out(&api)));
}

constexpr const char* kInputName = "input";
constexpr const char* kHiddenName = "h0";
constexpr std::array<const char*, 2> kOutputNames{"output", "hn"};

}  // namespace

// The constructor, moves and destructor are defined here, where State is a complete type, as its
// unique_ptr needs that to delete it.
ZephraSession::ZephraSession(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZephraSession::ZephraSession(ZephraSession&&) noexcept = default;
ZephraSession& ZephraSession::operator=(ZephraSession&&) noexcept = default;
ZephraSession::~ZephraSession() = default;

// A moved-from session answers 0, which is also the index of a real model, so the value does not
// tell the two apart.
std::uint32_t ZephraSession::model_idx() const { return state_ ? state_->model_idx : 0; }

prelude::Result<ZephraSession> create_zephra_session(std::uint32_t model_idx) {
  auto model = shared_model_session(model_idx);
  if (!model.ok()) return model.error();
  // The environment's value can be taken unchecked: a model session is only ever made after the
  // environment was found to be ok.
  const OrtApi& api = shared::onnx::onnx_environment().value().api();
  auto state = std::make_unique<ZephraSession::State>();
  state->api = &api;
  state->model_idx = model_idx;
  state->session = std::move(model).value();

  OwnedMemoryInfo memory;
  if (auto done = take_status(api, api.CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, memory.out(&api)));
      !done.ok()) {
    return done.error();
  }
  // Each tuple pairs a buffer with its shape and the member that receives the tensor, passed as a
  // pointer so the loop fills the State itself.
  for (auto [data, shape, value] : {std::tuple{std::span<float>(state->input), std::span(kInputShape), &state->input_value},
                                    std::tuple{std::span<float>(state->h0), std::span(kHiddenShape), &state->h0_value},
                                    std::tuple{std::span<float>(state->output), std::span(kOutputShape), &state->output_value},
                                    std::tuple{std::span<float>(state->hn), std::span(kHiddenShape), &state->hn_value}}) {
    if (auto done = make_tensor(api, memory.get(), data, shape, *value); !done.ok()) return done.error();
  }

  auto names = input_names(api, state->session->get());
  if (!names.ok()) return names.error();
  for (const auto& name : names.value()) {
    if (name == kInputName) {
      // The constant is stored, not name.c_str(): the list of names dies with this function, while
      // run passes these pointers on every call.
      state->input_order.push_back(kInputName);
      state->input_values.push_back(state->input_value.get());
    } else if (name == kHiddenName) {
      state->input_order.push_back(kHiddenName);
      state->input_values.push_back(state->h0_value.get());
    } else {
      return prelude::make_error("model {} has an unknown input \"{}\"", model_idx, name);
    }
  }
  // Unknown names were rejected above and a model's input names are distinct, so a count of 2
  // means that both "input" and "h0" are there.
  if (state->input_order.size() != 2) return prelude::make_error("model {} lacks an input", model_idx);
  return ZephraSession(std::move(state));
}

prelude::Result<void> ZephraSession::run(std::span<const float, kInputSize> input, const ZephraHidden& h0,
                                         std::span<float, kOutputSize> output, ZephraHidden& hn) {
  if (!state_) return prelude::make_error("the session was released");
  State& s = *state_;
  std::copy(input.begin(), input.end(), s.input.begin());
  // The hidden state is copied in before the run and out after it, so a caller may pass the same
  // object as h0 and hn.
  s.h0 = h0;
  // Handing over existing tensors makes the runtime write into s.output and s.hn instead of
  // allocating results. Their order must match kOutputNames.
  std::array<OrtValue*, 2> outputs{s.output_value.get(), s.hn_value.get()};
  if (auto done = take_status(*s.api, s.api->Run(s.session->get(), nullptr, s.input_order.data(), s.input_values.data(),
                                                 s.input_values.size(), kOutputNames.data(), kOutputNames.size(),
                                                 outputs.data()));
      !done.ok()) {
    return done;
  }
  // Reached only after a successful run, so on an error the caller's output and hidden state are
  // unchanged.
  std::copy(s.output.begin(), s.output.end(), output.begin());
  hn = s.hn;
  return {};
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
