// The bus's cost per delivery and the bridge's cost per host command.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "host/AppProxyManager.hpp"
#include "host/HostCommand.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {
namespace {

class Counter : public Component, public ColleagueReceiver {
public:
    long count = 0;
    void OnColleagueMessage(const Message& msg) override { count += msg.name ? 1 : 0; }
};

// One "Destroy" to a mailbox of N insects (the catch's broadcast).
void BM_OperationToInsects(benchmark::State& state) {
    World world;
    auto& bus = world.CreateObject("Mediator").AddComponent<Mediator>();
    for (int64_t i = 0; i < state.range(0); ++i) {
        bus.RegisterMaibox(MessageMailbox::Mosquito, &world.CreateObject("Insect").AddComponent<Counter>());
    }
    Message msg;
    msg.name = MessageName::Destroy;
    msg.arg0 = "6f1c2d3e-0000-4000-8000-000000000000";
    for (auto _ : state) bus.Operation(MessageMailbox::Mosquito, msg);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OperationToInsects)->Arg(1)->Arg(20)->Arg(200);

void BM_ParseHostCommand(benchmark::State& state) {
    const std::string text = R"({"cmd":"GetDeviceInfo","sn":"a1b2c3d4e5f6","value":1234567})";
    for (auto _ : state) benchmark::DoNotOptimize(HostCommand::Parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseHostCommand);

// A refused text read by the throwing entry (the refusal unwinds as a
// HostCommandError) and by the one that returns it, for the price of the
// exception alone.
constexpr const char* kRefused = R"({"cmd":"GetGold","value":true})";

void BM_ParseRefusedThrowing(benchmark::State& state) {
    const std::string text = kRefused;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(HostCommand::Parse(text));
        } catch (const HostCommandError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_ParseRefusedThrowing);

void BM_TryParseRefused(benchmark::State& state) {
    const std::string text = kRefused;
    HostCommand::Refusal refusal;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HostCommand::TryParse(text, &refusal));
        benchmark::DoNotOptimize(refusal.Text());
    }
}
BENCHMARK(BM_TryParseRefused);

// A whole "GetGold" answer through the bridge to the home panel (log off).
void BM_AppMsgGetGold(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    World world;
    auto& bus = world.CreateObject("Mediator").AddComponent<Mediator>();
    auto& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    auto& home = world.CreateObject("Home").AddComponent<Counter>();
    bus.RegisterMaibox(MessageMailbox::HomePanel, &home);
    const std::string text = R"({"cmd":"GetGold","value":7})";
    for (auto _ : state) bridge.AppMsg(text);
    benchmark::DoNotOptimize(home.count);
}
BENCHMARK(BM_AppMsgGetGold);

// A refused host command through the bridge: logged at error level, dropped.
void BM_AppMsgRefused(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    World world;
    world.CreateObject("Mediator").AddComponent<Mediator>();
    auto& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    const std::string text = kRefused;
    for (auto _ : state) bridge.AppMsg(text);
}
BENCHMARK(BM_AppMsgRefused);

}  // namespace
}  // namespace fp
