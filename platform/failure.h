#pragma once

namespace tambrix {

// A run-time failure of the program. Thrown where an operation fails; caught only by the pop-up's
// editor loop, which hands it to HandleFailure.
struct Failure {
  int code;
};

}  // namespace tambrix
