/*
 * Handles presses that land on the editor itself or pass through knobs that ignore the mouse.
 * mouseDown settles who owns the press, asking in turn the custom body, the knob menus, dimmed or
 * switched-off knobs and the meters. mouseDrag and mouseUp then follow bodyMouseActive or
 * draggedMeter, which carry that choice until release.
 */
#include "shared/editor/Editor.h"

namespace qx
{
namespace
{
// Widens a meter by 16 pixels at each side and 8 above and below, so a 10 by 120 meter answers
// over 42 by 136. Negative sizes count as zero.
juce::Rectangle<int> grabArea(const juce::Rectangle<int>& b)
{
    return { b.getX() - 16, b.getY() - 8, std::max(0, b.getWidth()) + 32, std::max(0, b.getHeight()) + 16 };
}
} // namespace

void Editor::mouseMove(const juce::MouseEvent& e)
{
    for (const auto& m : meters)
        if (m.setValue && grabArea(m.bounds).contains(e.getPosition()))
        {
            setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
            return;
        }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void Editor::mouseDown(const juce::MouseEvent& e)
{
    draggedMeter = -1;
    // The second argument is the phase: 0 for press, 1 for drag, 2 for release. A false return
    // passes the press on to the tests below.
    if (customBody && bodyMouse && bodyMouse(e, 0))
    {
        bodyMouseActive = true;
        repaint();
        return;
    }

    const auto at = e.getEventRelativeTo(this).getPosition();
    if (e.mods.isPopupMenu())
    {
        // A knob that ignores the mouse (dimmed, or its band switched off) still has its menu; the right-click
        // itself neither wakes it, nor switches the band on, nor moves a meter.
        for (auto* c : controls)
            if (auto* knob = dynamic_cast<Knob*>(c->knob.get()); knob != nullptr && knob->getBounds().contains(at))
            {
                knob->showMenu();
                break;
            }
        return;
    }
    for (auto* c : controls)
    {
        if (c->knob == nullptr || !c->knob->getBounds().contains(at))
            continue;
        if (c->dimmed)
        {
            c->dimmed = false;
            c->knob->setAlpha(1.0f);
            c->label.setAlpha(1.0f);
            c->knob->setInterceptsMouseClicks(true, true);
            return;
        }
        if (c->linkParam != nullptr && c->linkParam->getValue() > 0.5f && c->buttonAttachment != nullptr)
        {
            c->buttonAttachment->setValueAsCompleteGesture(0.0f);
            return;
        }
    }

    // Backwards, so where grab areas overlap the later meter wins.
    for (int i = (int)meters.size(); --i >= 0;)
        if (meters[(size_t)i].setValue && grabArea(meters[(size_t)i].bounds).contains(at))
        {
            draggedMeter = i;
            break;
        }
    if (draggedMeter >= 0)
    {
        // Opened before the first value, so the change made by the press itself falls within the
        // gesture that mouseUp closes.
        if (auto& gesture = meters[(size_t)draggedMeter].gesture)
            gesture(true);
        dragMeter(e);
    }
}

void Editor::mouseDrag(const juce::MouseEvent& e)
{
    if (bodyMouseActive)
    {
        bodyMouse(e, 1);
        repaint();
    }
    else if (draggedMeter >= 0)
        dragMeter(e);
}

void Editor::dragMeter(const juce::MouseEvent& e)
{
    auto& m = meters[(size_t)draggedMeter];
    const auto b = m.bounds;
    const float y = (float)e.getEventRelativeTo(this).getPosition().y;
    // The proportion counts from the bottom: with top 50, height 100 and the pointer at 75 it is
    // (150 - 75) / 100 = 0.75, which on a range of -60 to 0 gives -15.
    const float r = std::clamp(((float)(b.getY() + b.getHeight()) - y) / (float)std::max(b.getHeight(), 1), 0.0f, 1.0f);
    m.setValue(m.minimum + (m.maximum - m.minimum) * r);
    repaint();
}

void Editor::mouseUp(const juce::MouseEvent& e)
{
    if (bodyMouseActive)
    {
        bodyMouse(e, 2);
        bodyMouseActive = false;
        repaint();
        return;
    }
    if (draggedMeter >= 0 && meters[(size_t)draggedMeter].gesture)
        meters[(size_t)draggedMeter].gesture(false);
    draggedMeter = -1;
}
} // namespace qx
