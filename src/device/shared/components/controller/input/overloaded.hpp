#pragma once
// One visitor from several lambdas, for std::visit over the input and service variants.
namespace tessaron::device::shared::components::controller::input {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;  // clang 16 deduces no aggregate by itself

}  // namespace tessaron::device::shared::components::controller::input
