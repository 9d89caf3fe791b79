// Costs of the ecs module: a filter pass over 10 000 entities (two included, one excluded),
// get/add/del, entity churn and a removal entry.

#include "platform/ecs/Filter.h"
#include "platform/ecs/World.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Engine::Ecs;

struct Position {
    float X = 0, Y = 0, Z = 0;
};
struct Velocity {
    float X = 1, Y = 0, Z = 2;
};
struct Frozen {};
struct Hit {
    float Distance = 0;
};

constexpr int kMembers = 10000;
constexpr int kExcluded = 1000;

/// kMembers entities pass Filter<Inc<Position, Velocity>, Exc<Frozen>>; kExcluded more are kept
/// out by Frozen, interleaved so that the filter really has to exclude them.
struct Crowd {
    Crowd() : world(WorldConfig{kMembers + kExcluded, kMembers + kExcluded}), filter(world) {
        for (int i = 0; i < kMembers + kExcluded; ++i) {
            const Entity entity = world.NewEntity();
            world.Get<Position>(entity);
            world.Get<Velocity>(entity);
            if (i % 11 == 5) {
                world.Get<Frozen>(entity);
            } else {
                members.push_back(entity);
            }
        }
    }

    World world;
    Filter<Inc<Position, Velocity>, Exc<Frozen>> filter;
    std::vector<Entity> members;
};

void BM_FilterPass(benchmark::State& state) {
    Crowd crowd;
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Entity entity : crowd.filter) {
            Position& position = crowd.filter.Get<Position>(entity);
            const Velocity& velocity = crowd.filter.Get<Velocity>(entity);
            position.X += velocity.X * dt;
            position.Z += velocity.Z * dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * crowd.filter.Count());
    state.counters["members"] = crowd.filter.Count();
}
BENCHMARK(BM_FilterPass);

void BM_FilterPassEntitiesOnly(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (Entity entity : crowd.filter) {
            sum += entity.Id;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * crowd.filter.Count());
}
BENCHMARK(BM_FilterPassEntitiesOnly);

void BM_GetExisting(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (Entity entity : crowd.members) {
            benchmark::DoNotOptimize(crowd.world.Get<Position>(entity).X);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(crowd.members.size()));
}
BENCHMARK(BM_GetExisting);

void BM_HasMissing(benchmark::State& state) {
    Crowd crowd;
    crowd.world.EnsurePool<Hit>();
    for (auto _ : state) {
        int count = 0;
        for (Entity entity : crowd.members) {
            count += crowd.world.Has<Hit>(entity) ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(crowd.members.size()));
}
BENCHMARK(BM_HasMissing);

// Get-or-add of a component no filter watches, then Del of it: pool cost only.
void BM_AddDelUnwatched(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (Entity entity : crowd.members) {
            crowd.world.Get<Hit>(entity).Distance = 1;
        }
        for (Entity entity : crowd.members) {
            crowd.world.Del<Hit>(entity);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(crowd.members.size()));
}
BENCHMARK(BM_AddDelUnwatched);

// Adding and removing the excluded component: every change moves the entity out of and back
// into the filter (stable removal, holes closed at the next pass).
void BM_AddDelExcluded(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        for (Entity entity : crowd.members) {
            crowd.world.Get<Frozen>(entity);
        }
        for (Entity entity : crowd.members) {
            crowd.world.Del<Frozen>(entity);
        }
        benchmark::DoNotOptimize(crowd.filter.begin() != crowd.filter.end());  // closes the holes
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(crowd.members.size()));
}
BENCHMARK(BM_AddDelExcluded);

// Event entities as the game makes them: create, one component, destroyed by removing it.
void BM_EventEntityChurn(benchmark::State& state) {
    World world;
    Filter<Inc<Hit>> events(world);
    for (auto _ : state) {
        const Entity event = world.NewEntity();
        world.Get<Hit>(event).Distance = 2;
        world.Del<Hit>(event);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventEntityChurn);

// A removal entry over 1 000 entities that each keep another component.
void BM_RemovalEntry(benchmark::State& state) {
    Crowd crowd;
    Filter<Inc<Hit>> hits(crowd.world);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < 1000; ++i) {
            crowd.world.Get<Hit>(crowd.members[i * 9]);
        }
        state.ResumeTiming();
        crowd.world.RemoveAll<Hit>();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RemovalEntry);

}  // namespace

BENCHMARK_MAIN();
