// ConvertLineBreaks on status-like text, a CR LF every 40 bytes, from 64 B
// to 16 MiB, beside a plain memcpy of the same buffer into a buffer made
// beforehand: the fastest any byte-for-byte pass over the text could go.
// Both report bytes of input per second.

#include "ConvertLineBreaks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::string textWithLineBreaks(std::size_t size)
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(i % 40 == 38 ? '\r' : i % 40 == 39 ? '\n' : char('a' + i % 26));
    return text;
}

void BM_ConvertLineBreaks(benchmark::State &state)
{
    const std::string text = textWithLineBreaks(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::string converted = ConvertLineBreaks(text);
        benchmark::DoNotOptimize(converted.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_Memcpy(benchmark::State &state)
{
    const std::string text = textWithLineBreaks(std::size_t(state.range(0)));
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    for (std::int64_t size : {std::int64_t(64), std::int64_t(4) << 10, std::int64_t(1) << 20, std::int64_t(16) << 20})
        benchmark->Arg(size);
}

} // namespace

BENCHMARK(BM_ConvertLineBreaks)->Apply(sizes);
BENCHMARK(BM_Memcpy)->Apply(sizes);

BENCHMARK_MAIN();
