#pragma once
// The game's component types and its game-wide values (the console's `static`),
// registered once when a run starts, after the platform modules' types.
void register_game_types();
