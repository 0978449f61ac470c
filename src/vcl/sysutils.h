// The root class, the exception classes with the platform's messages, and
// overflow-checked integer arithmetic.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The root of every class of the component library and the program.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// The base of the program's errors; Message is what the error box shows.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// An integer computation that does not fit its type.
class EIntOverflow : public Exception {
 public:
  EIntOverflow() : Exception("Integer overflow") {}
};

// An allocation that could not be satisfied.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// A graphics object (a bitmap of the asked size) that the system cannot provide.
class EOutOfResources : public Exception {
 public:
  EOutOfResources() : Exception("Out of system resources") {}
};

// A malformed form description or a name in it that does not resolve.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// The message an error reaching the event boundary shows: the text of a
// component-library exception, "Out of memory" for a failed allocation, the
// description of any other standard exception.
std::string ExceptionMessage(const std::exception_ptr& error);

// Overflow-checked 32-bit arithmetic; EIntOverflow instead of wrapping.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedSub(std::int32_t a, std::int32_t b);
std::int32_t CheckedMul(std::int32_t a, std::int32_t b);
