#pragma once
// Whether the file system the tests run on can hold FIFOs: the browser build's view of the disk
// under node cannot, so the tests that make one are skipped there.
namespace Engine::Testing {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHaveFifos = false;
#else
inline constexpr bool kHaveFifos = true;
#endif
inline constexpr const char* kNoFifos = "this file system cannot hold FIFOs";

}  // namespace Engine::Testing
