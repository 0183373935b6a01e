#pragma once
namespace quill {
struct DongleConfig {};
}  // namespace quill
