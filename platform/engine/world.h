#pragma once
// The world: every object of the loaded scene and of the persistent root, the frame
// loop, time, scenes and templates. One world runs at a time; World::current() is it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/clock.h"
#include "platform/engine/gui.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/scheduler.h"

namespace vt {

struct SceneDesc;
class TemplateCache;

// Engine services that take part in the frame (physics, ad reports, audio).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Start of each frame, after the clocks: reports from services arrive here.
    virtual void frame_begin(double /*real_dt*/) {}
    // One fixed step of scaled time, after the components' physics-step calls.
    virtual void physics_step(double /*dt*/) {}
    // Before objects are torn down by a scene change.
    virtual void scene_unloading() {}
    // A component whose class overrides on_collision_begin was attached to `o`.
    virtual void contact_listener_added(Object& /*o*/) {}
};

// Progress of an asynchronous scene load: 0 to 0.9 while the file is read on a
// worker thread, done once the main thread has created the objects.
class AsyncLoad {
public:
    float progress() const { return progress_.load(); }
    bool done() const { return done_.load(); }
    const std::string& scene() const { return scene_; }

private:
    friend class World;
    std::string scene_;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> parsed_{false};
    std::atomic<bool> failed_{false};
    bool activate_ = false;
    std::shared_ptr<SceneDesc> desc_;
    std::thread worker_;
};

class World {
public:
    // `templates`: a template cache to share with other worlds on the same content that
    // does not change while they run (a fuzzer's fresh world per input); null: its own.
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>(), std::string content_dir = "",
                   std::shared_ptr<TemplateCache> templates = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* current_ptr();

    // --- time
    const TimeState& time() const { return time_; }
    float time_scale() const { return static_cast<float>(time_.scale); }
    void set_time_scale(float s) { time_.scale = s < 0 ? 0 : s; }
    Clock& clock() { return *clock_; }

    // --- objects
    Object* create_object(const std::string& name, Object* parent = nullptr);
    // A copy of a template at a position and rotation, as a root of the scene;
    // nullptr (and an error line) when the template is missing or invalid.
    Object* instantiate(const std::string& template_name, const Vec3& pos, const Quat& rot);
    // Takes effect at the end of the frame.
    void destroy(Object* o);
    void destroy(Component* c);
    // Moves the object's root to the persistent root, which scene loads keep.
    void keep_across_loads(Object* o);

    Object* find_with_tag(const std::string& tag) const;  // active objects only
    std::vector<Object*> find_all_with_tag(const std::string& tag) const;
    // "Root/Child/Leaf", inactive objects included.
    Object* find_path(const std::string& path) const;
    template <class T>
    T* find_component(bool include_inactive = false) const {
        return find_component_if<T>([](T&) { return true; }, include_inactive);
    }
    // The first component of type T, in the order of find_components, for which `pred`
    // holds; allocates nothing.
    template <class T, class P>
    T* find_component_if(P&& pred, bool include_inactive = false) const {
        for (auto* list : {&roots_, &persistent_})
            for (auto& r : *list)
                if (T* t = r->template find_in_children<T>(pred, include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (Object* r : roots()) {
            auto v = r->get_components_in_children<T>(include_inactive);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    // Scene roots first, then persistent ones, in creation order.
    std::vector<Object*> roots() const;
    // The same, without a list: f(Object&) on each.
    template <class F>
    void for_each_root(F&& f) const {
        for (auto* list : {&roots_, &persistent_})
            for (auto& r : *list) f(*r);
    }
    // Live components in scene order (the per-frame list), for tools.
    const std::vector<Component*>& components() const { return live_; }
    // Live components, then those attached since the last frame began, in order.
    std::vector<Component*> all_components() const;
    // Scene switches so far; tools compare it to tell a reload from no load.
    long scene_loads() const { return scene_loads_; }
    // Changes whenever a component starts or stops being active and enabled, an object
    // moves in the tree or changes its tag: what a search by activity (the main camera,
    // the audio listener) depends on, so ActivityLookup keeps its answer while it stands.
    std::uint64_t activity_version() const { return activity_version_; }
    void activity_changed() { ++activity_version_; }

    // --- scenes and content
    // The content this run reads (a folder or a pack), and the one reader of it.
    const std::string& content_dir() const { return content_dir_; }
    const Assets& assets() const { return *assets_; }
    std::shared_ptr<const Assets> shared_assets() const { return assets_; }
    const std::string& active_scene() const { return active_scene_; }
    // Replaces the scene at the end of the frame.
    void load_scene(const std::string& name);
    std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name);
    // Loads right now, outside a frame (boot and tests). False when refused.
    bool load_scene_now(const std::string& name);
    bool template_exists(const std::string& name);

    // --- frame
    void frame();
    void run_frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void add_system(WorldSystem* s) { systems_.push_back(s); }
    void remove_system(WorldSystem* s);
    // The service of type T (a default-constructible WorldSystem), made on first use;
    // this world owns it, runs it in its frames and destroys it last, so per-run
    // state (UI selection, audio voices) cannot leak into the next world.
    template <class T>
    T& service() {
        // Services are asked for many times a frame: the exact type first, without a cast.
        for (auto& s : services_)
            if (WorldSystem& one = *s; typeid(one) == typeid(T)) return static_cast<T&>(one);
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        services_.push_back(std::make_unique<T>());
        add_system(services_.back().get());
        return static_cast<T&>(*services_.back());
    }
    Input& input() { return input_; }
    ImmediateGui& gui() { return *gui_; }
    void set_gui(ImmediateGui* g) { gui_ = g ? g : &null_gui_; }
    NullGui& null_gui() { return null_gui_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- used by objects and components
    void component_attached(Component& c);
    void component_enabled(Component& c);
    // Runs a hook, catching and logging what it throws.
    template <class F>
    void safe_call(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            log_hook_error(c, hook, e.what());
        } catch (...) {
            log_hook_error(c, hook, "unknown exception");
        }
    }
    void log_hook_error(const Component& c, const char* hook, const char* what);
    // Builds objects from a checked description under `parent` (nullptr: scene roots).
    std::vector<Object*> build(const SceneDesc& desc, Object* parent, bool persistent, const Vec3* root_pos,
                               const Quat* root_rot);

private:
    friend class Object;
    void end_of_frame();
    void teardown(Object* o);
    void teardown(Component* c);
    void release(std::unique_ptr<Object> o);
    void destroy_now(Object* o);
    void switch_scene(const std::string& name, const SceneDesc& desc);
    std::shared_ptr<SceneDesc> read_scene(const std::string& name, std::atomic<float>* progress);
    // Destroyed components leave the live lists.
    void drop_destroyed();
    void drop(Component* c);
    template <class F>
    void each_in(const std::vector<Component*>& list, F&& f);

    std::unique_ptr<Clock> clock_;
    std::string content_dir_;
    std::shared_ptr<const Assets> assets_;
    TimeState time_;
    double physics_acc_ = 0;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::unique_ptr<Object>> persistent_;
    std::vector<Component*> live_;
    std::vector<Component*> pending_live_;
    // The live components whose class overrides a pass's hook, in the order of live_:
    // what each pass of the frame walks, so a hook nobody overrides costs nothing.
    enum Pass { kPassPhysicsStep, kPassFrame, kPassAfterFrame, kPassGui, kPassCount };
    static constexpr HookBit kPassHook[kPassCount] = {kHookPhysicsStep, kHookFrame, kHookAfterFrame, kHookGui};
    std::vector<Component*> passes_[kPassCount];
    std::vector<Handle<Component>> needs_start_;
    std::vector<Handle<Object>> destroy_queue_;
    std::vector<Handle<Component>> destroy_components_;
    std::string active_scene_;
    std::string pending_scene_;
    std::shared_ptr<AsyncLoad> async_;
    std::shared_ptr<TemplateCache> templates_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::unique_ptr<WorldSystem>> services_;
    Scheduler scheduler_;
    Input input_;
    NullGui null_gui_;
    ImmediateGui* gui_ = &null_gui_;
    bool in_frame_ = false;
    long scene_loads_ = 0;
    std::uint64_t activity_version_ = 1;  // ActivityLookup keeps 0 for "never searched"
    World* previous_ = nullptr;
};

// The answer of a search by activity, kept while the world's activity_version stands,
// so that a lookup made per frame or per shot walks the scene only after a change.
// Derive a service from it (World::service) to keep one per run.
template <class T>
class ActivityLookup : public WorldSystem {
public:
    template <class Search>
    T* get(const World& w, Search&& search) {
        if (version_ != w.activity_version()) {
            found_ = Handle<T>(search());
            version_ = w.activity_version();
        }
        return found_.get();
    }

private:
    std::uint64_t version_ = 0;
    Handle<T> found_;
};

}  // namespace vt
