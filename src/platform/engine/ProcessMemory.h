#pragma once
// How the process keeps memory it has freed. By default the C allocator hands big blocks back to
// the system when they are freed (a split's arrays, a piece's meshes), so the next block of that
// size starts on fresh pages and pays a page fault per 4 KiB inside a frame. The game keeps them.

namespace Engine {

/// Blocks up to 32 MiB come from the heap and freed memory stays with the process (up to 1 GiB
/// of free space at the top of a heap before any goes back). Call once, at start-up, before
/// threads start. Does nothing where the allocator has no such settings.
void KeepFreedMemory();

}  // namespace Engine
