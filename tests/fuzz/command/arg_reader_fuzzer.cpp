// A command argument as a page may send it, read as each type that crosses the command
// boundary (alone or as a list): the first byte chooses the type, the rest is the JSON
// text. What is read is written as the core writes it and must read back as the same.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/mp11/algorithm.hpp>

#include "command/core/arg_reader.hpp"
#include "config_entity/json_write.hpp"
#include "ts_bindings/boundary_type_list.hpp"

namespace {

namespace mp = boost::mp11;
using namespace tessaron;

template <class Entry>
using TypeOf = typename Entry::type;
template <class T>
using ListOf = std::vector<T>;

using Types = mp::mp_transform<TypeOf, ts_bindings::BoundaryTypes>;
using Forms = mp::mp_append<Types, mp::mp_transform<ListOf, Types>>;

template <class T>
void read_and_read_back(const boost::json::value& value) {
  auto read = command::ArgReader<T>::read(value);
  if (!read) return;
  auto again = command::ArgReader<T>::read(boost::json::parse(config_entity::to_json(read.value())));
  if (!again || !(again.value() == read.value())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  boost::system::error_code ec;
  const boost::json::value value = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), ec);
  if (ec) return 0;
  mp::mp_with_index<mp::mp_size<Forms>::value>(data[0] % mp::mp_size<Forms>::value, [&](auto i) {
    read_and_read_back<mp::mp_at_c<Forms, i>>(value);
  });
  return 0;
}
