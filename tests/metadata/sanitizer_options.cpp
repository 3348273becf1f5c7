// MediaInfoLib 25.04 runs strstr over a block of a hostile DV file that holds no zero byte, and
// so reads past the block's end inside the library. The program reads movies in worker
// processes, where such a read costs that file at most; here the reader also runs in the test
// process, so the address sanitizer is told not to check strstr's arguments, which nothing of
// ours calls. Every other check stays on.
extern "C" const char* __asan_default_options() {
    return "intercept_strstr=0";
}
