#pragma once

namespace stampwright {

// Called first in a worker process that decodes a hostile file: lets the worker's address
// space grow by what one photo's decoding may take and no further, where the build allows.
void LimitWorkerMemory();

} // namespace stampwright
