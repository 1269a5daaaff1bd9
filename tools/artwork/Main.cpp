// qx-artwork: the C++ half of the artwork pipeline. The path tracer (tools/artwork/blender) renders the
// scenes; this tool tells it the rooms and cameras, and turns its renders into the embedded pictures.
//   qx-artwork scene FILE.json           rooms, cameras and cut-out sizes for the renderer
//   qx-artwork finish RAW OUT            renders in RAW -> pictures in OUT (cut-outs fitted, rooms as JPEG, logo)
//   qx-artwork sheet FOLDER SHEET.png    every room as the room view paints it, default source and microphones
#include "room/RoomView.h"
#include "shared/look/Palette.h"
#include "tools/artwork/Cutouts.h"
#include "tools/artwork/Logo.h"
#include "tools/artwork/PhotoCamera.h"
#include "tools/artwork/SceneFile.h"

#include <iostream>
#include <map>

namespace
{
bool write(const juce::Image& image, const juce::File& file, juce::ImageFileFormat& format)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    const bool ok = out.openedOk() && format.writeImageToStream(image, out);
    if (!ok)
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
    return ok;
}

juce::String roomFile(int room, int surface, const char* extension)
{
    return juce::String("room-") + artwork::kRoomFile[room] + "-" + artwork::kSurfaceFile[surface] + extension;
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

// The pictures of a folder, served to the room view by resource name.
struct FolderPictures
{
    std::map<std::string, juce::MemoryBlock> blocks;

    explicit FolderPictures(const juce::File& folder)
    {
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.png;*.jpg"))
            f.loadFileAsData(blocks[resourceName(f.getFileName())]);
    }
    const char* find(const char* name, int& size) const
    {
        const auto it = blocks.find(name);
        size = it != blocks.end() ? (int)it->second.getSize() : 0;
        return it != blocks.end() ? static_cast<const char*>(it->second.getData()) : nullptr;
    }
};

// The room view at its natural size, painting the room with the default source and microphones.
juce::Image roomViewShot(const FolderPictures& pictures, int room, int surface)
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

bool writeSheet(const juce::File& folder, const juce::File& sheetFile)
{
    // Pictures are cached by their bytes' address; a fresh folder must not meet an old decode.
    juce::ImageCache::releaseUnusedImages();
    const FolderPictures pictures(folder);
    const int cellW = 884, cellH = 400;
    juce::Image sheet(juce::Image::RGB, 3 * cellW + 40, 5 * cellH + 60, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(qx::kBg));
    for (int room = 0; room < 5; ++room)
        for (int surface = 0; surface < 3; ++surface)
            g.drawImageAt(roomViewShot(pictures, room, surface), 10 + surface * (cellW + 10), 10 + room * (cellH + 10));
    sheetFile.getParentDirectory().createDirectory();
    juce::PNGImageFormat png;
    return write(sheet, sheetFile, png);
}

bool finish(const juce::File& raw, const juce::File& out)
{
    out.createDirectory();
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.86f);
    for (const auto& c : artwork::cutouts())
    {
        const auto render = juce::ImageFileFormat::loadFrom(raw.getChildFile(c.file));
        if (!render.isValid() || !render.hasAlphaChannel())
        {
            std::cerr << "missing or opaque render " << c.file << std::endl;
            return false;
        }
        if (!write(artwork::fitCutout(render, c.width, c.height), out.getChildFile(c.file), png))
            return false;
    }
    for (int room = 0; room < 5; ++room)
        for (int surface = 0; surface < 3; ++surface)
        {
            const auto render = juce::ImageFileFormat::loadFrom(raw.getChildFile(roomFile(room, surface, ".png")));
            if (render.getWidth() != artwork::kPhotoWidth || render.getHeight() != artwork::kPhotoHeight)
            {
                std::cerr << "missing or mis-sized render " << roomFile(room, surface, ".png") << std::endl;
                return false;
            }
            if (!write(render.convertedToFormat(juce::Image::RGB), out.getChildFile(roomFile(room, surface, ".jpg")),
                       jpeg))
                return false;
        }
    return write(artwork::renderLogo(), out.getChildFile("logo.png"), png);
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::String mode = argc > 1 ? argv[1] : "";
    auto arg = [&](int i) { return juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]); };
    if (mode == "scene" && argc == 3)
        return arg(2).replaceWithText(artwork::sceneDescription()) ? 0 : 1;
    if (mode == "finish" && argc == 4)
        return finish(arg(2), arg(3)) ? 0 : 1;
    if (mode == "sheet" && argc == 4)
        return writeSheet(arg(2), arg(3)) ? 0 : 1;
    std::cerr << "usage: qx-artwork scene FILE.json | finish RAW_FOLDER OUT_FOLDER | sheet FOLDER SHEET.png"
              << std::endl;
    return 2;
}
