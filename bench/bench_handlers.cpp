// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each handler costs, offscreen: a problem set-up, each kind of judging,
// a score report, and the conversions.

#include "tests/TestSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TfmContolesto> Form(std::vector<int> draws)
{
    SetRandomSource(std::make_unique<ScriptedRandom>(std::move(draws)));
    auto form = std::make_unique<TfmContolesto>();
    form->DoCreate();
    SetRandomSource(std::make_unique<SeededRandom>(7));
    return form;
}

// Each handler runs as the event loop runs it: inside the application's
// guard, which also brings what it wrote to the widgets.
template <class F>
void Event(F&& handler)
{
    Application->Guard(handler);
}

void SetUp(benchmark::State& state)
{
    auto form = Form({47, 5, 3, 1, 4, 9, 14});
    for (auto _ : state)
        Event([&] { form->BtRestartClick(nullptr); });
}
BENCHMARK(SetUp);

// 47 / 5 with the right result on choice 2, so every kind of verdict comes.
void Judge(benchmark::State& state, void (TfmContolesto::*handler)(TObject*))
{
    auto form = Form({47, 5, 3, 1, 4, 9, 14});
    for (auto _ : state)
        Event([&] { ((*form).*handler)(nullptr); });
}
BENCHMARK_CAPTURE(Judge, right_choice1_no_remainder, &TfmContolesto::RadioButton1Click);
BENCHMARK_CAPTURE(Judge, right_with_remainder, &TfmContolesto::RadioButton2Click);
BENCHMARK_CAPTURE(Judge, wrong_with_remainder, &TfmContolesto::RadioButton3Click);

void JudgeWrongNoRemainder(benchmark::State& state)
{
    auto form = Form({12, 30, 0, 2, 4, 0, 19});
    for (auto _ : state)
        Event([&] { form->RadioButton1Click(nullptr); });
}
BENCHMARK(JudgeWrongNoRemainder);

void ScoreReport(benchmark::State& state)
{
    auto form = Form({12, 30, 0, 2, 4, 0, 19});
    QuizStateProbe probe(*form);
    for (auto _ : state) {
        probe.Esatte() = 3;
        probe.Errate() = 37;
        Event([&] { form->Button2Click(nullptr); });
    }
}
BENCHMARK(ScoreReport);

void OperandExit(benchmark::State& state)
{
    auto form = Form({12, 30, 0, 2, 4, 0, 19});
    for (auto _ : state)
        Event([&] { form->EdprimoOperandoExit(nullptr); });
}
BENCHMARK(OperandExit);

void StrToIntDecimal(benchmark::State& state)
{
    const String text = "-2147483648";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(text));
}
BENCHMARK(StrToIntDecimal);

void StrToIntHex(benchmark::State& state)
{
    const String text = "  0xFFFFFFFF";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(text));
}
BENCHMARK(StrToIntHex);

void StrToIntError(benchmark::State& state)
{
    const String text = "abc";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(StrToInt(text));
        } catch (const EConvertError& e) {
            benchmark::DoNotOptimize(e.Message.size());
        }
    }
}
BENCHMARK(StrToIntError);

void IntToStrValue(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(IntToStr(-9801));
}
BENCHMARK(IntToStrValue);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropTestApplication();
    return 0;
}
