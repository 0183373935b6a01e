#pragma once
// One visitor from several lambdas, for std::visit over the input and service variants.
namespace tessaron::device::shared::components::controller::input {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace tessaron::device::shared::components::controller::input
