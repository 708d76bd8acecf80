#pragma once
// The level's navigation mesh drawn over the frame (a debug view, toggled with F4):
// every edge of the mesh's surface as a thin line, projected through the main camera.
struct ImDrawList;

namespace vt::front {

// Draws in window pixels of `win_w` x `win_h`; nothing without a camera or a mesh.
// The triangle list is fetched again each call (a debug view, not a steady-state path).
void draw_nav_mesh(ImDrawList* dl, int win_w, int win_h);

}  // namespace vt::front
