#pragma once
// The bytes the Win32 host and the shim DLL compare, as lower-case hex.

#include <cstddef>
#include <cstdio>
#include <string>

/// data's size bytes, two hex digits each.
inline std::string hexOf(const void* data, std::size_t size) {
  std::string out;
  char digits[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(data)[i]);
    out += digits;
  }
  return out;
}
