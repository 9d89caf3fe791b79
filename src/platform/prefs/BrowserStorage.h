#pragma once
// In the browser the data directory is a file system in memory, mirrored to the page's IndexedDB
// (the page mounts it and loads it before the game starts); natively files are on disk already.

namespace Engine {

/// Copies the data directory to the browser's storage after a write, in the background. A failed
/// copy is one error line on the page's console (once, until a copy succeeds again); play goes on.
/// Natively: nothing to do.
void PersistDataDirectory();

/// The same for small frequent writes (event lines): one copy a short while later covers every
/// write asked for until then, and one is made at once when the page is hidden or closed.
void PersistDataDirectorySoon();

}  // namespace Engine
