#pragma once
// Binding of a command body to its row of the command table. The wrapper made
// here reads the arguments in the row's order under their camelCase keys,
// writes the entry line, runs the body and answers exactly once.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include "app_log/log.hpp"
#include "command/core/answer_json.hpp"
#include "command/core/arg_reader.hpp"
#include "command/core/command_call.hpp"
#include "command/core/command_table.hpp"
#include "config_entity/debug_form.hpp"
#include "config_entity/type_description.hpp"
#include "prelude/fatal_stop.hpp"

namespace tessaron::command {

namespace asio = boost::asio;
using prelude::debug_form;
using prelude::plain_text_form;

// Result of a body that never answers (the process ends, as in restart).
struct NoAnswer {};

// Result of a body whose row declares neither a result nor a failure, where the program
// answers a fault instead of stopping: success answers null as the row says, a failure
// rejects the call with the error's text.
struct NullOrErrorText {
  NullOrErrorText(prelude::Result<void> outcome) : result(std::move(outcome)) {}  // implicit: bodies return a Result
  prelude::Result<void> result;
};

// Result of a body whose row declares a result but no failure, where the program refuses
// some calls with a reason (a list at its limit): a value answers as the row says, a
// failure rejects the call with the error's text.
template <class T>
struct ValueOrErrorText {
  ValueOrErrorText(prelude::Result<T> outcome) : result(std::move(outcome)) {}  // implicit, as above
  prelude::Result<T> result;
};

// Result of a fallible body whose failure carries its reason to the page as the error text
// (every other fallible command fails with null): the driver installs, whose screens tell the
// user why they failed and what to do about it.
template <class T>
struct ReasonedResult {
  ReasonedResult(prelude::Result<T> outcome) : result(std::move(outcome)) {}  // implicit, as above
  prelude::Result<T> result;
};

struct Binding {
  const CommandSpec* spec = nullptr;
  std::function<void(CommandCall)> run_sync;                 // sync commands
  std::function<asio::awaitable<void>(CommandCall)> run_async;  // async commands
};

namespace detail {

template <class T>
struct TypeMatch {
  static bool matches(const TypeExpr& t) {
    using K = TypeExpr::Kind;
    if constexpr (std::is_same_v<T, bool>) return t.kind == K::Bool;
    else if constexpr (std::is_same_v<T, std::uint8_t>) return t.kind == K::U8;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return t.kind == K::U32;
    else if constexpr (std::is_same_v<T, std::int32_t>) return t.kind == K::I32;
    else if constexpr (std::is_same_v<T, float>) return t.kind == K::F32;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, SettingText>) return t.kind == K::String;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return t.kind == K::U16;
    else if constexpr (DescribedType<T>) {
      return t.kind == K::Named && table_name_matches(t.name, config_entity::qualified_type_name<T>());
    } else return false;
  }
};
template <class T>
struct TypeMatch<std::optional<T>> {
  static bool matches(const TypeExpr& t) { return t.kind == TypeExpr::Kind::Optional && TypeMatch<T>::matches(t.inner[0]); }
};
template <class T>
struct TypeMatch<std::vector<T>> {
  static bool matches(const TypeExpr& t) { return t.kind == TypeExpr::Kind::List && TypeMatch<T>::matches(t.inner[0]); }
};

template <class A>
inline constexpr bool is_handle_param = std::is_same_v<A, AppHandle&>;

template <class A>
using Stored = std::conditional_t<is_handle_param<A>, AppHandle*, std::decay_t<A>>;

template <class R>
struct ResultShape {  // a plain value
  static constexpr bool has_result = true, fallible = false, answers = true;
  using Value = R;
};
template <>
struct ResultShape<void> {
  static constexpr bool has_result = false, fallible = false, answers = true;
};
template <>
struct ResultShape<NoAnswer> {
  static constexpr bool has_result = false, fallible = false, answers = false;
};
template <>
struct ResultShape<NullOrErrorText> {
  static constexpr bool has_result = false, fallible = false, answers = true;
};
template <class T>
struct ResultShape<ValueOrErrorText<T>> {
  static constexpr bool has_result = true, fallible = false, answers = true;
  using Value = T;
};
template <class T>
struct ResultShape<prelude::Result<T>> {
  static constexpr bool has_result = !std::is_void_v<T>, fallible = true, answers = true;
  using Value = T;
};
template <class T>
struct ResultShape<ReasonedResult<T>> : ResultShape<prelude::Result<T>> {};

// The results whose failure answers with its text.
template <class R>
inline constexpr bool carries_error_text = false;
template <>
inline constexpr bool carries_error_text<NullOrErrorText> = true;
template <class T>
inline constexpr bool carries_error_text<ValueOrErrorText<T>> = true;
template <class T>
inline constexpr bool carries_error_text<ReasonedResult<T>> = true;

template <class R>
bool result_matches(const CommandSpec& spec) {
  using S = ResultShape<R>;
  if (S::has_result != spec.has_result || S::fallible != spec.fallible) return false;
  if constexpr (S::has_result) return TypeMatch<typename S::Value>::matches(spec.result);
  return true;
}

std::string invalid_args(const CommandSpec& spec, const Param& param, std::string_view detail);
void answer_failure_text(const CommandCall& call, const std::string& message);
void write_entry_line(const CommandSpec& spec, const std::vector<std::string>& values);
[[noreturn]] void binding_mismatch(std::string_view name);

// Reads one value parameter; on failure answers the call and returns false.
template <class T>
bool read_param(const CommandSpec& spec, const Param& param, const CommandCall& call, T& out) {
  if (std::holds_alternative<BytesPayload>(call.payload)) {
    answer_failure_text(call, invalid_args(spec, param, fmt::format(
        "command {} expected a value for key {} but the IPC call used a bytes payload", spec.name, param.key)));
    return false;
  }
  const auto& payload = std::get<json::value>(call.payload);
  const json::value* entry = payload.is_object() ? payload.get_object().if_contains(param.key) : nullptr;
  if (entry == nullptr) {
    if constexpr (is_optional_arg<T>) {
      out = T{};
      return true;
    } else {
      answer_failure_text(call, invalid_args(spec, param, fmt::format(
          "command {} missing required key {}", spec.name, param.key)));
      return false;
    }
  }
  auto value = ArgReader<T>::read(*entry);
  if (!value) {
    answer_failure_text(call, invalid_args(spec, param, value.error().message));
    return false;
  }
  out = std::move(value).value();
  return true;
}

template <class... A, std::size_t... I>
std::optional<std::tuple<Stored<A>...>> read_params(const CommandSpec& spec, const CommandCall& call,
                                                    std::index_sequence<I...>) {
  std::tuple<Stored<A>...> values;
  bool ok = true;
  [[maybe_unused]] auto read_one = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
    using Arg = std::tuple_element_t<N, std::tuple<A...>>;
    if (!ok) return;
    if constexpr (is_handle_param<Arg>) {
      std::get<N>(values) = call.handle.get();
    } else {
      ok = read_param(spec, spec.params[N], call, std::get<N>(values));
    }
  };
  (read_one(std::integral_constant<std::size_t, I>{}), ...);
  if (!ok) return std::nullopt;
  return values;
}

template <class... A, std::size_t... I>
void log_entry(const CommandSpec& spec, const std::tuple<Stored<A>...>& values, std::index_sequence<I...>) {
  if (!spec.logs_entry || !app_log::enabled(app_log::Level::Info)) return;
  std::vector<std::string> forms;
  [[maybe_unused]] auto form_of = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
    using Arg = std::tuple_element_t<N, std::tuple<A...>>;
    if constexpr (is_handle_param<Arg>) {
      forms.push_back(debug_form("[REDACTED]"));
    } else if constexpr (std::is_same_v<Stored<Arg>, std::string> || std::is_same_v<Stored<Arg>, SettingText>) {
      const std::string& text = std::get<N>(values);
      forms.push_back(writes_plain_texts(spec.module) ? plain_text_form(text) : debug_form(text));
    } else {
      forms.push_back(debug_form(std::get<N>(values)));
    }
  };
  (form_of(std::integral_constant<std::size_t, I>{}), ...);
  write_entry_line(spec, forms);
}

template <class R>
void answer(const CommandCall& call, R&& result) {
  using S = ResultShape<std::decay_t<R>>;
  if constexpr (carries_error_text<std::decay_t<R>>) {
    if (!result.result) return answer_failure_text(call, result.result.error().message);
    if constexpr (S::has_result) answer(call, std::move(result.result).value());
    else call.respond(Answer{true, "null"});
  } else if constexpr (S::fallible) {
    if (!result) {
      call.respond(Answer{false, "null"});
      return;
    }
    if constexpr (S::has_result) answer(call, std::move(result).value());
    else call.respond(Answer{true, "null"});
  } else {
    auto text = AnswerJson<std::decay_t<R>>::text(result);
    if (text) call.respond(Answer{true, std::move(text).value()});
    else answer_failure_text(call, text.error().message);
  }
}

template <class... A>
bool params_match(const CommandSpec& spec) {
  if (spec.params.size() != sizeof...(A)) return false;
  [[maybe_unused]] std::size_t i = 0;
  return ([&] {
    const Param& p = spec.params[i++];
    if constexpr (is_handle_param<A>) return p.is_handle;
    else return !p.is_handle && std::is_same_v<A, std::decay_t<A>> && TypeMatch<A>::matches(p.type);
  }() && ...);
}

const CommandSpec& spec_of(std::string_view name);

}  // namespace detail

namespace detail {

// Calls the body with the read values (the handle stored as a pointer).
template <class F, class Tuple>
decltype(auto) call_body(F body, Tuple& values) {
  return std::apply(
      [&](auto&... v) -> decltype(auto) {
        return body([&]() -> decltype(auto) {
          if constexpr (std::is_pointer_v<std::decay_t<decltype(v)>>) return *v;
          else return (v);
        }()...);
      },
      values);
}

template <class R, class... A>
void run_sync_wrapper(const CommandSpec& spec, R (*body)(A...), CommandCall call) {
  auto values = read_params<A...>(spec, call, std::index_sequence_for<A...>{});
  if (!values) return;
  log_entry<A...>(spec, *values, std::index_sequence_for<A...>{});
  // A body stopped on the fatal path leaves its call unanswered and the main thread free.
  prelude::UnwindOnFatal unwind;
  try {
    if constexpr (std::is_void_v<R>) {
      call_body(body, *values);
      call.respond(Answer{true, "null"});
    } else {
      answer(call, call_body(body, *values));
    }
  } catch (const prelude::FatalStop&) {
    call.respond.leave_unanswered();
  }
}

// A coroutine of its own (not a capturing lambda), so the frame owns what it uses.
template <class R, class... A>
asio::awaitable<void> run_async_wrapper(const CommandSpec& spec, asio::awaitable<R> (*body)(A...),
                                        CommandCall call) {
  auto values = read_params<A...>(spec, call, std::index_sequence_for<A...>{});
  if (!values) co_return;
  log_entry<A...>(spec, *values, std::index_sequence_for<A...>{});
  // A body stopped on the fatal path leaves its call unanswered.
  try {
    if constexpr (std::is_void_v<R>) {
      co_await call_body(body, *values);
      call.respond(Answer{true, "null"});
    } else if constexpr (std::is_same_v<R, NoAnswer>) {
      call.respond.leave_unanswered();
      co_await call_body(body, *values);
    } else {
      answer(call, co_await call_body(body, *values));
    }
  } catch (const prelude::FatalStop&) {
    call.respond.leave_unanswered();
  }
}

// The command's row, when the body fits it: call kind, parameters and result.
template <class R, class... A>
const CommandSpec& checked_spec(std::string_view name, CallKind call) {
  const CommandSpec& spec = spec_of(name);
  if (spec.call != call || !params_match<A...>(spec) || !result_matches<R>(spec)) binding_mismatch(name);
  return spec;
}

}  // namespace detail

// A synchronous command: R body(A...). A body that does not fit its row is a
// program fault and ends the process when the binding is made.
template <class R, class... A>
Binding bind_sync(std::string_view name, R (*body)(A...)) {
  const CommandSpec& spec = detail::checked_spec<R, A...>(name, CallKind::Sync);
  Binding binding;
  binding.spec = &spec;
  binding.run_sync = [&spec, body](CommandCall call) { detail::run_sync_wrapper(spec, body, std::move(call)); };
  return binding;
}

// An asynchronous command: asio::awaitable<R> body(A...), run as a task.
template <class R, class... A>
Binding bind_async(std::string_view name, asio::awaitable<R> (*body)(A...)) {
  const CommandSpec& spec = detail::checked_spec<R, A...>(name, CallKind::Async);
  Binding binding;
  binding.spec = &spec;
  binding.run_async = [&spec, body](CommandCall call) {
    return detail::run_async_wrapper(spec, body, std::move(call));
  };
  return binding;
}

}  // namespace tessaron::command
