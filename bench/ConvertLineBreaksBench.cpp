// ConvertLineBreaks on status-like UTF-16 text, a CR LF every 40 bytes (20
// code units), from 64 B to 16 MiB, beside a plain memcpy of the same buffer
// into a buffer made beforehand: the fastest any pass over the text could
// go. Both report bytes of input per second.

#include "ConvertLineBreaks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::u16string textWithLineBreaks(std::size_t bytes)
{
    const std::size_t units = bytes / sizeof(char16_t);
    std::u16string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i)
        text.push_back(i % 20 == 18 ? u'\r' : i % 20 == 19 ? u'\n' : char16_t(u'a' + i % 26));
    return text;
}

void BM_ConvertLineBreaks(benchmark::State &state)
{
    const std::u16string text = textWithLineBreaks(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::u16string converted = ConvertLineBreaks(text);
        benchmark::DoNotOptimize(converted.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_Memcpy(benchmark::State &state)
{
    const std::u16string text = textWithLineBreaks(std::size_t(state.range(0)));
    std::u16string copy(text.size(), u'\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size() * sizeof(char16_t));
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
