#pragma once
// The entity-component-system module in one include: World (entities, components), Filter
// (include/exclude views with defined order and change rules), Injected/WorldRef (system fields
// filled by type) and SystemList (the ordered pipeline with removal entries).

#include "platform/ecs/Entity.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Injection.h"
#include "platform/ecs/SystemList.h"
#include "platform/ecs/World.h"
