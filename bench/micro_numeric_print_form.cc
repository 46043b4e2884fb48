// The numeric print form of the summary's totals and the elapsed time.

#include <benchmark/benchmark.h>

#include "console/numeric_print_form.h"

namespace quarnel::bench {
namespace {

void BenchNumericPrintForm(benchmark::State& State, float Value) {
  for (auto _ : State) {
    float X = Value;
    benchmark::DoNotOptimize(X);
    std::string Text = NumericPrintForm(X);
    benchmark::DoNotOptimize(Text.data());
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK_CAPTURE(BenchNumericPrintForm, Zero, 0.0f);
BENCHMARK_CAPTURE(BenchNumericPrintForm, Total, 1000000.0f);
BENCHMARK_CAPTURE(BenchNumericPrintForm, Seconds, 12.34f);
BENCHMARK_CAPTURE(BenchNumericPrintForm, Exponent, 123456789.0f);
BENCHMARK_CAPTURE(BenchNumericPrintForm, Small, 0.000001234f);

}  // namespace
}  // namespace quarnel::bench
