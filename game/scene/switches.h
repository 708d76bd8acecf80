#pragma once
// Small switches that act on their own object: a timed switch-off, a bound switch-off,
// a detacher, and the editor's position marker.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

// Each time it is enabled, switches its own object off `Time` scaled seconds later. A
// deactivation ends the wait, so re-enabling starts a fresh one.
class GameObjectOff : public vt::Component {
public:
    float Time = 1;  // scaled seconds

    void on_enable() override;

private:
    vt::Routine SwitchOff(float seconds);
};

// Switches its own object off when a control or an animation event calls _le().
class disableobject : public vt::Component {
public:
    void _le();
};

// Before its first frame, moves its object to the scene root, keeping where it stands,
// how it is turned and how large it looks.
class ParentNull : public vt::Component {
public:
    void on_start() override;
};

// A marker drawn by the editor's scene view only (a sphere of radius 0.5 in `col`); the
// running game draws nothing.
class DrawGizmo : public vt::Component {
public:
    vt::Color col;
};
