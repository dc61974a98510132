#pragma once
// The tool's own failures: bad input it refuses with a clear message, before anything is
// written.

#include <stdexcept>

namespace pxr::admin {

class AdminError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pxr::admin
