/*
 * Creates the process-wide lists of live render components on first use.
 */
#include "platform/render/RenderWorld.h"

namespace Engine {

RenderWorld& RenderWorld::Get() {
    static RenderWorld world;
    return world;
}

}  // namespace Engine
