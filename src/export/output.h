// Where the writers' bytes go: a 64 KiB buffer handed on whenever it fills, so
// that an output of any size takes a small fixed amount of memory on its way to
// a file, standard output or a string. No Qt here.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace exporter {

class Output {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
  // The most room one call may ask for.
  static constexpr std::size_t kMaxRoom = std::size_t{4} << 10;

  Output();
  virtual ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Room for n more bytes (n <= kMaxRoom) at the returned pointer; the bytes
  // written there count once the end of them is handed to used().
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) flush();
    return at_;
  }
  void used(char* end) { at_ = end; }
  void put(char c) { *room(1) = c, ++at_; }
  // Bytes of any length.
  void append(std::string_view s);
  // Hands the buffered bytes on.
  void flush();

 protected:
  // Takes n bytes on, in order; called with the buffer full or at flush().
  virtual void deliver(const char* data, std::size_t n) = 0;

 private:
  std::unique_ptr<char[]> buffer_;
  char* at_;
  char* end_;
};

// Appends to a string; flush() (or the end of its life) hands the last bytes on.
class StringOutput : public Output {
 public:
  explicit StringOutput(std::string& out) : out_(out) {}
  ~StringOutput() override { flush(); }

 protected:
  void deliver(const char* data, std::size_t n) override { out_.append(data, n); }

 private:
  std::string& out_;
};

// A file replaced whole or not at all: the bytes go to a temporary file in the
// target's folder that finish() renames over the target, so that a failed or
// abandoned write never leaves a partial file, nor does a signal that ends the
// program meanwhile. The new file keeps the replaced one's permissions; a link
// (even a dangling one) leads to the file written. A device or a pipe (a FIFO),
// standard output and the process's own descriptors named as paths
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) are written in place
// as the bytes come. Implemented in atomic_file.cpp.
class FileOutput : public Output {
 public:
  FileOutput() = default;
  // Removes a temporary file that was never finished.
  ~FileOutput() override;

  // Opens the target; false with a message naming it and the system's reason.
  bool open(const std::string& target, std::string& error);
  // Writes to standard output (left open at the end).
  void openStandardOutput();
  // Writes the rest and, for a file, makes it the target; false with a message
  // when any write failed or the file cannot take its place.
  bool finish(std::string& error);
  // finish() in two steps, for outputs that are all replaced or none:
  // complete() writes the rest and closes the file (false with a message when
  // any write failed; the target is untouched), commit() then makes a completed
  // file the target (nothing to do for one written in place).
  bool complete(std::string& error);
  bool commit(std::string& error);

 protected:
  void deliver(const char* data, std::size_t n) override;

 private:
  std::string failure(int err) const;
  void discard();
  std::string target_;   // as given, for messages
  std::string path_;     // the file replaced (links resolved); empty when written in place
  std::string temp_;     // the temporary file; empty when written in place
  int fd_ = -1;
  int error_ = 0;        // the first write's failure
  int slot_ = -1;        // where a signal handler finds temp_; -1 when unguarded
  bool standardOutput_ = false;
};

}  // namespace exporter
