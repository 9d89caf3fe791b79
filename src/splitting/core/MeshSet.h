#pragma once
// A set of mesh identities shared between threads, every access under one lock: the meshes
// with an asynchronous split under way.

#include <mutex>
#include <unordered_set>

namespace Orvan::Splitting {

class MeshSet {
public:
    /// True when `mesh` is in the set.
    bool Contains(const void* mesh) const { std::lock_guard lock(_mutex); return _set.count(mesh) != 0; }
    /// Adds `mesh`; false when it was already there.
    bool Add(const void* mesh) { std::lock_guard lock(_mutex); return _set.insert(mesh).second; }
    /// Removes `mesh`; false when it was not there.
    bool Remove(const void* mesh) { std::lock_guard lock(_mutex); return _set.erase(mesh) != 0; }
    /// Number of meshes in the set.
    size_t Size() const { std::lock_guard lock(_mutex); return _set.size(); }

private:
    mutable std::mutex _mutex;
    std::unordered_set<const void*> _set;
};

}  // namespace Orvan::Splitting
