// Every shipped level drawn offscreen mid-run, twice from the same state: batched (instanced meshes,
// merged runs of blended draws) and call by call in drawing order, the reference. The batched
// frame must look the same within a few pixels (equal-depth opaque surfaces may swap which one
// shows) and take at most 60 calls. Skipped where no GL context can be made.
#include "OffscreenGameFixture.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/Helper.h"
#include "platform/render/GlRenderer.h"
#include "tools/autoplay/ShippedLevels.h"

namespace {

using namespace Pellwick;

class BatchedFrames : public CoreTest::OffscreenGameFixture, public ::testing::WithParamInterface<std::string> {
protected:
    struct Frame {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0, drawCalls = 0;
    };

    Frame Draw(Engine::GlRenderer& gl, bool batching) {
        Frame f;
        gl.SetBatching(batching);
        gl.RenderFrame();
        f.drawCalls = gl.Stats().drawCalls;
        EXPECT_TRUE(gl.ReadLastFrame(f.rgba, f.width, f.height));
        return f;
    }

    /// Pixels where some channel differs by more than `tolerance`.
    static std::size_t PixelsApart(const Frame& a, const Frame& b, int tolerance) {
        std::size_t apart = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                    ++apart;
                    break;
                }
            }
        }
        return apart;
    }
};

TEST_P(BatchedFrames, TheLevelLooksAsDrawnCallByCallInFewCalls) {
    auto* gl = dynamic_cast<Engine::GlRenderer*>(&window->GetRenderer());
    ASSERT_NE(gl, nullptr);
    Open(GetParam());
    Tick(3);
    Helper::ChangeState(World(), State::Playing);
    Tick(40);
    const Frame reference = Draw(*gl, false);
    const Frame batched = Draw(*gl, true);
    ASSERT_EQ(batched.width, reference.width);
    ASSERT_EQ(batched.height, reference.height);
    const std::size_t pixels = static_cast<std::size_t>(batched.width) * batched.height;
    EXPECT_LE(PixelsApart(batched, reference, 16), pixels / 10000) << "of " << pixels << " pixels";
    EXPECT_LE(PixelsApart(batched, reference, 2), pixels / 1000) << "of " << pixels << " pixels";
    EXPECT_LE(batched.drawCalls, 60) << "call by call: " << reference.drawCalls;
    EXPECT_LT(batched.drawCalls, reference.drawCalls);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BatchedFrames, ::testing::ValuesIn(ToolsTests::ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
