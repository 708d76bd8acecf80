#pragma once
// The arm64 suite runs under an emulator (qemu, scripts/arm64.sh), ten to twenty times
// slower than a native run. The few tests that wait on real time stretch their waits by
// kEmulatorSlowdown, and sweeps over many whole runs take a sample there.
namespace vt::test {

#ifdef VT_EMULATED_TESTS
constexpr int kEmulatorSlowdown = 20;
#else
constexpr int kEmulatorSlowdown = 1;
#endif

}  // namespace vt::test
