#include "tools/GarbageTest.h"

#include <chrono>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace Orvan::Demo {

namespace {

/// Swaps in a fresh array of `size` elements and frees the old one, timed and logged.
template <class T>
void Reallocate(std::vector<T>& array, std::int32_t size, const char* what) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<T> fresh(static_cast<std::size_t>(size));
    const std::size_t freed = array.size();
    array.swap(fresh);
    fresh = std::vector<T>();  // the old array goes now: there is no collector to leave it to
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[200];
    std::snprintf(line, sizeof line,
                  "GarbageTest: %d %s allocated and the old %zu freed at once in %.3f ms (C++ has no garbage collector to run)",
                  size, what, freed, ms);
    Engine::Log::Info(line);
}

}  // namespace

void GarbageTest::Start() {
    if (size < 0) {
        Engine::Log::Error("GarbageTest on \"" + GetGameObject().Name() + "\": size must be 0 or more, is " + std::to_string(size), this);
        size = 0;
    }
    _vectors.assign(static_cast<std::size_t>(size), Engine::Vector3(0.0f));
    _records.assign(static_cast<std::size_t>(size), Record{});
}

void GarbageTest::Update() {
    if (!Engine::Input::HasInstance()) return;
    if (Engine::Input::Instance().GetKeyDown(Engine::Key::A)) ReallocateVectors();
    if (Engine::Input::Instance().GetKeyDown(Engine::Key::B)) ReallocateRecords();
}

void GarbageTest::ReallocateVectors() { Reallocate(_vectors, size, "vectors"); }
void GarbageTest::ReallocateRecords() { Reallocate(_records, size, "records"); }

}  // namespace Orvan::Demo
