// The list the front end rebuilds after a lost GL context.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/front/gpu_resources.h"

namespace vt::front {
namespace {

TEST(GpuResources, ReleasesNewestFirstRestoresInOrderAndReportsEveryFailure) {
    Log::get().set_echo(false);
    std::string trail;
    GpuResources gpu;
    gpu.add("textures", [&] { trail += "-t"; }, [&] { return trail += "+t", true; });
    gpu.add("models", [&] { trail += "-m"; }, [&] { return trail += "+m", false; });
    gpu.add("lazy", [&] { trail += "-l"; });  // remade on first use: nothing to restore
    gpu.add("ui", [&] { trail += "-u"; }, [&] { return trail += "+u", true; });
    gpu.release_all();
    EXPECT_FALSE(gpu.restore_all()) << "a failed owner is reported";
    EXPECT_EQ(trail, "-u-l-m-t+t+m+u") << "an owner that failed does not stop the others";
    EXPECT_TRUE(Log::get().contains("models could not be made again"));

    gpu.add("textures", [&] { trail += "-T"; });  // the same owner again replaces its entry
    gpu.remove("models");
    EXPECT_EQ(gpu.names(), (std::vector<std::string>{"lazy", "ui", "textures"}));
    trail.clear();
    gpu.release_all();
    EXPECT_TRUE(gpu.restore_all());
    EXPECT_EQ(trail, "-T-u-l+u");
}

}  // namespace
}  // namespace vt::front
