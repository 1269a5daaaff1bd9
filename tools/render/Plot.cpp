/*
 * Draws an impulse response as four stacked panels on one image of fixed size, and writes such an
 * image as a PNG. The level, decay and fine spectrum panels read the first channel, while the echo
 * density panel reads up to two. The decay, ringing and echo functions do the measuring; the code
 * here maps their results to pixels and prints the figures beside the panels. Each panel paints
 * its background and grid before its data, since later painting covers earlier.
 */
#include "tools/render/Plot.h"

#include "shared/look/Palette.h"
#include "tools/analysis/Decay.h"
#include "tools/analysis/EchoDensity.h"
#include "tools/analysis/Ringing.h"

namespace render
{
namespace
{
const juce::Colour kBg(qx::kBg), kPanel(qx::kPanel), kCyan(qx::kCyan), kCream(qx::kCream), kBlue(qx::kBlue),
    kOrange(qx::kOrange);

// One row of the decay panel: its legend text, the filter's centre in Hz, the colour of its curve
// and the entry of geo.rt60 that holds its target.
struct Band
{
    const char* name;
    double centre;
    juce::Colour colour;
    int rt60Index;
};
// Each index must lead to the target for the same frequency as the centre, because the measured
// and target times are printed side by side.
const Band kBands[3] = { { "125 Hz", 125, kOrange, 0 }, { "1 kHz", 1000, kCyan, 1 }, { "8 kHz", 8000, kBlue, 2 } };

juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::FontOptions(height, bold ? juce::Font::bold : juce::Font::plain));
}

// A time axis in seconds and a level axis in dB, mapped into an area.
struct Axes
{
    juce::Rectangle<float> area;
    // Both seconds and the distance from bottomDb to topDb are divisors below, so seconds must be
    // above zero and topDb above bottomDb.
    double seconds, topDb, bottomDb;
    // Not clamped, unlike y: a time beyond seconds lands right of the area.
    float x(double t) const { return area.getX() + (float)(t / seconds) * area.getWidth(); }
    float y(double db) const
    {
        // Holds levels outside the axis at its edge, so silence draws along the floor. With 0 to
        // -60 dB over 300 pixels, -30 dB lies 150 pixels down and -200 dB at 300.
        const double clamped = std::clamp(db, bottomDb, topDb);
        return area.getY() + (float)((topDb - clamped) / (topDb - bottomDb)) * area.getHeight();
    }
};

// Picks the smallest listed step that cuts the span into at most ten parts. For 3.2 s, 0.25 would
// give 12.8 parts, so the step is 0.5 with 6.4. Spans above 20 s fall through to 5.
double niceStep(double span)
{
    for (double s : { 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0 })
        if (span / s <= 10)
            return s;
    return 5.0;
}

// Fills the whole area first, so it must run before the curves are drawn. It leaves its own font
// and colour set in g, and callers choose theirs again afterwards.
void drawGrid(juce::Graphics& g, const Axes& a, double dbStep)
{
    g.setColour(kPanel);
    g.fillRect(a.area);
    g.setFont(font(13.0f));
    const double step = niceStep(a.seconds);
    // Adding the step again and again gathers rounding errors; the small margin keeps the last
    // line when t ends a hair above the span.
    for (double t = 0; t <= a.seconds + 1e-9; t += step)
    {
        g.setColour(kCream.withAlpha(0.08f));
        g.drawVerticalLine((int)a.x(t), a.area.getY(), a.area.getBottom());
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText(juce::String(t, step < 0.1 ? 2 : 1) + " s",
                   juce::Rectangle<float>(a.x(t) - 30, a.area.getBottom() + 4, 60, 16), juce::Justification::centred);
    }
    // Counts down from the top: 0 to -96 in steps of 24 gives lines at 0, -24, -48, -72 and -96.
    for (double db = a.topDb; db >= a.bottomDb - 1e-9; db -= dbStep)
    {
        g.setColour(kCream.withAlpha(0.08f));
        g.drawHorizontalLine((int)a.y(db), a.area.getX(), a.area.getRight());
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText(juce::String((int)db) + " dB", juce::Rectangle<float>(a.area.getX() - 58, a.y(db) - 8, 52, 16),
                   juce::Justification::centredRight);
    }
}

// The late tail's fine spectrum from 0.2 to 1 s with its decay undone, 200 Hz to 8 kHz on a log axis,
// relative to its median, as a min-max band per pixel column; a noise-like tail fills an even band about
// 8 dB above the median, standing tones rise as spikes.
void drawFineSpectrum(juce::Graphics& g, const juce::AudioBuffer<float>& ir, double fs, juce::Rectangle<float> area)
{
    g.setColour(kPanel);
    g.fillRect(area);
    g.setColour(kCream);
    g.setFont(font(15.0f, true));
    g.drawText("Late tail, fine spectrum 0.2 - 1 s, decay undone", (int)area.getX(), (int)area.getY() - 22, 500, 18,
               juce::Justification::centredLeft);

    const auto spectrum = ringing::lateSpectrum(ir.getReadPointer(0), ir.getNumSamples(), fs, 0.2, 1.0);
    // The upper end stays below half the sample rate: at 48 kHz it is 8000 Hz, at 16 kHz it drops
    // to 7200 Hz and the 8 kHz label is left out.
    const double lowHz = 200, highHz = std::min(8000.0, 0.45 * fs), topDb = 30, bottomDb = -30;
    // Equal frequency ratios take equal widths. From 200 to 8000 Hz is a factor of 40, so 1000 Hz
    // lies at ln 5 / ln 40, about 44 % of the way across.
    auto x = [&](double hz) {
        return area.getX() + (float)(std::log(hz / lowHz) / std::log(highHz / lowHz)) * area.getWidth();
    };
    // Levels here are relative to the median, so 0 dB is the middle of the panel; a spike above 30
    // dB stops at the top edge.
    auto y = [&](double db) {
        return area.getY() + (float)((topDb - std::clamp(db, bottomDb, topDb)) / (topDb - bottomDb)) * area.getHeight();
    };
    g.setFont(font(13.0f));
    for (double hz : { 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 })
        if (hz <= highHz)
        {
            g.setColour(kCream.withAlpha(0.08f));
            g.drawVerticalLine((int)x(hz), area.getY(), area.getBottom());
            g.setColour(kCream.withAlpha(0.6f));
            g.drawText(hz >= 1000 ? juce::String(hz / 1000, 0) + " kHz" : juce::String((int)hz) + " Hz",
                       juce::Rectangle<float>(x(hz) - 30, area.getBottom() + 4, 60, 16), juce::Justification::centred);
        }
    for (double db = topDb; db >= bottomDb; db -= 10)
    {
        g.setColour(kCream.withAlpha(0.08f));
        g.drawHorizontalLine((int)y(db), area.getX(), area.getRight());
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText(juce::String((int)db) + " dB", juce::Rectangle<float>(area.getX() - 58, y(db) - 8, 52, 16),
                   juce::Justification::centredRight);
    }

    // Only the bins on the axis count towards the median. A spectrum with a binHz of zero adds
    // none.
    std::vector<double> inRange;
    for (size_t k = 0; spectrum.binHz > 0 && k < spectrum.powerDb.size(); ++k)
        if (k * spectrum.binHz >= lowHz && k * spectrum.binHz <= highHz)
            inRange.push_back(spectrum.powerDb[k]);
    // This return also protects the divisions by binHz further down: a zero binHz leaves inRange
    // empty and ends here.
    if (inRange.size() < 16)
    {
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText("the response is too short for this view", area, juce::Justification::centred);
        return;
    }
    // The median needs only the middle element in place, not a full sort. This reorders inRange,
    // so the columns below read their levels from the spectrum itself.
    std::nth_element(inRange.begin(), inRange.begin() + (long)inRange.size() / 2, inRange.end());
    const double median = inRange[inRange.size() / 2];

    juce::Path band;
    const int columns = (int)area.getWidth();
    for (int c = 0; c < columns; ++c)
    {
        // The column's edges in Hz, the inverse of x(). With 880 columns each spans about 0.42 %:
        // under 1 Hz wide at 200 Hz, but about 33 Hz near 8 kHz.
        const double from = lowHz * std::pow(highHz / lowHz, (double)c / columns),
                     to = lowHz * std::pow(highHz / lowHz, (double)(c + 1) / columns);
        // Starting values the wrong way round: hi stays below lo only when no bin falls into the
        // column.
        double lo = 1e9, hi = -1e9;
        // The range takes in its lower edge but not its upper one, so a bin on the border of two
        // columns is counted once.
        for (auto k = (size_t)std::ceil(from / spectrum.binHz); k * spectrum.binHz < to && k < spectrum.powerDb.size();
             ++k)
        {
            lo = std::min(lo, spectrum.powerDb[k] - median);
            hi = std::max(hi, spectrum.powerDb[k] - median);
        }
        if (hi < lo) // narrower than a bin: the nearest bin
        {
            // Takes the bin closest to the column's middle, held to the last one so that rounding
            // cannot step past the end.
            const auto k = std::min(spectrum.powerDb.size() - 1,
                                    (size_t)std::lround(0.5 * (from + to) / spectrum.binHz));
            lo = hi = spectrum.powerDb[k] - median;
        }
        const float px = area.getX() + (float)c;
        // Half a pixel is added at the top, or a column whose lowest and highest levels are equal
        // would have no height and vanish.
        band.addLineSegment({ px, y(lo), px, y(hi) - 0.5f }, 1.0f);
    }
    g.setColour(kCyan.withAlpha(0.7f));
    g.fillPath(band);

    g.setColour(kCream);
    g.setFont(font(16.0f));
    // This figure is worked out from the whole spectrum passed in, not from the median above, so
    // changing the axis range does not change it.
    g.drawText("peak-to-median " + juce::String(ringing::peakToMedianDb(spectrum), 1) + " dB",
               (int)area.getRight() + 16, (int)area.getY(), 200, 22, juce::Justification::centredLeft);
    g.setColour(kCream.withAlpha(0.5f));
    g.setFont(font(13.0f));
    g.drawText("noise: about 8 dB", (int)area.getRight() + 16, (int)area.getY() + 24, 200, 18,
               juce::Justification::centredLeft);
}

// Echo density over the first 300 ms after the direct sound, per microphone, against the time after which
// listeners hear a real room of this volume as diffuse.
void drawEchoDensity(juce::Graphics& g, const juce::AudioBuffer<float>& ir, double fs, double volume,
                     juce::Rectangle<float> area)
{
    // The axis goes a little past 1, because a density can come out above that of noise.
    constexpr double kSpan = 0.3, kTop = 1.2;
    g.setColour(kPanel);
    g.fillRect(area);
    g.setColour(kCream);
    g.setFont(font(15.0f, true));
    g.drawText("Echo density after the direct sound (1: as dense as noise)", (int)area.getX(), (int)area.getY() - 22,
               600, 18, juce::Justification::centredLeft);
    auto x = [&](double t) { return area.getX() + (float)(t / kSpan) * area.getWidth(); };
    // Measured up from the bottom edge. With 220 pixels for 1.2, a density of 0.9 lies 165 pixels
    // up.
    auto y = [&](double eta) {
        return area.getBottom() - (float)(std::clamp(eta, 0.0, kTop) / kTop) * area.getHeight();
    };
    g.setFont(font(13.0f));
    // Counts in whole milliseconds, so the last line at 300 is reached exactly.
    for (int ms = 0; ms <= 300; ms += 50)
    {
        g.setColour(kCream.withAlpha(0.08f));
        g.drawVerticalLine((int)x(ms * 1e-3), area.getY(), area.getBottom());
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText(juce::String(ms) + " ms", juce::Rectangle<float>(x(ms * 1e-3) - 30, area.getBottom() + 4, 60, 16),
                   juce::Justification::centred);
    }
    // The grid at 0, 0.5 and 1, and the 0.9 a stretch's mean must reach, drawn brighter.
    for (int tenths : { 0, 5, 9, 10 })
    {
        // Whole tenths let the 0.9 line be picked out by an exact comparison, which would be
        // fragile on a floating-point value.
        const double eta = tenths / 10.0;
        g.setColour(kCream.withAlpha(tenths == 9 ? 0.35f : 0.08f));
        g.drawHorizontalLine((int)y(eta), area.getX(), area.getRight());
        g.setColour(kCream.withAlpha(0.6f));
        g.drawText(juce::String(eta, tenths == 9 ? 1 : 0), juce::Rectangle<float>(area.getX() - 58, y(eta) - 8, 52, 16),
                   juce::Justification::centredRight);
    }

    const double reference = echo::perceptualMixingTime(volume);
    juce::Path mark;
    mark.startNewSubPath(x(reference), area.getY());
    mark.lineTo(x(reference), area.getBottom());
    const float dashes[] = { 6.0f, 5.0f };
    // Replaces the line by the outline of its dashes, 6 pixels on and 5 off, which is why the path
    // is filled afterwards and not stroked.
    juce::PathStrokeType(1.5f).createDashedStroke(mark, mark, dashes, 2);
    g.setColour(kCream.withAlpha(0.8f));
    g.fillPath(mark);

    const juce::Colour colours[2] = { kCyan, kOrange };
    const float legendX = area.getRight() + 16;
    float legendY = area.getY();
    g.setColour(kCream);
    g.setFont(font(15.0f, true));
    g.drawText("Mixing time", (int)legendX, (int)legendY, 200, 18, juce::Justification::centredLeft);
    legendY += 26;
    // Two colours are defined, so at most two channels are drawn; a mono response gets one curve
    // and one legend row.
    for (int ch = 0; ch < std::min(2, ir.getNumChannels()); ++ch)
    {
        // Asks for 20 ms more than the axis shows; the loop below stops at the right edge by
        // itself.
        const auto d = echo::normalisedDensity(ir.getReadPointer(ch), ir.getNumSamples(), fs, kSpan + 0.02);
        juce::Path line;
        // Entry i belongs to the time firstCentre + i / fs. Every eighth is enough: at 48 kHz that
        // is a point each 0.17 ms, where a pixel covers about 0.34 ms.
        for (size_t i = 0; i < d.eta.size() && d.firstCentre + (double)i / fs <= kSpan; i += 8)
        {
            const juce::Point<float> pt(x(d.firstCentre + (double)i / fs), y(d.eta[i]));
            if (i == 0)
                line.startNewSubPath(pt);
            else
                line.lineTo(pt);
        }
        g.setColour(colours[ch]);
        g.strokePath(line, juce::PathStrokeType(1.5f));
        // A negative time means that no mixing time was found, and the legend then shows a dash.
        const double t = echo::mixingTime(d, fs);
        g.fillRoundedRectangle(legendX, legendY + 5, 12, 12, 3);
        g.setFont(font(16.0f));
        g.drawText("mic " + juce::String(ch + 1) + ": " +
                       (t >= 0 ? juce::String(juce::roundToInt(1e3 * t)) + " ms" : juce::String("-")),
                   (int)legendX + 18, (int)legendY, 180, 22, juce::Justification::centredLeft);
        legendY += 26;
    }
    g.setColour(kCream);
    // Uses legendY as the loop left it, so this row follows directly below the last microphone,
    // whether one or two were drawn.
    g.drawText("real room: " + juce::String(juce::roundToInt(1e3 * reference)) + " ms", (int)legendX + 18, (int)legendY,
               180, 22, juce::Justification::centredLeft);
    g.setColour(kCream.withAlpha(0.5f));
    g.setFont(font(13.0f));
    g.drawText("dashed: diffuse to 95 % of", (int)legendX, (int)legendY + 26, 200, 18,
               juce::Justification::centredLeft);
    g.drawText("listeners in a room of " + juce::String(juce::roundToInt(volume)) + " m3", (int)legendX,
               (int)legendY + 42, 200, 18, juce::Justification::centredLeft);
}

// Joins every step-th level into one line. The step must be at least 1 or the loop would not end;
// an empty vector gives an empty path.
juce::Path curve(const std::vector<float>& db, const Axes& a, double fs, int step)
{
    juce::Path p;
    for (size_t i = 0; i < db.size(); i += (size_t)step)
    {
        const auto pt = juce::Point<float>(a.x((double)i / fs), a.y(db[i]));
        if (i == 0)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
    }
    return p;
}
} // namespace

// Needs at least one channel and a sample rate above zero. The geometry supplies the printed room
// size, the target decay times and the volume for the echo density panel. Panels sit at fixed
// positions, so moving one means moving its title and legend as well.
juce::Image plotImpulseResponse(const juce::AudioBuffer<float>& ir, double fs, const RoomProcessor::Geo& geo,
                                const juce::String& title)
{
    // The lowest panel ends at 1300 and its axis labels at 1320, so the height leaves a 20 pixel
    // margin.
    const int width = 1200, height = 1340;
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(kBg);

    const int n = ir.getNumSamples();
    // The lower limit keeps the time axis from shrinking to nothing for a very short or empty
    // response.
    const double seconds = std::max(0.1, n / fs);

    g.setColour(kCyan);
    g.setFont(font(24.0f, true));
    g.drawText("QX Room  " + title, 30, 16, width - 60, 30, juce::Justification::centredLeft);
    g.setColour(kCream.withAlpha(0.7f));
    g.setFont(font(14.0f));
    g.drawText(juce::String(geo.width, 1) + " x " + juce::String(geo.depth, 1) + " x " + juce::String(geo.height, 1) +
                   " m,  " + juce::String(fs / 1000.0, 1) + " kHz,  " + juce::String(seconds, 2) + " s",
               30, 44, width - 60, 20, juce::Justification::centredLeft);

    // Top: the response's level, left channel, as a peak envelope per pixel.
    const Axes wave { { 90, 96, (float)width - 320, 250 }, seconds, 0, -96 };
    // The grid goes first because it fills the panel's background.
    drawGrid(g, wave, 24);
    {
        const int columns = (int)wave.area.getWidth();
        juce::Path env;
        for (int c = 0; c < columns; ++c)
        {
            // The product needs 64 bits: 880 columns times the 2,880,000 samples of 60 s at 48 kHz
            // exceed the int range. Each column covers at least one sample, even if the response
            // has fewer samples than columns.
            const int from = (int)((int64_t)c * n / columns),
                      to = std::max(from + 1, (int)((int64_t)(c + 1) * n / columns));
            const float peak = ir.getMagnitude(0, from, std::min(to, n) - from);
            const float db = peak > 0 ? 20.0f * std::log10(peak) : -200.0f;
            const float x = wave.area.getX() + (float)c;
            env.addLineSegment({ x, wave.y(-96), x, wave.y(db) }, 1.0f);
        }
        g.setColour(kCyan.withAlpha(0.55f));
        g.fillPath(env);
    }
    g.setColour(kCream);
    g.setFont(font(15.0f, true));
    g.drawText("Impulse response, level", (int)wave.area.getX(), 74, 400, 18, juce::Justification::centredLeft);

    // Bottom: Schroeder decay curves per octave band.
    const Axes decayAxes { { 90, 410, (float)width - 320, 300 }, seconds, 0, -60 };
    drawGrid(g, decayAxes, 10);
    g.setColour(kCream);
    g.setFont(font(15.0f, true));
    g.drawText("Decay per octave band (Schroeder)", (int)decayAxes.area.getX(), 388, 400, 18,
               juce::Justification::centredLeft);

    const float legendX = (float)width - 210;
    g.setFont(font(15.0f, true));
    g.setColour(kCream);
    g.drawText("T20 measured / rt60 target", (int)legendX - 10, 410, 220, 18, juce::Justification::centredLeft);
    float legendY = 440;
    // Aims at about two points per pixel: 96000 samples over 880 pixels give a step of 54. The
    // minimum of 1 keeps curve's loop moving for short responses.
    const int step = std::max(1, (int)(n / decayAxes.area.getWidth() / 2));
    for (const auto& band : kBands)
    {
        // The same filtered response feeds the drawn curve and the T20 figure, so the two describe
        // the same data.
        const auto filtered = decay::octaveBand(ir.getReadPointer(0), n, band.centre, fs);
        const auto db = decay::schroederDb(filtered);
        const double measured = decay::t20(filtered, fs);
        g.setColour(band.colour);
        g.strokePath(curve(db, decayAxes, fs, step), juce::PathStrokeType(2.0f));

        // The target decay: a straight line falling 60 dB in rt60.
        const double target = geo.rt60[band.rt60Index];
        juce::Path ideal;
        ideal.startNewSubPath(decayAxes.x(0), decayAxes.y(0));
        // Ends the line at the panel's edge if the decay takes longer than the response. With 0.5
        // s shown and a target of 2 s it stops at 0.5 s and -15 dB; with a target of 0.4 s it
        // reaches -60 dB.
        const double tEnd = std::min(seconds, target);
        ideal.lineTo(decayAxes.x(tEnd), decayAxes.y(-60.0 * tEnd / target));
        const float dashes[] = { 6.0f, 5.0f };
        juce::PathStrokeType(1.2f).createDashedStroke(ideal, ideal, dashes, 2);
        g.setColour(band.colour.withAlpha(0.6f));
        g.fillPath(ideal);

        g.setColour(band.colour);
        g.fillRoundedRectangle(legendX - 10, legendY + 5, 12, 12, 3);
        g.setFont(font(16.0f, true));
        g.drawText(band.name, (int)legendX + 8, (int)legendY, 80, 22, juce::Justification::centredLeft);
        g.setColour(kCream);
        g.setFont(font(16.0f));
        g.drawText((measured > 0 ? juce::String(measured, 2) + " s" : juce::String("-")) + "  /  " +
                       juce::String(target, 2) + " s",
                   (int)legendX + 8, (int)legendY + 22, 200, 22, juce::Justification::centredLeft);
        // Each band takes 62 pixels, enough for its name and the line of times below it. The note
        // after the loop relies on where this ends.
        legendY += 62;
    }
    g.setColour(kCream.withAlpha(0.5f));
    g.setFont(font(13.0f));
    g.drawText("dashed: the room's target decay", (int)legendX - 10, (int)legendY + 4, 220, 18,
               juce::Justification::centredLeft);

    // Both panels share the left edge and width of those above, leaving 90 pixels on the left for
    // level labels and 230 on the right for legends.
    drawFineSpectrum(g, ir, fs, { 90, 780, (float)width - 320, 240 });
    drawEchoDensity(g, ir, fs, geo.volume, { 90, 1080, (float)width - 320, 220 });
    return image;
}

// Returns an empty string on success and the error text otherwise. The picture is written to a
// temporary file first, so a failed write leaves an existing target as it was.
juce::String writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temp(file);
    {
        // The inner block closes the stream before the temporary file takes the target's place.
        juce::FileOutputStream stream(temp.getFile());
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(image, stream))
            return "cannot write '" + file.getFullPathName() + "'";
    }
    if (!temp.overwriteTargetFileWithTemporary())
        return "cannot write '" + file.getFullPathName() + "'";
    return {};
}
} // namespace render
