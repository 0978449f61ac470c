// The writers' buffer: bytes gathered in a fixed block and handed on whenever
// it fills. (FileOutput, which hands them to a file, is in atomic_file.cpp.)

#include "export/output.h"

#include <algorithm>
#include <cstring>

namespace exporter {

Output::Output() : buffer_(new char[kBufferBytes]), at_(buffer_.get()), end_(buffer_.get() + kBufferBytes) {}

Output::~Output() = default;

void Output::flush() {
  const std::size_t n = static_cast<std::size_t>(at_ - buffer_.get());
  at_ = buffer_.get();
  if (n > 0) deliver(buffer_.get(), n);
}

void Output::append(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(end_ - at_));
    std::memcpy(at_, s.data(), n);
    at_ += n;
    s.remove_prefix(n);
    if (at_ == end_) flush();
  }
}

}  // namespace exporter
