// qx-artwork: draws every picture the plug-in embeds (room photographs, cut-outs, logo) into a folder,
// and a contact sheet of all rooms with the default source and microphones standing in them.
#include "shared/look/Palette.h"
#include "tools/artwork/Cutouts.h"
#include "tools/artwork/RoomPhoto.h"

#include <iostream>

namespace
{
const char* const kRoomFile[5] = { "booth", "studio", "wood", "stone", "warehouse" };
const char* const kSurfaceFile[3] = { "dead", "natural", "live" };

bool write(const juce::Image& image, const juce::File& file, juce::ImageFileFormat& format)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && format.writeImageToStream(image, out);
}

// One room photograph with the default drum kit and spaced condensers placed as the room view places them.
juce::Image withDefaultObjects(const juce::Image& photo, int room, const juce::Image& kit, const juce::Image& mic)
{
    juce::Image sheet = photo.createCopy();
    juce::Graphics g(sheet);
    auto geo = artwork::roomAtFullSize(room, 1);
    const auto camera = artwork::PhotoCamera::forRoom(geo, room);
    const auto place = [&](float fx, float fy) {
        return juce::Point<float>(std::clamp(fx * geo.width, 0.3f, geo.width - 0.3f), std::clamp(fy * geo.depth, 0.3f, geo.depth - 0.3f));
    };
    const float scale = (float)artwork::kPhotoWidth / camera.cam.img.getWidth();
    struct Item
    {
        float depth;
        std::function<void()> draw;
    };
    std::vector<Item> items;
    const auto src = place(0.5f, 0.3f);
    items.push_back({ camera.cam.depthOf(src), [&, src] {
                         const float width = 2.0f * camera.cam.focal / camera.cam.depthOf(src) * scale;
                         const float height = width * (float)kit.getHeight() / (float)kit.getWidth();
                         const auto p = camera.project(src.x, src.y, 0);
                         g.drawImage(kit, { p.x - 0.5f * width, p.y - 0.97f * height, width, height });
                     } });
    for (const auto& m : { place(0.32f, 0.78f), place(0.68f, 0.78f) })
        items.push_back({ camera.cam.depthOf(m), [&, m] {
                             const auto bottom = camera.project(m.x, m.y, 0), top = camera.project(m.x, m.y, 1.8f);
                             const float height = 1.08f * (bottom.y - top.y);
                             const float width = (float)mic.getWidth() * height / (float)mic.getHeight();
                             g.drawImage(mic, { bottom.x - 0.5f * width, bottom.y - height, width, height });
                         } });
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (auto& item : items)
        item.draw();
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (argc < 2)
    {
        std::cerr << "usage: qx-artwork OUTPUT_FOLDER [CONTACT_SHEET.png]" << std::endl;
        return 1;
    }
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    out.createDirectory();
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.86f);

    std::map<juce::String, juce::Image> pictures;
    for (const auto& c : artwork::cutouts())
    {
        pictures[c.file] = artwork::renderCutout(c);
        if (!write(pictures[c.file], out.getChildFile(c.file), png))
            return 1;
    }
    if (!write(artwork::renderLogo(), out.getChildFile("logo.png"), png))
        return 1;

    const int thumbW = 550, thumbH = 367;
    juce::Image sheet(juce::Image::RGB, 3 * thumbW + 40, 5 * thumbH + 60, true);
    juce::Graphics sg(sheet);
    sg.fillAll(juce::Colour(qx::kBg));
    for (int room = 0; room < 5; ++room)
        for (int surface = 0; surface < 3; ++surface)
        {
            const auto photo = artwork::renderRoomPhoto(room, surface);
            const juce::String name = juce::String("room-") + kRoomFile[room] + "-" + kSurfaceFile[surface] + ".jpg";
            if (!write(photo, out.getChildFile(name), jpeg))
                return 1;
            std::cout << "wrote " << name << std::endl;
            const auto staged = withDefaultObjects(photo, room, pictures["obj-drumkit.png"], pictures["obj-mic-condenser.png"]);
            sg.drawImage(staged, { 10.0f + (float)surface * (thumbW + 10), 10.0f + (float)room * (thumbH + 10), (float)thumbW, (float)thumbH });
        }
    if (argc > 2)
    {
        const auto sheetFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
        sheetFile.getParentDirectory().createDirectory();
        if (!write(sheet, sheetFile, png))
            return 1;
        std::cout << "contact sheet: " << sheetFile.getFullPathName() << std::endl;
    }
    return 0;
}
