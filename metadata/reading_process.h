#pragma once

namespace stampwright {

// What a process forked to read files through the metadata libraries does first: reads in
// UTC, so that a count of seconds a library turns into calendar fields gives the camera's own
// fields, and caps its memory, so that a file that makes a library want more is given up on.
void PrepareReadingProcess();

} // namespace stampwright
