/*
 * Places the header, the meters, the bypass button and the controls whenever the editor changes
 * size. Meters take slots from the right edge inwards, while controls sit at fixed grid offsets
 * from a left margin of 190 and a top margin of 48.
 */
#include "shared/editor/Editor.h"

namespace qx
{
void Editor::resized()
{
    const int w = getWidth(), h = getHeight();
    // Capped at the window's size, so the space left over is never negative.
    const int L = std::min(w, 190), T = std::min(h, 48);
    gridBounds = { 190, 48, columns * 104, h - 56 };
    if (headerComponent != nullptr)
        headerComponent->setBounds(columns * 104 - 2, 11, 88, 24);

    int W = w - L;
    const int H = h - T;
    // The last meter gets the rightmost slot and the main meter ends up left of them all. At a
    // width of 800, W starts at 610 and the last bar lies at x 751, 22 wide.
    for (auto it = meters.rbegin(); it != meters.rend(); ++it)
    {
        const int slot = std::min(W, 76);
        it->bounds = { L + W - slot + 27, T + 18, std::max(0, slot - 54), std::max(0, H - 44) };
        W -= slot;
    }
    if (meterHidden)
        meterBounds = {};
    else
    {
        const int slot = std::min(W, 70);
        meterBounds = { L + W - slot + 24, T + 18, std::max(0, slot - 48), std::max(0, H - 44) };
    }
    meterElement.setBounds(meterArea());
    meterElement.setVisible(!meterHidden);
    if (bypassButton != nullptr)
        bypassButton->setBounds(columns * 104 + 84, 11, 98, 24);

    for (auto* c : controls)
    {
        const int x = L + c->gridX, y = T + c->gridY;
        const int labelHeight = std::min(c->cellHeight, 18);
        // A cell 90 high gives its label 18 and leaves r = 72 for the control.
        const int m = y + labelHeight, r = c->cellHeight - labelHeight;
        c->label.setBounds(x, y, 104, labelHeight);

        if (c->hasLinkButton)
        {
            const int b = std::min(r, 20), rest = r - b;
            c->button->setBounds(x + 14, m + rest - (20 - b) / 2, 76, 20);
            c->knob->setBounds(x, m, 104, rest);
        }
        else if (c->knob != nullptr)
            c->knob->setBounds(x, m, 104, r);

        if (c->button != nullptr && !c->hasLinkButton)
        {
            if (c->grouped)
                c->button->setBounds(x + 10, m + (r - 28) / 2, 84, 28);
            else
                c->button->setBounds(x + 6, m + (r - 28) / 2, 92, 28);
            // With r = 72 the button starts 22 below m and the label moves to m itself, 4 above
            // the button.
            if (c->knob == nullptr || c->grouped)
                c->label.setBounds(x, m + (r - 18) / 2 - 27, 104, 18);
        }

        if (c->combo != nullptr)
        {
            int left = x + 6, width = 92;
            for (const auto& [id, pixels] : comboWidening)
                if (id == c->paramID)
                {
                    // Extra pixels go to the left and the right edge stays put: 20 more turns x +
                    // 6, width 92 into x - 14, width 112.
                    width = std::max(0, width + pixels);
                    left -= pixels;
                }
            c->combo->setBounds(left, m + (r - 26) / 2, width, 26);
            c->label.setBounds(left + width / 2 - 52, m + r / 2 - 36, 104, 18);
        }
    }
}
} // namespace qx
