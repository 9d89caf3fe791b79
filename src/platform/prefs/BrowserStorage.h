#pragma once
// In the browser the data directory is a file system in memory, mirrored to the page's IndexedDB
// (the page mounts it and loads it before the game starts); natively files are on disk already.

namespace Engine {

/// Copies the data directory to the browser's storage after a write, in the background. A failed
/// copy is one error line on the page's console (once, until a copy succeeds again); play goes on.
/// Natively: nothing to do.
void PersistDataDirectory();

}  // namespace Engine
