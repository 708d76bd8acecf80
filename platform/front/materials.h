#pragma once
// The surface materials live with the scene data the front end reads (the kit hears
// them too); this name stays for the front end's own files.
#include "platform/front_api/materials.h"
