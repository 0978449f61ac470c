// Resources compiled into the executable (form descriptions), found by name.
#pragma once

#include <cstddef>

#include "win32/module.h"
#include "win32/wintypes.h"

struct ResourceEntry;
using HRSRC = const ResourceEntry*;
constexpr const char* RT_RCDATA = "RCDATA";

// The resource of that name and type in the running executable (module null);
// null when there is none. Names compare without regard to case.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The resource's bytes; they live as long as the program.
const void* LockResource(HRSRC resource);

// Made by the generated source of each compiled-in resource, before main runs.
struct ResourceRegistration {
  ResourceRegistration(const char* name, const char* type, const BYTE* data, std::size_t size);
};
