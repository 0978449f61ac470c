// COM library start-up and shutdown for the calling thread.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

// Initialises COM for the thread: S_OK the first time, S_FALSE when it already
// was (each success must be balanced by CoUninitialize).
HRESULT CoInitialize(void* reserved);
// Balances one successful CoInitialize; the last one shuts COM down for the thread.
void CoUninitialize();

namespace ext {
// How many successful CoInitialize calls of this thread CoUninitialize has not
// balanced yet: 0 when COM is down. Lets start-up and shutdown order be checked.
int CoInitializeDepth();
}  // namespace ext
