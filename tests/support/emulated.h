#pragma once
// The arm64 suite runs under an emulator (qemu, scripts/arm64.sh), ten to twenty times
// slower than a native run. The few tests that wait on real time stretch their waits by
// kEmulatorSlowdown, and sweeps over many whole runs take a sample there. The tests that
// start the game as a program of its own skip there: an arm64 program cannot start
// another one without the emulator in front of it.
namespace vt::test {

#ifdef VT_EMULATED_TESTS
constexpr int kEmulatorSlowdown = 20;
constexpr bool kEmulated = true;  // a program the tests start would not run: skip those
#else
constexpr int kEmulatorSlowdown = 1;
constexpr bool kEmulated = false;
#endif

}  // namespace vt::test
