/*
 * Keeps one table of compiled-in resources, filled by registration objects and searched in order;
 * a handle is the address of the entry found, from which size and bytes are read.
 */
#include "win32/resource.h"

#include <strings.h>

#include <vector>

struct ResourceEntry {
  const char* name;
  const char* type;
  const BYTE* data;
  std::size_t size;
};

namespace {
// Built on first call, so registrations from other source files work in whatever order their
// statics initialise.
std::vector<ResourceEntry>& resources() {
  static std::vector<ResourceEntry> all;
  return all;
}
}  // namespace

ResourceRegistration::ResourceRegistration(const char* name, const char* type, const BYTE* data, std::size_t size) {
  resources().push_back(ResourceEntry{name, type, data, size});
}

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  if (module || !name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Among duplicates the first registered wins; the address returned holds only until another
  // registration grows the vector.
  for (const ResourceEntry& e : resources())
    if (strcasecmp(e.name, name) == 0 && strcasecmp(e.type, type) == 0) return &e;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC r) { return r ? static_cast<DWORD>(r->size) : 0; }

const void* LockResource(HRSRC r) { return r ? r->data : nullptr; }
