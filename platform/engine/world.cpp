/*
 * Builds object trees from scene and template descriptions, steps them frame by frame and tears
 * them down again. The world owns its objects through two lists of roots, scene and persistent,
 * while the live, pending and pass lists hold raw component pointers, which must be removed before
 * an object is freed. A new component waits in the pending list until the next frame begins, and
 * destroy() and load_scene() requests wait until a frame ends. Teardown and freeing are therefore
 * separate steps: the last hooks run, then the lists are cleaned, then the memory goes.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/scene_file.h"

namespace vt {

namespace {
World* g_current = nullptr;
// Caps the catch-up after a long frame: with a fixed step of 0.02 s, at most 0.32 s of physics
// runs in one frame.
constexpr int kMaxPhysicsStepsPerFrame = 16;
}  // namespace

// The new world becomes the current one and remembers the one before it, so nested worlds must be
// destroyed in reverse order of creation for current() to stay right.
World::World(std::unique_ptr<Clock> clock, std::string content_dir, std::shared_ptr<TemplateCache> templates)
    : clock_(std::move(clock)), content_dir_(std::move(content_dir)), templates_(std::move(templates)) {
    // A cache shared by several worlds brings its reader with it.
    if (!templates_) templates_ = std::make_shared<TemplateCache>(std::make_shared<const Assets>(content_dir_));
    // Taken from the cache even when one was passed in, so that scenes and templates are read
    // through the same reader.
    assets_ = templates_->assets();
    previous_ = g_current;
    g_current = this;
}

// The worker is joined first because it reads through this world. All teardown hooks run while
// every root still exists, and g_current is put back only at the end, so hooks can still call
// current().
World::~World() {
    if (async_ && async_->worker_.joinable()) async_->worker_.join();
    scheduler_.clear();
    for (auto* list : {&roots_, &persistent_})
        for (auto& r : *list) teardown(r.get());
    // These lists hold raw pointers, so they are emptied before the objects they point to are
    // freed.
    live_.clear();
    pending_live_.clear();
    for (auto& p : passes_) p.clear();
    detail::destroy_in_order(roots_);
    detail::destroy_in_order(persistent_);
    g_current = previous_;
}

// Returns a reference, so there is no way to report that no world exists other than to abort;
// current_ptr() returns null in that case.
World& World::current() {
    if (!g_current) {
        std::fprintf(stderr, "vt::World::current(): no world is running\n");
        std::abort();
    }
    return *g_current;
}

World* World::current_ptr() { return g_current; }

void World::remove_system(WorldSystem* s) { std::erase(systems_, s); }

// The parent's child list, or the scene roots when parent is null, owns the object; the returned
// pointer is only borrowed. The active state is worked out last, once the object is linked to its
// parent.
Object* World::create_object(const std::string& name, Object* parent) {
    auto o = std::make_unique<Object>(*this, name);
    Object* raw = o.get();
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(o));
    else roots_.push_back(std::move(o));
    raw->refresh_active(parent ? parent->active_in_hierarchy_ : true);
    return raw;
}

void World::component_attached(Component& c) {
    // Not added to live_ directly: a hook may attach components in the middle of a pass, and the
    // pass lists must not grow then. frame() moves it over at its start.
    pending_live_.push_back(&c);
    if (c.overrides(kHookCollision))
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->contact_listener_added(*c.object_);
}

void World::component_enabled(Component& c) {
    // A component switched off and on again before its first frame can be queued twice; frame()
    // checks started_ again, so on_start still runs once.
    if (!c.started_) needs_start_.push_back(c.handle());
}

void World::log_hook_error(const Component& c, const char* hook, const char* what) {
    log_error("exception in ", c.type_name(), ".", hook, " at ", c.object_ ? c.object_->path() : "?", ": ", what);
}

std::vector<Component*> World::all_components() const {
    std::vector<Component*> v;
    v.reserve(live_.size() + pending_live_.size());
    // A component that was torn down can still be listed until drop_destroyed() runs, hence the
    // filter.
    for (Component* c : live_)
        if (!c->destroy_pending_) v.push_back(c);
    for (Component* c : pending_live_)
        if (!c->destroy_pending_) v.push_back(c);
    return v;
}

std::vector<Object*> World::roots() const {
    std::vector<Object*> v;
    v.reserve(roots_.size() + persistent_.size());
    for (auto& r : roots_) v.push_back(r.get());
    for (auto& r : persistent_) v.push_back(r.get());
    return v;
}

namespace {
// Walks depth first, parent before children. An inactive or destroyed object hides its whole
// subtree, and a match does not stop the descent unless first_only is set.
void find_tagged(Object* o, const std::string& tag, std::vector<Object*>& out, bool first_only) {
    if (!o->active_in_hierarchy() || o->destroyed()) return;
    if (o->tag() == tag) {
        out.push_back(o);
        if (first_only) return;
    }
    for (std::size_t i = 0; i < o->child_count(); ++i) {
        find_tagged(o->child(i), tag, out, first_only);
        if (first_only && !out.empty()) return;
    }
}
}  // namespace

Object* World::find_with_tag(const std::string& tag) const {
    std::vector<Object*> out;
    for (Object* r : roots()) {
        find_tagged(r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<Object*> World::find_all_with_tag(const std::string& tag) const {
    std::vector<Object*> out;
    for (Object* r : roots()) find_tagged(r, tag, out, false);
    return out;
}

// For "A/B/C" the roots named "A" are each asked for "B/C". Several roots may share a name, so a
// failed search under one goes on to the next.
Object* World::find_path(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Object* r : roots()) {
        if (r->name() != first || r->destroyed()) continue;
        if (slash == std::string::npos) return r;
        if (Object* o = r->find_path(path.substr(slash + 1)); o && o != r) return o;
    }
    return nullptr;
}

void World::keep_across_loads(Object* o) {
    // Only roots can change lists, so asking for a child moves the whole tree it belongs to.
    // Ownership moves but the object's address does not, so pointers to it stay valid.
    if (!o) return;
    while (o->parent_) o = o->parent_;
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& u) { return u.get() == o; });
    if (it == roots_.end()) return;  // already persistent
    persistent_.push_back(std::move(*it));
    roots_.erase(it);
    activity_changed();  // the scene order changed
}

void World::destroy(Object* o) {
    // Queued as a handle because an earlier entry, such as its parent, may free the object first;
    // end_of_frame() skips handles that come back null.
    if (o) destroy_queue_.push_back(o->handle());
}

void World::destroy(Component* c) {
    if (c) destroy_components_.push_back(c->handle());
}

void World::teardown(Object* o) {
    if (o->destroy_pending_) return;
    // Set before any hook runs, so that a nested teardown of the same object returns at once.
    o->destroy_pending_ = true;
    // Walked by index because a hook may attach a component and reallocate the list. The object's
    // own components get their last calls before those of its children, and nothing is freed here.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c->destroy_pending_) teardown(c);
    }
    o->active_in_hierarchy_ = false;
    for (auto& c : o->components_) c->active_ = false;
    activity_changed();
    for (std::size_t i = 0; i < o->children_.size(); ++i) teardown(o->children_[i].get());
}

// A component's last calls: its routines and delayed calls end, then on_disable (when
// it was enabled) and on_destroy (when it was created).
void World::teardown(Component* c) {
    scheduler_.cancel_all(*c);
    if (c->enable_called_) {
        // Cleared before the call, so a teardown entered again from on_disable does not call it a
        // second time.
        c->enable_called_ = false;
        safe_call(*c, "on_disable", [c] { c->on_disable(); });
    }
    c->destroy_pending_ = true;
    c->active_ = false;
    activity_changed();
    if (c->created_) safe_call(*c, "on_destroy", [c] { c->on_destroy(); });
}

void World::destroy_now(Object* o) {
    teardown(o);
    // Must come between teardown and freeing: it finds the dead components by their flag, which
    // can only be read while they exist.
    drop_destroyed();
    auto take_from = [&](std::vector<std::unique_ptr<Object>>& v) {
        auto it = std::find_if(v.begin(), v.end(), [&](auto& u) { return u.get() == o; });
        if (it == v.end()) return false;
        std::unique_ptr<Object> dead = std::move(*it);
        v.erase(it);
        return true;  // `dead` goes here, after it left the tree
    };
    // A child is owned by its parent; a root is in either the scene list or the persistent one.
    if (o->parent_) take_from(o->parent_->children_);
    else if (!take_from(roots_)) take_from(persistent_);
}

void World::end_of_frame() {
    // Destruction hooks may queue more: run until the queues are empty.
    while (!destroy_queue_.empty() || !destroy_components_.empty()) {
        // Taken out of the member first, since the hooks run below may push to the queue while
        // this batch is being walked. New entries are handled by the next round of the outer loop.
        auto objs = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (auto& h : objs)
            if (Object* o = h.get()) destroy_now(o);
        auto comps = std::move(destroy_components_);
        destroy_components_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            teardown(c);
            drop(c);
            auto& v = c->object_->components_;
            auto it = std::find_if(v.begin(), v.end(), [&](auto& u) { return u.get() == c; });
            if (it != v.end()) {
                std::unique_ptr<Component> dead = std::move(*it);
                v.erase(it);
            }
        }
    }
    if (async_ && async_->activate_) {
        // The local copy keeps the load alive while async_ is emptied before the switch, so a load
        // started by a hook during the switch is not wiped out afterwards.
        auto op = async_;
        async_.reset();
        switch_scene(op->scene_, *op->desc_);
        op->done_ = true;
    }
    // Comes after the asynchronous switch, so if both are due in one frame the scene named by
    // load_scene() is the one that remains.
    if (!pending_scene_.empty()) {
        std::string name = std::move(pending_scene_);
        // Emptied before the switch, so a load_scene() call made by a hook during it is kept for
        // the next frame's end.
        pending_scene_.clear();
        if (auto desc = read_scene(name, nullptr)) switch_scene(name, *desc);
    }
}

// Replaces roots_ only; persistent roots are untouched. The description is already read by now, so
// a scene that fails to load never costs the current one.
void World::switch_scene(const std::string& name, const SceneDesc& desc) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->scene_unloading();
    for (auto& r : roots_) teardown(r.get());
    drop_destroyed();
    // The list is detached before its objects are freed, so roots_ is empty rather than half
    // destroyed while their destructors run.
    auto old = std::move(roots_);
    roots_.clear();
    detail::destroy_in_order(old);
    active_scene_ = name;
    ++scene_loads_;
    build(desc, nullptr, false, nullptr, nullptr);
}

// Also runs on the worker thread of load_scene_async(), so it must not touch state that the frame
// changes. The name is checked before it becomes part of a path: "level1" gives
// "scenes/level1.json". Failure is logged and returned as null.
std::shared_ptr<SceneDesc> World::read_scene(const std::string& name, std::atomic<float>* progress) {
    if (!valid_asset_name(name)) {
        log_error("scene \"", name, "\": not a valid scene name");
        return nullptr;
    }
    std::string error;
    auto desc = read_scene_file(*assets_, "scenes/" + name + ".json", *templates_, error, progress);
    if (!desc) log_error(error);
    return desc;
}

// Holds one name: a second call in the same frame replaces the first.
void World::load_scene(const std::string& name) { pending_scene_ = name; }

bool World::load_scene_now(const std::string& name) {
    auto desc = read_scene(name, nullptr);
    if (!desc) return false;
    switch_scene(name, *desc);
    return true;
}

std::shared_ptr<AsyncLoad> World::load_scene_async(const std::string& name) {
    // Replacing a load whose thread is still joinable could destroy that thread object and end the
    // process. The replaced load is abandoned, so if it had not switched scenes yet, its done()
    // stays false.
    if (async_ && async_->worker_.joinable()) async_->worker_.join();
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    async_ = op;
    AsyncLoad* raw = op.get();
    op->worker_ = std::thread([this, raw, name] {
        raw->desc_ = read_scene(name, &raw->progress_);
        // Set after desc_ is stored: the main thread reads desc_ only once it has seen this flag,
        // so the flag is what hands the description over.
        if (raw->desc_) raw->parsed_ = true;
        else raw->failed_ = true;
    });
    return op;
}

bool World::template_exists(const std::string& name) { return templates_->exists(name); }

// The given position and rotation replace those of every root in the template, while scale stays
// as described. The objects join the scene roots, so the next scene switch destroys them, and only
// the first root is returned.
Object* World::instantiate(const std::string& template_name, const Vec3& pos, const Quat& rot) {
    std::string error;
    auto desc = templates_->get(template_name, error);
    if (!desc) {
        log_error("instantiate: ", error);
        return nullptr;
    }
    auto made = build(*desc, nullptr, false, &pos, &rot);
    return made.empty() ? nullptr : made.front();
}

namespace {
struct IndexContext : ApplyContext {
    // Held by reference, so the list must outlive the context. An index outside it, such as -1,
    // resolves to null.
    const std::vector<Object*>& made;
    explicit IndexContext(const std::vector<Object*>& m) : made(m) {}
    Object* object_at(int index) const override {
        return index >= 0 && static_cast<std::size_t>(index) < made.size() ? made[static_cast<std::size_t>(index)] : nullptr;
    }
};
}  // namespace

// Works in two passes: the first creates all objects and components, the second applies the
// fields. A field of object 0 may refer to object 5 by index, which exists only after the first
// pass.
std::vector<Object*> World::build(const SceneDesc& desc, Object* parent, bool persistent, const Vec3* pos,
                                  const Quat* rot) {
    std::vector<Object*> made(desc.objects.size(), nullptr);
    std::vector<Object*> roots;
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& od = desc.objects[i];
        auto o = std::make_unique<Object>(*this, od.name);
        Object* raw = o.get();
        raw->constructing_ = true;
        raw->tag_ = od.tag;
        raw->layer_ = od.layer;
        raw->active_self_ = od.active;
        raw->transform_.set_local_position(od.position);
        raw->transform_.set_local_euler(od.euler);
        raw->transform_.set_local_scale(od.scale);
        // Parents must come before their children in the description, because the slot of a later
        // object is still null here. An index past the end makes at() throw.
        Object* p = od.parent >= 0 ? made.at(static_cast<std::size_t>(od.parent)) : parent;
        raw->parent_ = p;
        if (p) p->children_.push_back(std::move(o));
        else if (persistent) persistent_.push_back(std::move(o));
        else roots_.push_back(std::move(o));
        if (od.parent < 0) {
            roots.push_back(raw);
            if (pos) raw->transform_.set_local_position(*pos);
            if (rot) raw->transform_.set_local_rotation(*rot);
        }
        made[i] = raw;
        for (const ComponentDesc& cd : od.components) {
            auto c = cd.type->create();
            c->type_ = cd.type;
            c->enabled_ = cd.enabled;
            { Component& ref = *c; raw->attach(std::move(c), typeid(ref), cd.type->hooks); }
        }
    }
    IndexContext ctx(made);
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& od = desc.objects[i];
        for (std::size_t j = 0; j < od.components.size(); ++j) {
            // Pairs by position: component j of the description must be component j of the object,
            // which holds because attaching follows the same order.
            Component& c = *made[i]->components_[j];
            for (const auto& [field, value] : od.components[j].fields) {
                try {
                    field->apply(c, value, ctx);
                } catch (const std::exception& e) {
                    // A bad field is logged and skipped; the remaining fields and objects are
                    // still processed.
                    log_error(desc.file, ": object '", made[i]->path(), "', field '", field->name, "': ", e.what());
                }
            }
        }
    }
    // All objects leave construction before the first root is activated, so activation meets a
    // complete tree with its fields applied.
    for (Object* o : made) o->constructing_ = false;
    for (Object* r : roots) r->refresh_active(parent ? parent->active_in_hierarchy_ : true);
    return roots;
}

void World::drop_destroyed() {
    auto gone = [](Component* c) { return c->destroy_pending_; };
    std::erase_if(live_, gone);
    std::erase_if(pending_live_, gone);
    for (auto& p : passes_) std::erase_if(p, gone);
}

// Removes a single component, and looks only in the passes whose hook it overrides, the same test
// that put it there.
void World::drop(Component* c) {
    std::erase(live_, c);
    std::erase(pending_live_, c);
    for (int p = 0; p < kPassCount; ++p)
        if (c->overrides(kPassHook[p])) std::erase(passes_[p], c);
}

// The length is fixed on entry, but active_ is read just before each call, so a component switched
// off by an earlier one in the same pass is skipped.
template <class F>
void World::each_in(const std::vector<Component*>& list, F&& f) {
    // Indexed: the lists grow only at the start of a frame, never during a pass.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->active_) f(c);
    }
}

void World::frame() {
    in_frame_ = true;
    // 1. Clocks.
    double real = clock_->next_frame();
    time_.real_dt = real;
    // With a scale of 0.5, a real 0.02 s gives dt 0.01. At scale 0 game time stands still, but
    // frames and real_time go on.
    time_.dt = real * time_.scale;
    time_.time += time_.dt;
    time_.real_time += real;
    ++time_.frame;
    if (async_ && !async_->activate_) {
        // On the manual clock the parse is waited for, so that runs are repeatable.
        if (clock_->manual() && async_->worker_.joinable()) async_->worker_.join();
        if (async_->parsed_) {
            if (async_->worker_.joinable()) async_->worker_.join();
            async_->progress_ = 0.9f;
            // Only marks the load as ready; the switch happens in end_of_frame(), so this frame's
            // passes still run on the old scene.
            async_->activate_ = true;
        } else if (async_->failed_) {
            if (async_->worker_.joinable()) async_->worker_.join();
            async_.reset();  // the error is logged; the caller's bar stays where it was
        }
    }
    // A system may make a service (and so add a system) while it runs: walk by index.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frame_begin(real);

    // 2. Before-first-frame calls of components enabled since the last frame.
    live_.insert(live_.end(), pending_live_.begin(), pending_live_.end());
    // Each component is added to its passes in the order it joined live_, which keeps both orders
    // the same.
    for (Component* c : pending_live_) {
        c->live_ = true;
        for (int p = 0; p < kPassCount; ++p)
            if (c->overrides(kPassHook[p])) passes_[p].push_back(c);
    }
    pending_live_.clear();
    // Moved out so that components enabled by an on_start hook wait for the next frame instead of
    // changing the list being walked.
    auto starts = std::move(needs_start_);
    needs_start_.clear();
    for (auto& h : starts) {
        Component* c = h.get();
        // Rechecks everything, as the component may have been destroyed, started or switched off
        // since it was queued, even by an earlier on_start in this loop.
        if (!c || c->started_ || !c->live_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        safe_call(*c, "on_start", [c] { c->on_start(); });
    }

    // 3. Fixed physics steps of scaled time.
    physics_acc_ += time_.dt;
    int steps = 0;
    // With fixed_dt 0.02 and dt 0.05, two steps run and 0.01 is carried over; the next 0.05 makes
    // 0.06 and runs three. The 1e-9 lets a sum that rounding left just below a full step still
    // count.
    while (physics_acc_ + 1e-9 >= time_.fixed_dt && steps < kMaxPhysicsStepsPerFrame) {
        physics_acc_ -= time_.fixed_dt;
        ++steps;
        each_in(passes_[kPassPhysicsStep], [this](Component* c) { safe_call(*c, "on_physics_step", [c] { c->on_physics_step(); }); });
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(time_.fixed_dt);
    }
    // Drops the backlog, so one long frame does not slow the ones after it: at 0.02 per step, a 1
    // s frame runs 0.32 s and forgets the other 0.68 s.
    if (steps == kMaxPhysicsStepsPerFrame) physics_acc_ = 0;

    // 4. Per-frame calls.
    each_in(passes_[kPassFrame], [this](Component* c) { safe_call(*c, "on_frame", [c] { c->on_frame(); }); });
    // 5. Routines and delayed calls.
    scheduler_.tick(time_);
    // 6. After-frame calls.
    each_in(passes_[kPassAfterFrame], [this](Component* c) { safe_call(*c, "on_after_frame", [c] { c->on_after_frame(); }); });
    // 7. Immediate-mode UI pass.
    if (gui_ == &null_gui_) null_gui_.labels.clear();
    each_in(passes_[kPassGui], [this](Component* c) { safe_call(*c, "on_gui", [this, c] { c->on_gui(*gui_); }); });
    // 8. End of frame.
    end_of_frame();
    // Comes after every pass and the teardown hooks, so all of them see the same frame's input.
    input_.end_frame();
    scheduler_.purge();
    in_frame_ = false;
}

}  // namespace vt
