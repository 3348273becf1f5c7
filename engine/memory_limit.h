#pragma once

namespace stampwright {

// Lets this process's address space grow by at most `bytes` beyond what it holds now, so that
// a decoder fed a hostile file fails an allocation instead of swallowing the machine's memory.
// Meant for a forked worker: only a process's first call sets the limit, so that one serving
// file after file keeps the limit it started with however often it is called. Does nothing in
// sanitized builds (their shadow memory needs terabytes of address space) or where the address
// space cannot be read.
void LimitMemoryGrowth(unsigned long long bytes);

} // namespace stampwright
