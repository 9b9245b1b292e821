// Compiling and running a parser-like script of about 500 lines, as a download does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "script/console.h"
#include "script/script_engine.h"

namespace {

std::string Source(const char* name) {
    std::ifstream in(std::string(CORVANE_BENCH_SCRIPT_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is read once, outside the timed loop, while each pass builds a new engine, so engine
// set-up, console registration, compiling and running are all measured.
void CompileAndRun(benchmark::State& state, const char* file) {
    const std::string source = Source(file);
    std::size_t printed = 0;
    for (auto _ : state) {
        corvane::script::ScriptEngine engine;
        std::string error;
        corvane::script::RegisterConsole(
            engine, [&printed](const std::string& text) { printed += text.size(); }, &error);
        engine.AddModule("parser", source);
        if (!engine.Compile()) {
            state.SkipWithError(engine.Errors().front().message.c_str());
            // SkipWithError only marks the benchmark as failed; the function has to leave the loop
            // itself.
            return;
        }
        const auto result = engine.Run();
        if (!result.ok) {
            state.SkipWithError(result.message.c_str());
            return;
        }
    }
    // Uses the count of printed characters, so the compiler cannot drop the work that produced it.
    benchmark::DoNotOptimize(printed);
}

void BM_ParserScript(benchmark::State& state) {
    CompileAndRun(state, "parser_like.pas");
}
BENCHMARK(BM_ParserScript)->Unit(benchmark::kMillisecond);

// Does the same set-up as CompileAndRun but stops before Run(), so the difference between the two
// benchmarks is roughly the cost of running the script.
void BM_CompileOnly(benchmark::State& state) {
    const std::string source = Source("parser_like.pas");
    for (auto _ : state) {
        corvane::script::ScriptEngine engine;
        std::string error;
        corvane::script::RegisterConsole(
            engine, [](const std::string&) {}, &error);
        engine.AddModule("parser", source);
        benchmark::DoNotOptimize(engine.Compile());
    }
}
BENCHMARK(BM_CompileOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
