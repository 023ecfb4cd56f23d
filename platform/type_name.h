// The readable name of a C++ type, for trace and log lines about errors.
#pragma once
#include <string>
#include <typeinfo>

namespace platform {

// The demangled name ("std::runtime_error"); the raw name when it cannot
// be demangled.
std::string ReadableTypeName(const std::type_info& t);

}  // namespace platform
