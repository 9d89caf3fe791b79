// The attribution start of the start-up sequence across runs of one process: each run's remote
// settings get their own fetch handler, also when they are made where the last run's were.
#include <gtest/gtest.h>

#include <optional>

#include "game/StartupSequence.h"
#include "platform/engine/Service.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/sdk/AttributionSdk.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"

namespace {

class AttributionStart : public ::testing::Test {
protected:
    void SetUp() override { Pellwick::Testing::ResetProcessState(); }
    void TearDown() override { Pellwick::Testing::ResetProcessState(); }

    /// A run: fresh slots, this run's remote settings in `remote`, the start-up step; without a
    /// main-thread queue the fetch and its handler run inline.
    bool RunStartsAttribution() {
        Pellwick::Testing::ResetProcessState();
        Engine::Service<Engine::RemoteSettings>::Set(&*remote);
        Engine::Service<Engine::WorkerPool>::Set(&pool);
        Pellwick::Helper::InitilizeTenjin();
        return Engine::Service<Engine::Sdk::AttributionSdk>::Get() != nullptr && !Pellwick::Helper::_fetchingInProgress;
    }

    Engine::Testing::TempDirectory dir{"attribution"};
    Engine::WorkerPool pool{1};
    std::optional<Engine::RemoteSettings> remote;
};

TEST_F(AttributionStart, EveryRunStartsItAlsoWhenItsSettingsTakeTheLastRunsPlace) {
    remote.emplace(dir.Path() / "remote_settings.json", dir.Path() / "data");
    const Engine::RemoteSettings* first = &*remote;
    ASSERT_TRUE(RunStartsAttribution());

    // The next run's settings object lands at the same address, as the heap often hands it out.
    remote.reset();
    remote.emplace(dir.Path() / "remote_settings.json", dir.Path() / "data");
    ASSERT_EQ(&*remote, first);
    EXPECT_TRUE(RunStartsAttribution()) << "the fetch ended without the handler that starts attribution";
}

}  // namespace
