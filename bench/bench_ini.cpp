// Reading ini texts: the save file as the game writes it, and large damaged or hostile files
// (many sections, many keys), whose reading time must grow in step with their size.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/files/ini_document.h"

namespace {

std::string manySections(int sections) {
    std::string text;
    for (int i = 0; i < sections; ++i) {
        text += "[section" + std::to_string(i) + "]\r\nk=\"MQ==\"\r\n";
    }
    return text;
}

std::string manyKeys(int keys) {
    std::string text = "[PROGRESS]\r\n";
    for (int i = 0; i < keys; ++i) text += "key" + std::to_string(i) + "=\"MQ==\"\r\n";
    return text;
}

// The save file's shape: two sections, 331 keys.
std::string saveFile() {
    std::string text = "[OPTIONS]\r\n";
    for (int i = 0; i < 7; ++i) text += "option" + std::to_string(i) + "=\"NQ==\"\r\n";
    return text + manyKeys(324);
}

void parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        runner::IniDocument doc = runner::IniDocument::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_IniSaveFile(benchmark::State& state) {
    parse(state, saveFile());
}
BENCHMARK(BM_IniSaveFile);

// Per section or key, the time should stay flat from 20k to 200k.
void BM_IniManySections(benchmark::State& state) {
    parse(state, manySections(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IniManySections)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_IniManyKeys(benchmark::State& state) {
    parse(state, manyKeys(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IniManyKeys)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
