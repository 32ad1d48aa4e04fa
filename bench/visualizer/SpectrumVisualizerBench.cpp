// One frame of the spectrum visualizer, drawn as Qt Quick has the item draw it: a cleared transparent
// image, a painter on it, and the style's paths. Each style at the transport bar's 158 x 32 and at
// 800 x 300; live frames alternate, as they do while music plays.
#include "app/components/FFTSpectrumVisualizerView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

// Two spectra as music gives them: strong lows falling towards the highs, with some ripple.
QList<qreal> musicLike(double phase)
{
    QList<qreal> bands;
    for (int band = 0; band < 32; ++band)
        bands.append(std::min(0.9 * std::exp(-band / 12.0) + 0.12 * (1 + std::sin(band * 1.7 + phase)) / 2, 1.0));
    return bands;
}

void drawFrame(benchmark::State& state)
{
    const SpectrumVisualizerStyle style = SpectrumVisualizerStyle::allCases()[state.range(0)];
    const QSize size(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    const std::array<QList<qreal>, 2> frames = {musicLike(0), musicLike(1.3)};
    FFTSpectrumVisualizerView view;
    view.setSize(size);
    view.setStyle(style);
    view.setPlaying(true);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::size_t frame = 0;
    for (auto _ : state) {
        view.setBands(frames[++frame % frames.size()]);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1 %2x%3").arg(style.rawValue()).arg(size.width()).arg(size.height()).toStdString());
}

void everyStyleAtBothSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const auto& [width, height] : {std::pair {158, 32}, std::pair {800, 300}})
        for (int style = 0; style < SpectrumVisualizerStyle::caseCount; ++style)
            benchmark->Args({style, width, height});
}

} // namespace

BENCHMARK(drawFrame)->Apply(everyStyleAtBothSizes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
