/*
 * Performs one blocking GET through a curl easy handle and collects status, reason and body in a
 * Transfer that both callbacks share. curl calls them from inside curl_easy_perform, so the
 * Transfer can live on https_get's stack. An HTTP error status comes back as a normal response;
 * transport failures and an exceeded size cap become errors. fetch runs the same function on the
 * blocking pool for coroutines.
 */
#include "app/updater/https_client.hpp"

#include <mutex>

#include <curl/curl.h>

#include "prelude/runtime.hpp"

namespace tessaron::app::updater {
namespace {

struct Transfer {
  std::size_t cap = 0;
  // Set by on_body because curl itself reports its refusal only as a general write error.
  bool over_cap = false;
  HttpsResponse response;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  // A body of exactly cap bytes still fits. With a cap of 10 and 8 bytes held, a chunk of 3 is
  // refused whole.
  if (transfer->response.body.size() + bytes > transfer->cap) {
    transfer->over_cap = true;
    return 0;  // ends the transfer
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found").
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    auto first = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the second space is at index 12, which leaves "Not Found".
    auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    transfer->response.reason = second == std::string_view::npos ? "" : std::string(line.substr(second + 1));
  }
  // Any other count would make curl abort the transfer.
  return size * count;
}

}  // namespace

prelude::Result<HttpsResponse> https_get(const HttpsRequest& request) {
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CURL* curl = curl_easy_init();
  if (curl == nullptr) return prelude::make_error("cannot create an HTTP client");
  Transfer transfer;
  transfer.cap = request.max_body_bytes;
  std::string accept = "Accept: " + request.accept;
  // curl does not copy this list, so it is freed only after the transfer.
  curl_slist* headers = curl_slist_append(nullptr, accept.c_str());
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (request.ca_file) curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file->c_str());
  // Lets curl refuse a body by its announced length; on_body enforces the cap on the bytes that
  // really arrive, announced or not.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);  // a stalled transfer ends after a minute
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  // Keeps curl's timeouts from using signals, which do not suit a call made on pool threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "tessaron-updater");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
    return prelude::make_error("the answer is larger than {} bytes", request.max_body_bytes);
  }
  if (code != CURLE_OK) {
    return prelude::make_error("{}", *error_text != '\0' ? error_text : curl_easy_strerror(code));
  }
  return std::move(transfer.response);
}

// The request is taken by value so that it stays in the coroutine frame while the lambda uses it
// by reference on another thread.
boost::asio::awaitable<prelude::Result<HttpsResponse>> fetch(HttpsRequest request) {
  // The pool hands back a default-constructed value on failure, hence the optional.
  auto response = co_await prelude::run_blocking([&] { return std::optional(https_get(request)); });
  co_return std::move(*response);
}

}  // namespace tessaron::app::updater
