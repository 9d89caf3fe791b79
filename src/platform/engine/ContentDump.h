#pragma once
// Writes live objects back in the content format, through the same field lists: debug printing of
// a hierarchy, and round trips (load -> dump -> load gives the same objects).
#include "platform/engine/ContentAssets.h"
#include "platform/engine/Fields.h"

namespace Engine {

class ContentDatabase;
class GameObject;
class Scene;

/// `object` and its descendants in the template format. References inside it are paths from it
/// ("." is the object itself), references into templates name the template ({"template": ...}),
/// references to anything else read {"outside": "Scene:Path/To/Object:Component"} (not loadable).
/// `content` names templates and layers and writes asset fields; without it those are left out.
Json DumpObject(GameObject& object, const ContentDatabase* content = nullptr);
/// Every root object of `scene` in the scene format {"objects": [...]}.
Json DumpScene(const Scene& scene, const ContentDatabase* content = nullptr);
/// The fields of a record (references into templates by template name).
Json DumpRecord(RecordAccess& record, const ContentDatabase* content = nullptr);
template <class T>
Json DumpRecord(T& record, const ContentDatabase* content = nullptr) {
    Detail::StructAccess<T> access(record);
    return DumpRecord(static_cast<RecordAccess&>(access), content);
}

}  // namespace Engine
