#pragma once

#include <cstddef>
#include <functional>

namespace stampwright {

// Calls work(0) to work(count - 1), independent of one another, spread over one thread per
// core, and returns when all are done: nothing runs on once it returns, so the process may
// fork again. The first exception a call threw is thrown here after every thread ended.
void OnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace stampwright
