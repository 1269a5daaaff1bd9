#include "tools/artwork/Cutouts.h"

#include "shared/look/Palette.h"

namespace artwork
{
namespace
{
using juce::Colour;
using G = juce::Graphics;

// A horizontally shaded cylinder-like fill: light from the upper left.
void shadedRect(G& g, float x, float y, float w, float h, Colour c, float radius = 0.0f)
{
    juce::ColourGradient grad(c.brighter(0.45f), x, y, c.darker(0.6f), x + w, y, false);
    grad.addColour(0.3, c.brighter(0.15f));
    g.setGradientFill(grad);
    g.fillRoundedRectangle(x, y, w, h, radius);
}

void shadedEllipse(G& g, float x, float y, float w, float h, Colour c)
{
    juce::ColourGradient grad(c.brighter(0.5f), x + w * 0.3f, y + h * 0.25f, c.darker(0.7f), x + w, y + h, true);
    g.setGradientFill(grad);
    g.fillEllipse(x, y, w, h);
}

void contactShadow(G& g, float cx, float w, float h)
{
    juce::ColourGradient grad(juce::Colours::black.withAlpha(0.45f), cx, h - 6, juce::Colours::transparentBlack,
                              cx + w / 2, h - 6, true);
    g.setGradientFill(grad);
    g.fillEllipse(cx - w / 2, h - 14, w, 14);
}

void line(G& g, float x0, float y0, float x1, float y1, float width, Colour c)
{
    g.setColour(c);
    g.drawLine(x0, y0, x1, y1, width);
    g.setColour(c.brighter(0.5f).withAlpha(0.6f));
    g.drawLine(x0 - width * 0.2f, y0, x1 - width * 0.2f, y1, width * 0.3f);
}

const Colour kChrome(0xffb8bec8), kBlack(0xff1c1e22), kSteel(0xff6c727c);

void tripod(G& g, float x, float top, float h, float spread)
{
    line(g, x, top, x, h - 40, 9, kSteel);
    line(g, x, h - 70, x - spread, h - 4, 7, kSteel);
    line(g, x, h - 70, x + spread, h - 4, 7, kSteel);
    line(g, x, h - 70, x + spread * 0.25f, h - 2, 7, kSteel.darker(0.3f));
}

void drumKit(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.95f, h);
    const Colour shell(0xff8e1f24), head(0xffe9e4d8);
    // Cymbals on stands.
    for (auto [x, y, r] : { std::tuple { 0.12f, 0.16f, 0.13f }, std::tuple { 0.86f, 0.1f, 0.15f } })
    {
        line(g, w * x, h * y, w * x, h - 6, 6, kSteel);
        juce::ColourGradient brass(Colour(0xfff0c860), w * (x - r), h * y, Colour(0xff8a6420), w * (x + r), h * y,
                                   false);
        g.setGradientFill(brass);
        g.fillEllipse(w * (x - r), h * y - 9, w * 2 * r, 18);
    }
    // Floor tom, snare, toms.
    shadedRect(g, w * 0.7f, h * 0.5f, w * 0.2f, h * 0.42f, shell, 8);
    shadedEllipse(g, w * 0.7f, h * 0.47f, w * 0.2f, h * 0.07f, head);
    shadedRect(g, w * 0.1f, h * 0.55f, w * 0.2f, h * 0.13f, Colour(0xffc0c4cc), 6);
    shadedEllipse(g, w * 0.1f, h * 0.52f, w * 0.2f, h * 0.06f, head);
    line(g, w * 0.2f, h * 0.68f, w * 0.2f, h - 6, 6, kSteel);
    shadedRect(g, w * 0.32f, h * 0.3f, w * 0.15f, h * 0.15f, shell, 6);
    shadedEllipse(g, w * 0.32f, h * 0.27f, w * 0.15f, h * 0.06f, head);
    shadedRect(g, w * 0.5f, h * 0.28f, w * 0.16f, h * 0.16f, shell, 6);
    shadedEllipse(g, w * 0.5f, h * 0.25f, w * 0.16f, h * 0.06f, head);
    // Bass drum, front view.
    const float r = h * 0.27f, cx = w * 0.47f, cy = h - r - 1;
    shadedEllipse(g, cx - r, cy - r, 2 * r, 2 * r, shell);
    g.setColour(head.withAlpha(0.95f));
    g.fillEllipse(cx - r * 0.86f, cy - r * 0.86f, r * 1.72f, r * 1.72f);
    g.setColour(Colour(0xff202024));
    g.setFont(juce::Font(juce::FontOptions(r * 0.32f, juce::Font::bold)));
    g.drawText("QX", juce::Rectangle<float>(cx - r, cy - r * 0.2f, 2 * r, r * 0.4f), juce::Justification::centred);
    g.setColour(kChrome);
    g.drawEllipse(cx - r * 0.9f, cy - r * 0.9f, r * 1.8f, r * 1.8f, 5);
}

void amp(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w, h);
    shadedRect(g, w * 0.02f, h * 0.04f, w * 0.96f, h * 0.93f, Colour(0xff26262a), 18);
    shadedRect(g, w * 0.08f, h * 0.95f, w * 0.1f, h * 0.05f, kBlack, 3); // feet
    shadedRect(g, w * 0.82f, h * 0.95f, w * 0.1f, h * 0.05f, kBlack, 3);
    // Control panel.
    g.setColour(Colour(0xffc8b89a));
    g.fillRoundedRectangle(w * 0.06f, h * 0.08f, w * 0.88f, h * 0.13f, 6);
    for (int i = 0; i < 7; ++i)
        shadedEllipse(g, w * (0.14f + i * 0.11f), h * 0.115f, w * 0.05f, w * 0.05f, kBlack);
    // Grille cloth.
    juce::Rectangle<float> grille(w * 0.07f, h * 0.26f, w * 0.86f, h * 0.66f);
    g.setColour(Colour(0xff3e3a34));
    g.fillRoundedRectangle(grille, 8);
    g.setColour(Colour(0xff57524a));
    for (float y = grille.getY(); y < grille.getBottom(); y += 5)
        g.drawHorizontalLine((int)y, grille.getX() + 4, grille.getRight() - 4);
    g.setColour(Colour(0xffd8d0c0));
    g.setFont(juce::Font(juce::FontOptions(h * 0.06f, juce::Font::bold | juce::Font::italic)));
    g.drawText("Quarrow", grille.withHeight(h * 0.1f).translated(0, 6), juce::Justification::centred);
}

juce::Path guitarBody(float cx, float top, float bw, float bh)
{
    juce::Path p;
    p.addEllipse(cx - bw * 0.36f, top, bw * 0.72f, bh * 0.52f);
    p.addEllipse(cx - bw * 0.5f, top + bh * 0.36f, bw, bh * 0.64f);
    return p;
}

void acoustic(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.8f, h);
    // A guitar on a stand, upright.
    tripod(g, w * 0.5f, h * 0.55f, h, w * 0.3f);
    line(g, w * 0.5f, h * 0.05f, w * 0.5f, h * 0.45f, w * 0.08f, Colour(0xff4a2c1a));
    g.setColour(Colour(0xff241610));
    g.fillRoundedRectangle(w * 0.42f, h * 0.01f, w * 0.16f, h * 0.07f, 4);
    auto body = guitarBody(w * 0.5f, h * 0.38f, w * 0.96f, h * 0.56f);
    juce::ColourGradient wood(Colour(0xffe8b070), w * 0.3f, h * 0.5f, Colour(0xff7a4418), w, h * 0.9f, true);
    g.setGradientFill(wood);
    g.fillPath(body);
    g.setColour(Colour(0xff3a2010));
    g.strokePath(body, juce::PathStrokeType(3));
    g.setColour(Colour(0xff1a100a));
    g.fillEllipse(w * 0.5f - w * 0.13f, h * 0.6f, w * 0.26f, w * 0.26f);
    g.fillRect(w * 0.38f, h * 0.82f, w * 0.24f, h * 0.025f);
    g.setColour(Colour(0xffe0e0e0).withAlpha(0.8f));
    for (int i = 0; i < 6; ++i)
        g.drawVerticalLine((int)(w * (0.46f + i * 0.016f)), h * 0.05f, h * 0.83f);
}

void person(G& g, float cx, float w, float h, Colour shirt)
{
    // Legs, torso, arms, head: a simple standing figure seen from the front.
    shadedRect(g, cx - w * 0.2f, h * 0.55f, w * 0.17f, h * 0.44f, Colour(0xff2a3040), 10);
    shadedRect(g, cx + w * 0.03f, h * 0.55f, w * 0.17f, h * 0.44f, Colour(0xff2a3040), 10);
    shadedRect(g, cx - w * 0.27f, h * 0.2f, w * 0.54f, h * 0.4f, shirt, 26);
    shadedRect(g, cx - w * 0.36f, h * 0.22f, w * 0.11f, h * 0.32f, shirt.darker(0.2f), 14);
    shadedRect(g, cx + w * 0.25f, h * 0.22f, w * 0.11f, h * 0.32f, shirt.darker(0.2f), 14);
    shadedEllipse(g, cx - w * 0.15f, h * 0.04f, w * 0.3f, h * 0.15f, Colour(0xffd8a888));
    g.setColour(Colour(0xff3a2418));
    g.fillEllipse(cx - w * 0.16f, h * 0.025f, w * 0.32f, h * 0.07f);
}

void vocal(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.9f, h);
    person(g, w * 0.5f, w * 0.95f, h, Colour(0xff7a3a8a));
    // Microphone on a straight stand in front of the face.
    line(g, w * 0.5f, h * 0.16f, w * 0.5f, h - 4, 7, kSteel.brighter(0.2f));
    shadedRect(g, w * 0.45f, h * 0.11f, w * 0.1f, h * 0.06f, kBlack, 6);
    shadedEllipse(g, w * 0.43f, h * 0.085f, w * 0.14f, h * 0.04f, kChrome);
    g.setColour(kSteel);
    g.fillEllipse(w * 0.3f, h - 12, w * 0.4f, 10);
}

void strings(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.8f, h);
    // A cello standing on its spike.
    line(g, w * 0.5f, h * 0.02f, w * 0.5f, h * 0.42f, w * 0.07f, Colour(0xff1c1410));
    g.setColour(Colour(0xff2a1a10));
    g.fillEllipse(w * 0.44f, h * 0.0f, w * 0.12f, h * 0.05f);
    juce::Path body;
    body.addEllipse(w * 0.12f, h * 0.36f, w * 0.76f, h * 0.26f);
    body.addEllipse(w * 0.06f, h * 0.58f, w * 0.88f, h * 0.32f);
    body.addRectangle(w * 0.2f, h * 0.55f, w * 0.6f, h * 0.08f);
    juce::ColourGradient varnish(Colour(0xffc87030), w * 0.3f, h * 0.5f, Colour(0xff4a1c08), w * 0.95f, h * 0.85f,
                                 true);
    g.setGradientFill(varnish);
    g.fillPath(body);
    g.setColour(Colour(0xff1a0c04));
    g.fillRoundedRectangle(w * 0.3f, h * 0.56f, w * 0.05f, h * 0.1f, 3);
    g.fillRoundedRectangle(w * 0.65f, h * 0.56f, w * 0.05f, h * 0.1f, 3);
    g.setColour(Colour(0xffe8e0d0));
    g.fillRect(w * 0.42f, h * 0.72f, w * 0.16f, h * 0.015f);
    g.setColour(Colour(0xffe0e0e0).withAlpha(0.85f));
    for (int i = 0; i < 4; ++i)
        g.drawVerticalLine((int)(w * (0.47f + i * 0.02f)), h * 0.04f, h * 0.8f);
    line(g, w * 0.5f, h * 0.9f, w * 0.5f, h - 2, 4, kChrome);
}

void brass(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.8f, h);
    // A tuba, upright: bell at the top, coiled body below.
    const Colour metal(0xffe2b64c);
    juce::Path bell;
    bell.startNewSubPath(w * 0.05f, h * 0.02f);
    bell.lineTo(w * 0.95f, h * 0.02f);
    bell.quadraticTo(w * 0.62f, h * 0.08f, w * 0.62f, h * 0.3f);
    bell.lineTo(w * 0.38f, h * 0.3f);
    bell.quadraticTo(w * 0.38f, h * 0.08f, w * 0.05f, h * 0.02f);
    juce::ColourGradient shine(metal.brighter(0.6f), w * 0.3f, 0, metal.darker(0.6f), w * 0.9f, h * 0.3f, false);
    g.setGradientFill(shine);
    g.fillPath(bell);
    g.setColour(Colour(0xff5a3a10));
    g.fillEllipse(w * 0.08f, h * 0.005f, w * 0.84f, h * 0.035f);
    shadedRect(g, w * 0.36f, h * 0.28f, w * 0.28f, h * 0.5f, metal, 30);
    shadedEllipse(g, w * 0.14f, h * 0.55f, w * 0.72f, h * 0.36f, metal);
    g.setColour(Colour(0xff7a5418));
    g.drawEllipse(w * 0.24f, h * 0.62f, w * 0.52f, h * 0.22f, 6);
    for (int i = 0; i < 3; ++i)
        shadedRect(g, w * (0.66f + i * 0.07f), h * 0.42f, w * 0.05f, h * 0.12f, kChrome, 4);
    line(g, w * 0.5f, h * 0.9f, w * 0.5f, h - 2, 5, kSteel);
}

// A microphone body: condenser (wide head), pencil (thin), dynamic (ball grille).
void micHead(G& g, float cx, float cy, float size, int type, float angle)
{
    juce::Graphics::ScopedSaveState s(g);
    g.addTransform(juce::AffineTransform::rotation(angle, cx, cy));
    if (type == 0)
    {
        shadedRect(g, cx - size * 0.5f, cy - size * 1.4f, size, size * 2.8f, Colour(0xff9aa2ae), size * 0.45f);
        g.setColour(Colour(0xff404650));
        for (int i = 0; i < 5; ++i)
            g.drawHorizontalLine((int)(cy - size * 1.1f + i * size * 0.18f), cx - size * 0.4f, cx + size * 0.4f);
        shadedRect(g, cx - size * 0.45f, cy + size * 0.2f, size * 0.9f, size * 1.1f, Colour(0xff2a2e36), size * 0.2f);
    }
    else if (type == 1)
        shadedRect(g, cx - size * 0.22f, cy - size * 1.8f, size * 0.44f, size * 3.2f, Colour(0xffc0c6d0), size * 0.2f);
    else
    {
        shadedRect(g, cx - size * 0.28f, cy - size * 0.3f, size * 0.56f, size * 1.9f, kBlack, size * 0.25f);
        shadedEllipse(g, cx - size * 0.45f, cy - size * 1.0f, size * 0.9f, size * 0.9f, Colour(0xffb0b6c0));
    }
}

void boomMic(G& g, float w, float h, int type, bool headLeft)
{
    contactShadow(g, w * 0.5f, w * 0.9f, h);
    const float x = w * 0.5f;
    tripod(g, x, h * 0.3f, h, w * 0.42f);
    const float hx = headLeft ? w * 0.16f : w * 0.84f;
    line(g, headLeft ? w * 0.9f : w * 0.1f, h * 0.24f, hx, h * 0.08f, 6, kSteel);
    g.setColour(kBlack);
    g.fillEllipse(x - 9, h * 0.3f - 9, 18, 18);
    micHead(g, hx, h * 0.1f, w * 0.15f, type, headLeft ? -0.5f : 0.5f);
}

void micCondenser(G& g, float w, float h) { boomMic(g, w, h, 0, true); }
void micPencil(G& g, float w, float h) { boomMic(g, w, h, 1, false); }

void micDynamic(G& g, float w, float h)
{
    contactShadow(g, w * 0.5f, w * 0.9f, h);
    tripod(g, w * 0.5f, h * 0.2f, h, w * 0.42f);
    micHead(g, w * 0.5f, h * 0.12f, w * 0.22f, 2, 0.25f);
}

void xyPair(G& g, float w, float h, int type)
{
    contactShadow(g, w * 0.5f, w * 0.9f, h);
    tripod(g, w * 0.5f, h * 0.22f, h, w * 0.42f);
    shadedRect(g, w * 0.3f, h * 0.2f, w * 0.4f, h * 0.025f, kSteel, 4);
    const float size = type == 2 ? w * 0.17f : w * 0.13f;
    micHead(g, w * 0.36f, h * 0.13f, size, type, -0.78f);
    micHead(g, w * 0.64f, h * 0.13f, size, type, 0.78f);
}

void xyCondenser(G& g, float w, float h) { xyPair(g, w, h, 0); }
void xyPencil(G& g, float w, float h) { xyPair(g, w, h, 1); }
void xyDynamic(G& g, float w, float h) { xyPair(g, w, h, 2); }
} // namespace

const std::vector<Cutout>& cutouts()
{
    static const std::vector<Cutout> list {
        { "obj-acoustic.png", 290, 692, acoustic },
        { "obj-amp.png", 700, 687, amp },
        { "obj-brass.png", 379, 700, brass },
        { "obj-drumkit.png", 700, 549, drumKit },
        { "obj-mic-condenser.png", 237, 700, micCondenser },
        { "obj-mic-dynamic.png", 373, 700, micDynamic },
        { "obj-mic-pencil.png", 261, 700, micPencil },
        { "obj-micxy-condenser.png", 298, 700, xyCondenser },
        { "obj-micxy-dynamic.png", 309, 700, xyDynamic },
        { "obj-micxy-pencil.png", 383, 700, xyPencil },
        { "obj-strings.png", 305, 700, strings },
        { "obj-vocal.png", 258, 700, vocal },
    };
    return list;
}

juce::Image renderCutout(const Cutout& c)
{
    juce::Image image(juce::Image::ARGB, c.width, c.height, true);
    juce::Graphics g(image);
    c.draw(g, (float)c.width, (float)c.height);
    return image;
}

juce::Image renderLogo()
{
    const float s = 360.0f;
    juce::Image image(juce::Image::ARGB, 360, 360, true);
    juce::Graphics g(image);
    const Colour cyan(qx::kCyan), cream(qx::kCream), panel(qx::kPanel);
    g.setColour(panel);
    g.fillEllipse(12, 12, s - 24, s - 24);
    juce::ColourGradient rim(cyan, 0, 0, Colour(0xffb45cff), s, s, false);
    g.setGradientFill(rim);
    g.drawEllipse(14, 14, s - 28, s - 28, 6);
    // A room in perspective: floor and two walls meeting in the far corner.
    juce::Path room;
    room.startNewSubPath(80, 250);
    room.lineTo(180, 205);
    room.lineTo(280, 250);
    room.startNewSubPath(180, 205);
    room.lineTo(180, 95);
    g.setColour(cyan.withAlpha(0.55f));
    g.strokePath(room, juce::PathStrokeType(4, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    for (int i = 1; i <= 3; ++i)
    {
        g.setColour(cyan.withAlpha(0.5f - 0.12f * i));
        g.drawEllipse(180 - 26.0f * i, 232 - 9.0f * i, 52.0f * i, 18.0f * i, 2.5f);
    }
    g.setColour(cream);
    g.setFont(juce::Font(juce::FontOptions(96.0f, juce::Font::bold)));
    g.drawText("QX", juce::Rectangle<float>(0, 110, s, 100), juce::Justification::centred);
    g.setColour(cyan);
    g.setFont(juce::Font(juce::FontOptions(30.0f, juce::Font::bold)));
    g.drawText("ROOM", juce::Rectangle<float>(0, 262, s, 40), juce::Justification::centred);
    return image;
}
} // namespace artwork
