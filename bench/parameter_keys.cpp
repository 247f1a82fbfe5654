// The parameter keys' rebuild on every 62 ms main pass.
//   BM_ParameterKeysRefresh   ParameterKeyManager::Refresh with 5000 selected
//                             channels whose fixture uses 60 parameter types
//                             over the seven rows (the types in use by the
//                             selection, the order by priority, the pages).
//                             Goal: under 1 ms.

#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ParameterKeyManager.h"

#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Times one refresh of the parameter keys on a stage built once per benchmark run. The stage makes
// the parameter types and a single fixture mode that uses them all, then patches and selects every
// channel with that mode, and only then creates the key manager on the finished context. The
// benchmark checks that an untimed refresh made keys before it starts timing.
constexpr int CHANNELS = 5000;
constexpr int TYPES = 60;
constexpr int FIRST_TYPE = 1000;

struct ParameterKeyStage {
    ParameterKeyStage()
    {
        // The process id keeps concurrent runs apart, since each deletes its folder when it ends.
        // The environment variable is set before the wrapper is built, so that its construction
        // already finds this folder.
        root = std::filesystem::temp_directory_path() / ("vek-bench-keys-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("VEK_ROOT", root.c_str(), 1);
        ContextWrapperServicesC services;
        services.startFadeThread = false;
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        ShowDocumentC& show = *wrapper->GetShowDocument();
        ParameterTypeTableC& table = *show.GetParameterTypeTable();
        for (int index = 0; index < TYPES; ++index) {
            const int id = FIRST_TYPE + index;
            const std::string name = "Param " + std::to_string(index);
            // Categories 1 to 6 (control types are never in use); every third
            // with a priority.
            const int category = 1 + index % 6;
            // Index 9 gets category 4 and priority 10, index 4 gets category 5 and none. Multiples
            // of three fall only in categories 1 and 4, so the prioritised types sit in those two.
            // The added 1 keeps index 0 from getting 0, the value for no priority.
            const int priority = index % 3 == 0 ? 1 + index : 0;
            table.Add(ParameterTypeC(id, name.c_str(), name.c_str(), category, priority, nullptr));
            FixtureParameterC parameter;
            FixtureFunctionC function;
            function.m_parameterType = static_cast<std::uint32_t>(id);
            parameter.m_functions.AddFunction(function);
            mode.m_parameters.push_back(parameter);
        }
        PatchCollectionC& patch = *show.GetPatch();
        ChannelLevelListC& selection = *wrapper->GetSelection();
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            PatchDefC entry;
            entry.SetChannel(static_cast<std::uint32_t>(channel));
            entry.SetAddress(static_cast<std::uint32_t>(channel));
            entry.SetEndAddress(static_cast<std::uint32_t>(channel));
            patch.AddEntry(entry);
            // The mode is set on the entry looked up in the patch, not on the local one. All
            // channels point to the same mode, which is declared before the wrapper and so
            // outlives the patch.
            patch.GetByChannel(static_cast<std::uint32_t>(channel), -1, false)->SetFixtureMode(&mode);
            selection.FindChannel(channel, true);
        }
        keys = std::make_unique<ParameterKeyManager>(ParameterKeyServicesC{wrapper.get(), nullptr});
    }
    ~ParameterKeyStage()
    {
        // The manager holds a raw pointer to the wrapper, so it goes first; the folder is removed
        // once both are gone.
        keys.reset();
        wrapper.reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    FixtureModeC mode;
    std::unique_ptr<ContextWrapperC> wrapper;
    std::unique_ptr<ParameterKeyManager> keys;
};

void BM_ParameterKeysRefresh(benchmark::State& state)
{
    ParameterKeyStage stage;
    stage.keys->Refresh();
    // Without this check an empty rebuild would be timed and look fast.
    if (stage.keys->GetPageCount(1) == 0) {
        state.SkipWithError("no focus keys were built");
        return;
    }
    for (auto _ : state) {
        stage.keys->Refresh();
    }
    // Counts channels, so the rate reads as selected channels per second.
    state.SetItemsProcessed(state.iterations() * CHANNELS);
}
BENCHMARK(BM_ParameterKeysRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
