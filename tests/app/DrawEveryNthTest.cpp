/*
 * Checks that a renderer wrapped to draw once in N frames receives only the Nth call of each
 * batch, by counting the calls that get through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/DrawEveryNth.h"

namespace {

struct CountingRenderer final : Engine::RenderHook {
    void Render() override { ++draws; }
    int draws = 0;
};

TEST(DrawEveryNth, DrawsTheLastFrameOfEachBatchOfN) {
    struct Case {
        std::uint64_t n;
        std::vector<int> drawnAfter;  // draws counted after frames 1, 2, ...
    };
    // With N = 3 the count rises after frames 3 and 6, so it reads 0, 0, 1, 1, 1, 2.
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6}},
        {3, {0, 0, 1, 1, 1, 2}},
        {6, {0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        CountingRenderer renderer;
        Pellwick::DrawEveryNth thinned(renderer, c.n);
        for (std::size_t frame = 0; frame < c.drawnAfter.size(); ++frame) {
            thinned.Render();
            EXPECT_EQ(renderer.draws, c.drawnAfter[frame]) << "N " << c.n << ", frame " << frame + 1;
        }
    }
}

}  // namespace
