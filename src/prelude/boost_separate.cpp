// Boost.Asio's and Boost.Beast's non-template code, compiled once for every program of the
// tree (BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION are set for
// every source) instead of inline in each source that includes them.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
