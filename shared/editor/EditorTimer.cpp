/*
 * Brings the editor's moving parts up to date on each timer tick: it places rings and small
 * buttons, applies enable rules, refreshes changed texts, smooths the level displays and asks for
 * repaints. Layout runs before the ring levels so that the areas recorded for repainting are the
 * new bounds. timerRepaints holds only the current tick's areas.
 */
#include "shared/editor/Editor.h"

namespace qx
{
void Editor::timerCallback()
{
    timerRepaints.clear();
    auto repaintArea = [this](juce::Rectangle<int> area) {
        timerRepaints.add(area);
        repaint(area);
    };
    // The comparison does not store the new latency, so the strip is repainted on each tick for as
    // long as the two differ.
    if (getAudioProcessor()->getLatencySamples() != shownLatency)
        repaintArea({ 0, 0, getWidth(), std::min(getHeight(), 48) });

    for (auto& r : rings)
    {
        // The ring stands 4 px outside the knob on every side: a 40 px knob at x 10 gets a 48 px
        // ring at x 6.
        const auto k = r.control->knob->getBounds();
        r.ring->setBounds(k.getX() - 4, k.getY() - 4, std::max(0, k.getWidth() + 8), std::max(0, k.getHeight() + 8));
        r.ring->setVisible(r.control->knob->isVisible() && !customBody);
    }

    for (size_t i = 0; i < minis.size(); ++i)
    {
        auto& mini = minis[i];
        const auto text = mini.button->getButtonText();
        const int d = text.length() < 2 ? 18 : text.length() < 5 ? 32 : 40;
        const auto& label = mini.control->label;
        const int Q = juce::roundToInt(juce::GlyphArrangement::getStringWidth(label.getFont(), label.getText()));
        const int lx = label.getX(), ly = label.getY(), lw = label.getWidth();
        bool second = false;
        for (size_t j = 0; j < i; ++j)
            second |= minis[j].control == mini.control;
        // The first button for a control goes right of the label's text, a later one left of it.
        // With lx 100, lw 60, Q 40 and d 32 the first lands at max(154, 132) = 154, the second at
        // min(74, 96) = 74, which leaves 4 px before the text at 110.
        const int x = second ? std::min(lx + lw / 2 - Q / 2 - d - 4, lx - 4)
                             : std::max(lx + lw / 2 + Q / 2 + 4, lx + lw - d + 4);
        mini.button->setBounds(x, ly + 2, d, 14);
        mini.button->setVisible(label.isVisible() && !customBody);
    }

    for (auto& rule : enableWhen)
    {
        // Rules are polled, but applyEnable runs only when the answer differs from the stored
        // state.
        const int result = rule.enabled() ? 1 : 0;
        if (result != rule.state)
        {
            rule.state = result;
            applyEnable(rule, result == 1);
        }
    }

    for (const auto& [id, text] : labelTexts)
        for (auto* c : controls)
            if (c->paramID == id)
                if (const auto t = text(); t != c->label.getText())
                    c->label.setText(t, juce::dontSendNotification);

    for (auto& r : rings)
    {
        const float m = std::clamp(r.ring->value() / r.ring->maximum, 0.0f, 1.0f);
        const float before = r.ring->shown;
        // Rises at once and falls by a fifth of the gap per tick: from 1 towards 0 it shows 0.8,
        // then 0.64.
        r.ring->shown = r.ring->shown < m ? m : 0.8f * r.ring->shown + 0.2f * m;
        if (std::memcmp(&before, &r.ring->shown, sizeof before) != 0 && r.ring->isVisible())
        {
            // The ring repaints itself here, so its area is recorded by hand as repaintArea would
            // do.
            timerRepaints.add(r.ring->getBounds());
            r.ring->repaint();
        }
    }

    for (auto& status : buttonStatus)
        tickButtonStatus(status);

    const float v = meterSource();
    // A bipolar reading keeps its sign and is not smoothed.
    if (meterBipolarRange)
        meterValue = v;
    else
    {
        const float level = std::max(v, 0.0f);
        meterValue = meterValue < level ? level : 0.8f * meterValue + 0.2f * level;
        // The release only approaches silence; below a twentieth of a decibel it is silence.
        if (meterValue < 0.05f)
            meterValue = 0.0f;
    }

    // With only the main meter, an unchanged frame costs no repaint. Any further meter has the
    // whole editor repainted on every tick.
    if (meters.empty() && knobMeters.empty() && knobLevels.empty() && knobThresholds.empty())
    {
        const MeterFrame now { meterValue, meterMarker ? meterMarker() : 0.0f,
                               meterText ? meterText() : juce::String() };
        if (!(now == meterShown))
        {
            meterShown = now;
            repaintArea(meterArea());
        }
    }
    else
        repaintArea(getLocalBounds());
}

void Editor::tickButtonStatus(ButtonStatus& status)
{
    for (auto* c : controls)
    {
        if (c->paramID != status.paramID || c->button == nullptr)
            continue;
        auto& button = *c->button;
        // A leading "!" marks an alert and is stripped before the text is compared or shown. An
        // empty text leaves the button's wording alone.
        auto s = status.status();
        const bool alert = s.startsWith("!");
        if (alert)
            s = s.substring(1);
        if (s.isNotEmpty() && s != button.getButtonText())
        {
            button.setButtonText(s);
            button.repaint();
        }
        // Flips every 400 ms: 1000 ms gives 2, so false; 1300 ms gives 3, so true.
        const bool phase = ((juce::Time::getMillisecondCounter() / 400) & 1) != 0;
        juce::Colour statusColour = juce::Colour(kCyan);
        bool update;
        if (alert)
        {
            statusColour = juce::Colour::fromHSV(0.0815603f, 188.0f / 255.0f, phase ? 0.45f : 1.0f, 1.0f);
            update = !status.lastAlert || phase != status.lastPhase;
        }
        else
            update = status.lastAlert;
        // Colours change only when an alert starts, blinks or ends.
        if (!update)
            continue;
        // The normal colours are read once, before the first alert overwrites them; reading them
        // during an alert would save the alert's own.
        if (!status.saved)
        {
            status.savedFill = button.findColour(juce::TextButton::buttonColourId);
            status.savedText = button.findColour(juce::TextButton::textColourOffId);
            status.saved = true;
        }
        status.lastAlert = alert;
        status.lastPhase = phase;
        button.setColour(juce::TextButton::buttonOnColourId, statusColour);
        button.setColour(juce::TextButton::buttonColourId, alert ? statusColour : status.savedFill);
        button.setColour(juce::TextButton::textColourOffId,
                         alert ? button.findColour(juce::TextButton::textColourOnId) : status.savedText);
        button.repaint();
    }
}
} // namespace qx
