// qx-artwork: draws every picture the plug-in embeds (room photographs, cut-outs, logo) into a folder,
// and a contact sheet of all rooms as the room view shows them, with the default source and microphones.
#include "room/RoomView.h"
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

// The resource name a picture file gets when it is compiled in: letters and digits, the dot as "_".
std::string resourceName(const juce::String& file)
{
    std::string name;
    for (const auto c : file)
        if (juce::CharacterFunctions::isLetterOrDigit(c))
            name += (char)c;
        else if (c == '.')
            name += '_';
    return name;
}

// The fresh pictures, encoded as they will be embedded, served to the room view by resource name.
struct FreshPictures
{
    std::map<std::string, juce::MemoryBlock> blocks;

    void add(const juce::String& file, const juce::Image& image, juce::ImageFileFormat& format)
    {
        auto& block = blocks[resourceName(file)];
        juce::MemoryOutputStream out(block, false);
        format.writeImageToStream(image, out);
    }
    const char* find(const char* name, int& size) const
    {
        const auto it = blocks.find(name);
        size = it != blocks.end() ? (int)it->second.getSize() : 0;
        return it != blocks.end() ? static_cast<const char*>(it->second.getData()) : nullptr;
    }
};

// The room view at its natural size, painting the room with the default source and microphones.
juce::Image roomViewShot(const FreshPictures& pictures, int room, int surface)
{
    RoomProcessor proc;
    for (const auto& [id, value] : { std::pair { "room", room }, { "surface", surface } })
    {
        auto* p = proc.tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1((float)value));
    }
    RoomView view(proc, [&pictures](const char* name, int& size) { return pictures.find(name, size); });
    view.setSize(884, 400);
    view.timerCallback();
    return view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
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

    FreshPictures fresh;
    for (const auto& c : artwork::cutouts())
    {
        const auto image = artwork::renderCutout(c);
        if (!write(image, out.getChildFile(c.file), png))
            return 1;
        fresh.add(c.file, image, png);
    }
    if (!write(artwork::renderLogo(), out.getChildFile("logo.png"), png))
        return 1;

    const int cellW = 884, cellH = 400;
    juce::Image sheet(juce::Image::RGB, 3 * cellW + 40, 5 * cellH + 60, true);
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
            fresh.add(name, photo, jpeg);
            sg.drawImageAt(roomViewShot(fresh, room, surface), 10 + surface * (cellW + 10), 10 + room * (cellH + 10));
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
