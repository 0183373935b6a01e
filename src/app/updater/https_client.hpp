#pragma once
// HTTPS GET with libcurl: https only (redirects too), certificates and host
// names verified, the body held in memory up to a size cap.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "prelude/result.hpp"

namespace tessaron::app::updater {

struct HttpsRequest {
  std::string url;
  std::string accept;
  std::size_t max_body_bytes = 0;
  std::optional<std::filesystem::path> ca_file;  // extra trust anchors; the system's otherwise
};

struct HttpsResponse {
  long status = 0;
  std::string reason;  // the status line's reason phrase, empty under HTTP/2
  std::string body;
};

// Blocking. Fails on transport errors only.
prelude::Result<HttpsResponse> https_get(const HttpsRequest& request);

// https_get on the blocking pool.
boost::asio::awaitable<prelude::Result<HttpsResponse>> fetch(HttpsRequest request);

}  // namespace tessaron::app::updater
