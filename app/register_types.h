#pragma once
// Every component type and game-wide value of the program, registered module by module
// in the order the modules stand on each other. The host calls it as a run starts; a
// second call changes nothing.
namespace vt::app {
void register_all_types();
}  // namespace vt::app
