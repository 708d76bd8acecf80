/*
 * Turns scene and template JSON into a flat, checked SceneDesc, or into a null result and one
 * error line. The text passes a NUL check, a nesting check and the parser; a Reader then flattens
 * the object tree, resolves component types and validates field values, in that order. A template
 * met on the way goes through TemplateCache::load, which starts another Reader on the template's
 * text and stores the result, so the two call each other recursively. The chain of template names
 * they share is what stops a cycle.
 */
#include "platform/engine/scene_file.h"


#include "platform/engine/reflect.h"

namespace vt {

using nlohmann::json;

// Walks the name part by part between slashes. "Menus/Main" passes with the parts "Menus" and
// "Main", while "a//b" fails on its empty part and "../x" on "..". Backslashes, colons and
// non-ASCII bytes fail the character test.
bool valid_asset_name(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char ch : part) {
            bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                      ch == '-' || ch == ' ' || ch == '.';
            if (!ok) return false;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

namespace {

// Refuses absurd nesting before the parser sees it, so no file can exhaust the stack.
bool depth_ok(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false, escape = false;
    for (char ch : text) {
        // Brackets inside a string are plain text, so {"a":"[["} has depth 1. The escape flag
        // keeps an escaped quote from ending the string, and it lasts one character, so a quote
        // after an escaped backslash does end it.
        if (in_string) {
            if (escape) escape = false;
            else if (ch == '\\') escape = true;
            else if (ch == '"') in_string = false;
            continue;
        }
        if (ch == '"') in_string = true;
        else if (ch == '[' || ch == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th is refused.
            if (++depth > limit) return false;
        } else if (ch == ']' || ch == '}') --depth;
    }
    return true;
}

// Reads one file, and is also the ValidateContext through which field validators can ask about
// paths, components and templates. One Reader serves one run(), since desc_ and pending_ fill up
// as it goes and are not reset.
class Reader : public ValidateContext {
public:
    Reader(std::string file, bool is_template, TemplateCache& cache, std::vector<std::string>& chain)
        : file_(std::move(file)), is_template_(is_template), cache_(cache), chain_(chain) {
        desc_ = std::make_shared<SceneDesc>();
        // Taken from file_, as the parameter has been moved from by now.
        desc_->file = file_;
    }

    // Works in three passes: flatten() lists the objects, the first loop below gives the pending
    // components their type and slot, and the second checks their fields. A field of the first
    // object may name the last one, or need a component on it, so checking fields while objects
    // are still being added would refuse good files.
    std::shared_ptr<SceneDesc> run(const json& root, std::string& error, std::atomic<float>* progress) {
        if (!root.is_object()) return refuse(error, "the file is not a JSON object");
        if (is_template_) {
            if (!root.contains("object") || !root["object"].is_object())
                return refuse(error, "a template file holds one \"object\"");
            if (!flatten(root["object"], -1, "object")) return refuse(error, error_);
        } else {
            if (!root.contains("objects") || !root["objects"].is_array())
                return refuse(error, "a scene file holds an \"objects\" array");
            for (std::size_t i = 0; i < root["objects"].size(); ++i)
                if (!flatten(root["objects"][i], -1, "objects[" + std::to_string(i) + "]")) return refuse(error, error_);
        }
        // Components copied from a template are not in pending_, because load() returned them
        // already checked and with their fields converted.
        for (auto& rec : pending_) {
            auto& od = desc_->objects[rec.object];
            ComponentDesc cd;
            const json& cj = rec.value;
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return refuse(error, at(rec.object) + ": a component needs a \"type\"");
            const std::string type_name = cj["type"].get<std::string>();
            cd.type = TypeRegistry::get().find(type_name);
            // A registered type without a create function cannot be made into a component, so it
            // is refused like an unknown one.
            if (!cd.type || !cd.type->create)
                return refuse(error, at(rec.object) + ": unknown component type " + type_name + unregistered_hint(cd.type));
            od.components.push_back(std::move(cd));
            // Components copied from a template come first: if the template's root has two, the
            // first one added by the instance gets slot 2.
            rec.slot = od.components.size() - 1;
        }
        std::size_t done = 0;
        for (auto& rec : pending_) {
            if (!check_component(rec)) return refuse(error, error_);
            // The divisor is one more than the count, which keeps the loop below 0.9. With four
            // components the last value stored here is 0.9 * 4 / 5 = 0.72.
            if (progress) progress->store(0.9f * static_cast<float>(++done) / static_cast<float>(pending_.size() + 1));
        }
        if (progress) progress->store(0.9f);
        return desc_;
    }

    // Goes down one name at a time, looking for an object whose parent is the one found so far,
    // and gives -1 once a part is empty or unmatched. In a scene the walk starts at -1, the parent
    // of the roots, so "" finds nothing; in a template it starts at object 0. Among siblings of
    // the same name, the first in the list wins.
    int resolve_path(const std::string& path) const override {
        int cur = -1;
        std::size_t start = 0;
        if (is_template_) {
            if (desc_->objects.empty()) return -1;
            cur = 0;
            if (path.empty()) return 0;
        }
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part.empty()) return -1;
            int found = -1;
            for (std::size_t i = 0; i < desc_->objects.size(); ++i) {
                if (desc_->objects[i].parent == cur && desc_->objects[i].name == part &&
                    (cur != -1 || !is_template_)) {
                    found = static_cast<int>(i);
                    break;
                }
            }
            if (found < 0) return -1;
            cur = found;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return cur;
    }

    bool object_has(int index, const std::string& type_name) const override {
        // Covers the -1 that resolve_path() gives for a path it cannot find.
        if (index < 0 || static_cast<std::size_t>(index) >= desc_->objects.size()) return false;
        for (auto& c : desc_->objects[static_cast<std::size_t>(index)].components)
            if (c.type && c.type->is_a(type_name)) return true;
        return false;
    }

    // A template named by a field is read and checked now, with the templates it names,
    // so that a scene whose enemies could never be made is refused when it loads, not
    // at the first spawn. One already being read above this file is checked there.
    bool check_template(const std::string& name, std::string& why) override {
        if (!cache_.exists(name)) {
            why = "no template named \"" + name + "\"";
            return false;
        }
        // While a template is read, chain_ ends with that template itself, so a field may name the
        // template it belongs to. Passing such a name on to load() would be reported as a cycle.
        for (const std::string& c : chain_)
            if (c == name) return true;
        std::string error;
        if (cache_.load(name, chain_, error)) return true;
        why = "template \"" + name + "\" is refused: " + error;
        return false;
    }

private:
    // A component as written in the file, kept for the later passes. It marks its place by object
    // index and slot rather than by pointer, because the vectors holding both still grow and may
    // move their elements.
    struct Pending {
        int object;
        json value;
        std::size_t slot = 0;
    };

    // Adds the file name that bad() leaves out, so helpers can describe a problem without knowing
    // which file they are in.
    std::shared_ptr<SceneDesc> refuse(std::string& error, const std::string& why) {
        error = file_ + ": " + why;
        return nullptr;
    }
    bool bad(const std::string& why) {
        error_ = why;
        return false;
    }

    // Climbs the parent links and puts each name in front, so "Label" under "Panel" under "Canvas"
    // gives "Canvas/Panel/Label". The loop ends because a parent has a lower index than its
    // children.
    std::string path_of(int index) const {
        std::string p;
        while (index >= 0) {
            const auto& o = desc_->objects[static_cast<std::size_t>(index)];
            p = p.empty() ? o.name : o.name + "/" + p;
            index = o.parent;
        }
        return p;
    }
    std::string at(int index) const { return "object '" + path_of(index) + "'"; }

    static bool vec3(const json& v, Vec3& out) {
        if (!v.is_array() || v.size() != 3) return false;
        // The elements are tested before out is written, so a refused array leaves the target
        // unchanged.
        for (auto& e : v)
            if (!json_fits_float(e)) return false;
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

    // Applies name, tag, layer, active and transform keys of `node` to `od`.
    bool read_common(const json& node, ObjectDesc& od, const std::string& where) {
        // A missing key leaves od as it was: the ObjectDesc default for a plain object, the
        // template's value for an instance. The same holds inside "transform", where giving just
        // "position" keeps rotation and scale.
        if (node.contains("name")) {
            // A slash would be taken as a separator by resolve_path(), and an empty name could not
            // be reached by a path. The type test comes first because get<std::string>() throws on
            // a number.
            if (!node["name"].is_string() || node["name"].get<std::string>().empty() ||
                node["name"].get<std::string>().find('/') != std::string::npos)
                return bad(where + ": \"name\" is a non-empty text without '/'");
            od.name = node["name"].get<std::string>();
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) return bad(where + ": \"tag\" is a text");
            od.tag = node["tag"].get<std::string>();
        }
        if (node.contains("layer")) {
            if (!json_fits_int(node["layer"]) || node["layer"].get<int>() < 0 || node["layer"].get<int>() > 31)
                return bad(where + ": \"layer\" is an integer from 0 to 31");
            od.layer = node["layer"].get<int>();
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) return bad(where + ": \"active\" is true or false");
            od.active = node["active"].get<bool>();
        }
        if (node.contains("transform")) {
            const json& t = node["transform"];
            if (!t.is_object()) return bad(where + ": \"transform\" is an object");
            for (auto& [k, v] : t.items()) {
                Vec3* target = k == "position" ? &od.position : k == "rotation" ? &od.euler : k == "scale" ? &od.scale : nullptr;
                if (!target) return bad(where + ": unknown transform key \"" + k + "\"");
                if (!vec3(v, *target))
                    return bad(where + ": transform \"" + k + "\" is an array of 3 numbers that fit a float");
            }
        }
        return true;
    }

    // Appends the node and then its children, so parents stand before their descendants. parent is
    // -1 for a root, otherwise an index already in desc_->objects. Failure leaves a partly filled
    // list, which run() discards by returning null.
    bool flatten(const json& node, int parent, const std::string& where_in_file) {
        if (!node.is_object()) return bad(where_in_file + ": an object entry is a JSON object");
        // Messages give the object's path where the entry has a text name, and otherwise its
        // position, such as "object 'Canvas'.children[0]".
        std::string where = node.contains("name") && node["name"].is_string()
                                ? "object '" + (parent >= 0 ? path_of(parent) + "/" : std::string()) +
                                      node["name"].get<std::string>() + "'"
                                : where_in_file;
        static const char* known[] = {"name", "tag", "layer", "active", "transform", "components", "children", "template"};
        // Refusing unknown keys means that a misspelt one is reported instead of silently leaving
        // a default in place.
        for (auto& [k, v] : node.items()) {
            bool ok = false;
            for (const char* kn : known) ok = ok || k == kn;
            if (!ok) return bad(where + ": unknown key \"" + k + "\"");
        }
        int index;
        if (node.contains("template")) {
            if (!node["template"].is_string()) return bad(where + ": \"template\" is a template name");
            std::string name = node["template"].get<std::string>();
            std::string err;
            auto tpl = cache_.load(name, chain_, err);
            if (!tpl) return bad(where + ": " + err);
            if (!room_for(tpl->objects.size(), where)) return false;
            // The template's indices start at 0 and have to move to where its copy lands. With 5
            // objects already listed, its root becomes object 5, and a child whose parent was 0
            // becomes object 6 with parent 5.
            int offset = static_cast<int>(desc_->objects.size());
            for (const ObjectDesc& src : tpl->objects) {
                // The cached description is shared with other users of the template, so the
                // changes go to a copy.
                ObjectDesc od = src;
                od.parent = src.parent < 0 ? parent : src.parent + offset;
                // References in the template's fields are indices into its own list, so they move
                // by the same offset. Fields without a shift function keep their value.
                for (auto& c : od.components)
                    for (auto& [f, v] : c.fields)
                        if (f->shift) f->shift(v, offset);
                desc_->objects.push_back(std::move(od));
            }
            // A template's root is its object 0, so the copy of it sits at offset. Overrides,
            // added components and extra children of the instance go to that object.
            index = offset;
            if (!read_common(node, desc_->objects[static_cast<std::size_t>(index)], where)) return false;
        } else {
            if (!node.contains("name")) return bad(where + ": an object needs a \"name\"");
            if (!room_for(1, where)) return false;
            ObjectDesc od;
            od.parent = parent;
            if (!read_common(node, od, where)) return false;
            desc_->objects.push_back(std::move(od));
            index = static_cast<int>(desc_->objects.size()) - 1;
        }
        if (node.contains("components")) {
            if (!node["components"].is_array()) return bad(where + ": \"components\" is an array");
            // Set aside with its object index, as the types and fields are looked at once the
            // whole tree is flat.
            for (auto& c : node["components"]) pending_.push_back({index, c});
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) return bad(where + ": \"children\" is an array");
            // The index is passed on rather than a reference, since the nested calls append to the
            // object list and may move it.
            for (std::size_t i = 0; i < node["children"].size(); ++i)
                if (!flatten(node["children"][i], index, where + ".children[" + std::to_string(i) + "]")) return false;
        }
        return true;
    }

    // Templates nest: ten of ten copies each would be 10^10 objects. The count is
    // checked before any copy is made, so a refused file costs no more than the limit.
    bool room_for(std::size_t more, const std::string& where) {
        // Comparing more with the limit first keeps the unsigned subtraction from wrapping below
        // zero. With 99999 objects listed, one more passes and two are refused.
        if (more <= kMaxSceneObjects && desc_->objects.size() <= kMaxSceneObjects - more) return true;
        return bad(where + ": expands to more than " + std::to_string(kMaxSceneObjects) +
                   " objects (the most one scene or template may hold)");
    }

    // Needs the type and slot set by the first loop of run(). The reference cd stays valid
    // throughout, because no objects or components are added to this description any more.
    bool check_component(Pending& rec) {
        ComponentDesc& cd = desc_->objects[static_cast<std::size_t>(rec.object)].components[rec.slot];
        std::string where = at(rec.object) + ", component " + cd.type->name;
        for (auto& [k, v] : rec.value.items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return bad(where + ": \"enabled\" is true or false");
                cd.enabled = v.get<bool>();
                continue;
            }
            if (k != "fields") return bad(where + ": unknown key \"" + k + "\"");
            if (!v.is_object()) return bad(where + ": \"fields\" is an object");
            for (auto& [fname, fval] : v.items()) {
                const FieldInfo* f = cd.type->field(fname);
                if (!f) return bad(where + ", field '" + fname + "': " + cd.type->name + " has no such field");
                // Validation works on a copy and may rewrite it, as when an object path becomes an
                // index. The rewritten value is what gets stored.
                json value = fval;
                // The validator's reason arrives in error, inherited from ValidateContext, while
                // error_ is the finished message. Clearing it drops text left by an earlier field.
                error.clear();
                if (!f->validate(value, *this)) return bad(where + ", field '" + fname + "': " + error);
                cd.fields.emplace_back(f, std::move(value));
            }
        }
        return true;
    }

    std::string file_;
    bool is_template_;
    TemplateCache& cache_;
    std::vector<std::string>& chain_;
    std::shared_ptr<SceneDesc> desc_;
    std::vector<Pending> pending_;
    std::string error_;
};

// Shared by scenes and templates. chain is passed by reference so that nested loads see the same
// list, and progress may be null, as it is for templates.
std::shared_ptr<SceneDesc> read_text(const std::string& file, const std::string& text, bool is_template,
                                     TemplateCache& cache, std::vector<std::string>& chain, std::string& error,
                                     std::atomic<float>* progress) {
    // The parser would stop at a NUL and ignore what follows.
    if (text.find('\0') != std::string::npos) {
        error = file + ": holds a NUL byte (a scene file is JSON text, all of it)";
        return nullptr;
    }
    if (!depth_ok(text, kMaxJsonDepth)) {
        error = file + ": nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return nullptr;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // parse_error, and out_of_range for a number beyond a double's range.
        error = file + ": malformed JSON: " + e.what();
        return nullptr;
    }
    Reader r(file, is_template, cache, chain);
    return r.run(root, error, progress);
}

}  // namespace

std::shared_ptr<SceneDesc> read_scene_text(const std::string& file, const std::string& text, bool is_template,
                                           TemplateCache& templates, std::string& error, std::atomic<float>* progress) {
    // Nothing is being read above this text, so the chain starts empty.
    std::vector<std::string> chain;
    return read_text(file, text, is_template, templates, chain, error, progress);
}

std::shared_ptr<SceneDesc> read_scene_file(const Assets& assets, const std::string& name, TemplateCache& templates,
                                           std::string& error, std::atomic<float>* progress) {
    std::string text;
    std::string file = assets.where(name);
    if (!assets.exists(name) || !assets.read(name, text, error)) {
        error = file + ": file not found";
        return nullptr;
    }
    return read_scene_text(file, text, false, templates, error, progress);
}

std::string TemplateCache::path_of(const std::string& name) const { return "templates/" + name + ".json"; }

// The name is checked before a path is built from it. No lock is taken, as this asks the assets
// and leaves cache_ alone.
bool TemplateCache::exists(const std::string& name) const {
    return valid_asset_name(name) && assets_->exists(path_of(name));
}

// Descriptions already handed out live on through their shared_ptr; later loads read the files
// again.
void TemplateCache::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::shared_ptr<const SceneDesc> TemplateCache::get(const std::string& name, std::string& error) {
    std::vector<std::string> chain;
    return load(name, chain, error);
}

std::shared_ptr<const SceneDesc> TemplateCache::load(const std::string& name, std::vector<std::string>& chain,
                                                     std::string& error) {
    // The mutex is recursive because reading a template comes back here on the same thread for the
    // templates it names. Holding it through the whole read also keeps two threads from reading
    // one template at the same time.
    std::lock_guard lock(mutex_);
    if (!valid_asset_name(name)) {
        error = "\"" + name + "\" is not a valid template name";
        return nullptr;
    }
    // If A holds B and B holds A, the chain is A, B when A is asked for again, and the message
    // reads "A -> B -> A".
    for (auto& c : chain)
        if (c == name) {
            std::string cycle;
            for (auto& n : chain) cycle += n + " -> ";
            error = "template cycle: " + cycle + name;
            return nullptr;
        }
    // The chain counts the templates above this one, so 16 may be open at once and a 17th is
    // refused.
    if (static_cast<int>(chain.size()) >= kMaxTemplateDepth) {
        error = "templates nested deeper than " + std::to_string(kMaxTemplateDepth);
        return nullptr;
    }
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    std::string text;
    std::string file = assets_->where(path_of(name));
    if (!assets_->exists(path_of(name)) || !assets_->read(path_of(name), text, error)) {
        error = "no template named \"" + name + "\" (" + file + ")";
        return nullptr;
    }
    // The name is on the chain just while its text is read, and comes off whether or not that
    // succeeded, so the caller gets its list back unchanged.
    chain.push_back(name);
    auto desc = read_text(file, text, true, *this, chain, error, nullptr);
    chain.pop_back();
    if (!desc) return nullptr;
    // Stored after the check has passed, so a hit needs no second check, while a refused template
    // is read again when next asked for.
    cache_[name] = desc;
    return desc;
}

}  // namespace vt
