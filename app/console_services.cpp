// Console commands of the services the game runs on.
#include "app/console.h"

namespace vt::app {

void add_service_commands(Console&) {}

}  // namespace vt::app
